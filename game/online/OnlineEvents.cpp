// The online events' owner: made in the play layer's set-up where the remote configuration
// and the challenge state are first asked for, it hands the challenge state and the event
// database their play scene, steps the arrival of the remote configuration, and is the
// play scene the online dialogs see.
#include "game/online/OnlineEvents.h"

#include "game/activity/ActivitySession.h"
#include "game/board/StageProgress.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"
#include "game/online/Solts.h"
#include "game/persistence/SettingsData.h"
#include "game/progression/LevelIndicator.h"
#include "game/progression/LevelUpAward.h"
#include "game/progression/Progression.h"
#include "game/props/PropController.h"
#include "game/ui/DialogHost.h"
#include "game/ui/PlayFlags.h"
#include "game/ui/Popup.h"

OnlineEvents::OnlineEvents(engine::Node& playNode, PlayFlags& flags, const StageProgress& progress, PropController& props,
                           DialogHost& dialogs, const ActivitySession& activity, Progression& progression,
                           OnlineNews news)
    : playNode_(playNode),
      flags_(flags),
      progress_(progress),
      props_(props),
      dialogHost_(dialogs),
      activity_(activity),
      progression_(progression),
      news_(std::move(news)),
      challengePanels_(*this),
      dialogs_(*this) {
    ConfigManager::GetInstance();
    // The challenge state hears the profile before the indicator does (a fresh data
    // directory of the tests reloads it here too).
    Challenge::GetInstance()->setListener(&challengePanels_);
    Lottery::getInstance()->setHost(this);
}

OnlineEvents::~OnlineEvents() {
    // A newer play layer may have taken them over already.
    Challenge::dropListener(&challengePanels_);
    if (Lottery::getInstance()->host() == this) Lottery::getInstance()->setHost(nullptr);
}

void OnlineEvents::applyRemoteConfiguration() {
    ConfigManager* config = ConfigManager::GetInstance();
    if (config->configArrived) {
        config->saveConfig();
        config->configArrived = false;
        Challenge::getInstance()->check();
        Lottery::getInstance()->check();
        Solts::getInstance()->check();
    }
    // Downloads are finished on worker threads but their versions are saved only here.
    for (int slot = 0; slot < 3; ++slot) {
        if (ConfigManager::_checkStatus[slot] == 3) {
            ConfigManager::_checkStatus[slot] = 0;
            config->saveAfterDownload(slot);
        }
    }
}

int OnlineEvents::luckyStars() const { return props_.inventory().luckyStars(); }

void OnlineEvents::addProp(PROPTYPE type, int n) { props_.shop().addProp(type, n); }

void OnlineEvents::spendLuckyStars(int n) { props_.shop().spendLuckyStars(n); }

void OnlineEvents::requestPropRefresh() { PropShop::requestPropRefresh(); }

// The balance is the settings record the dialogs change; it is written as the game saver writes it.
void OnlineEvents::saveData() { save::storeLuckyStars(props_.inventory().luckyStars()); }

bool OnlineEvents::isPopupShown() const { return flags_.isPopupShown(); }

void OnlineEvents::showPopup(bool show, bool second) { dialogHost_.popup().showPopup(show, second); }

bool OnlineEvents::noticeShown() const { return dialogHost_.state().isNoticeShown(); }

bool OnlineEvents::levelUpDialogShown() const { return progression_.root().getChildByTag(LevelUpAward::kTag) != nullptr; }

void OnlineEvents::showIndicatorDot() {
    if (LevelIndicator* indicator = progression_.levelListeners().levelIndicator()) indicator->showDot(true);
}

int OnlineEvents::stagesPassed() const { return progress_.stage(); }

bool OnlineEvents::activityRunning() const { return activity_.isActive(); }

void OnlineEvents::cardPicked(int type, int value, int price) {
    if (news_.cardPicked) news_.cardPicked(type, value, price);
}

void OnlineEvents::slotDrawn(int type, int number, int price, bool free) {
    if (news_.slotDrawn) news_.slotDrawn(type, number, price, free);
}

void OnlineEvents::challengeStep(const std::string& id, const char* action, int reward) {
    if (news_.challengeStep) news_.challengeStep(id, action, reward);
}

void OnlineEvents::challengeOfferOpening() {
    if (news_.challengeOfferOpening) news_.challengeOfferOpening();
}
