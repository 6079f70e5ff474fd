// Progression: the level listeners, the daily login, the attendance book and the daily
// tasks, and the panels' way to the rest of the play scene.
#include "game/progression/Progression.h"

#include <utility>

#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/progression/ActiveLayer.h"
#include "game/progression/AttendanceBook.h"
#include "game/progression/DailyLogin.h"
#include "game/progression/LevelUpAward.h"
#include "game/progression/PersonalProfile.h"
#include "game/progression/RewardDialogs.h"
#include "game/ui/DialogState.h"
#include "game/ui/PlayFlags.h"

using namespace engine;

Progression::Progression(MainLayer& layer, Node& root, const PlayFlags& flags, ProgressionEvents events)
    : layer_(layer),
      root_(root),
      flags_(flags),
      events_(std::move(events)),
      levelUpAward_(std::make_unique<LevelUpAward>(*this)),
      levelListeners_(*this) {
    // The activity mode gathers no experience; the profile hears it from here.
    PersonalProfile::setGainPaused(this, [this] { return layer_.activity().isActive(); });
}

Progression::~Progression() { PersonalProfile::setGainPaused(this, nullptr); }

// ------------------------------------------------------------------ level

void Progression::createLevelIndicator() { levelListeners_.createLevelIndicator(); }

void Progression::setIndicatorOnTop(bool onTop) { levelListeners_.setIndicatorOnTop(onTop); }

void Progression::showIndicator(bool show) { levelListeners_.showIndicator(show); }

void Progression::createLevelUpAwardController() { levelListeners_.createLevelUpAwardController(); }

// ------------------------------------------------------------------ daily login, attendance, tasks

void Progression::createDailyLoginRecorder() { DailyLoginRecoder::getInstance(); }

bool Progression::showDailyLoginIfNewDay() {
    DailyLoginRecoder* recorder = DailyLoginRecoder::getInstance();
    return RewardDialogs::autoOpen && recorder->showIfNewDay([this] { showDailyLogin(); });
}

void Progression::showDailyLogin() {
    if (root_.getChildByTag(DailyLogin::kTag)) return;
    DailyLogin* dialog = DailyLogin::create(*this);
    if (!dialog) return;
    root_.addChild(dialog, 204, DailyLogin::kTag);
    dialogOpened();
}

void Progression::showAttendanceBook() {
    if (root_.getChildByTag(AttendanceBook::kTag)) return;
    AttendanceBook* book = AttendanceBook::create(*this);
    if (!book) return;
    dialogOpened();
    root_.addChild(book, 205, AttendanceBook::kTag);
}

void Progression::setActiveTaskReady(int type) { ActiveLayer::setCanByType(type); }

bool Progression::activeTaskHasReward() const { return ActiveLayer::isHaveGot(); }

void Progression::superWithActive() {
    if (ActiveLayer::isShowActiveLayer()) return;
    ActiveLayer* panel = ActiveLayer::create(*this);
    if (!panel) return;
    // Over the options panel when it is the front layer, else on the root.
    const DialogState& dialogs = layer_.dialogs();
    Node* options = dialogs.optionPanel();
    Node* holder = (dialogs.isOptionsOpen() && options && options->getParent()) ? options->getParent() : &root_;
    dialogOpened();
    holder->addChild(panel, 204, ActiveLayer::kTag);
}

// ------------------------------------------------------------------ the panels' requests

bool Progression::dialogShown() const { return flags_.isPopupShown(); }

bool Progression::propModeOn() const { return layer_.propController().modes().isHammerMode() || layer_.propController().modes().isColorMode(); }

PlayScreen Progression::screen() const { return events_.screen ? events_.screen() : PlayScreen::kOther; }

bool Progression::levelPressedOnMenu() const { return !events_.levelPressedOnMenu || events_.levelPressedOnMenu(); }

void Progression::dialogOpened() { layer_.dialogHost().popup().showPopup(true, false); }

void Progression::dialogClosed() { layer_.dialogHost().popup().showPopup(false, false); }

void Progression::addProp(PROPTYPE type, int n) { layer_.propController().shop().addProp(type, n); }

void Progression::addPropById(int id, int n) { layer_.propController().shop().addProp(PropShop::getPropTypeByID(id), n); }

void Progression::saveData() { layer_.gameSaver().saveData(); }

void Progression::offerChallenge() { layer_.onlineEvents().challengePanels().showChallengePanel(); }

bool Progression::challengePanelOpen() const { return layer_.onlineEvents().challengePanels().isChallengePanelOpen(); }

void Progression::dailyLoginClosed() {
    if (events_.dailyLoginClosed) events_.dailyLoginClosed();
}
