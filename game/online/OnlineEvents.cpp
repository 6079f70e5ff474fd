// The online events' owner: made in the play layer's set-up where the remote configuration
// and the challenge state are first asked for, it hands the challenge state and the event
// database their play scene, steps the arrival of the remote configuration, and is the
// play scene the online dialogs see.
#include "game/online/OnlineEvents.h"

#include "game/board/StageProgress.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"
#include "game/online/Solts.h"
#include "game/progression/LevelIndicator.h"
#include "game/ui/PlayFlags.h"

OnlineEvents::OnlineEvents(MainLayer& layer, engine::Node& playNode, PlayFlags& flags, const StageProgress& progress,
                           OnlineNews news)
    : layer_(layer),
      playNode_(playNode),
      flags_(flags),
      progress_(progress),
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

int OnlineEvents::luckyStars() const { return layer_.props().luckyStars(); }

void OnlineEvents::addProp(PROPTYPE type, int n) { layer_.propController().shop().addProp(type, n); }

void OnlineEvents::spendLuckyStars(int n) { layer_.propController().shop().spendLuckyStars(n); }

void OnlineEvents::requestPropRefresh() { PropShop::requestPropRefresh(); }

void OnlineEvents::saveData() { layer_.gameSaver().saveData(); }

bool OnlineEvents::isPopupShown() const { return flags_.isPopupShown(); }

void OnlineEvents::showPopup(bool show, bool second) { layer_.dialogHost().popup().showPopup(show, second); }

bool OnlineEvents::noticeShown() const { return layer_.dialogs().isNoticeShown(); }

bool OnlineEvents::levelUpDialogShown() const { return layer_.getChildByTag(LevelUpAward::kTag) != nullptr; }

void OnlineEvents::showIndicatorDot() {
    if (LevelIndicator* indicator = layer_.progression().levelListeners().levelIndicator()) indicator->showDot(true);
}

int OnlineEvents::stagesPassed() const { return progress_.stage(); }

bool OnlineEvents::activityRunning() const { return layer_.activity().isActive(); }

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
