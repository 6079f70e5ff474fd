// Progression: the level listeners, the daily login, the attendance book and the daily
// tasks, and the panels' way to the rest of the play scene.
#include "game/progression/Progression.h"

#include <utility>

#include "game/activity/ActivitySession.h"
#include "game/online/ChallengePanels.h"
#include "game/persistence/SettingsData.h"
#include "game/progression/ActiveLayer.h"
#include "game/progression/AttendanceBook.h"
#include "game/progression/DailyLogin.h"
#include "game/progression/LevelUpAward.h"
#include "game/progression/PersonalProfile.h"
#include "game/progression/RewardDialogs.h"
#include "game/props/PropController.h"
#include "game/ui/DialogHost.h"
#include "game/ui/DialogState.h"
#include "game/ui/PlayFlags.h"
#include "game/ui/Popup.h"

using namespace engine;

// The scene objects are held by reference and must outlive this one. Members are initialised in
// the order the class declares them, so the references and events_ are already set when the award
// and the listeners receive *this; they get it while construction is still running. The pause
// query captures this and stays installed in the profile until the destructor takes it out.
Progression::Progression(Node& root, const PlayFlags& flags, DialogHost& dialogs, PropController& props,
                         const ActivitySession& activity, ProgressionEvents events)
    : root_(root),
      flags_(flags),
      dialogs_(dialogs),
      props_(props),
      activity_(activity),
      events_(std::move(events)),
      levelUpAward_(std::make_unique<LevelUpAward>(*this)),
      levelListeners_(*this) {
    // The activity mode gathers no experience; the profile hears it from here.
    PersonalProfile::setGainPaused(this, [this] { return activity_.isActive(); });
}

// The empty query replaces the one that captured this, which would otherwise be called on a
// destroyed object at the next block removal. Passing this as the owner leaves a query installed
// by a newer Progression in place.
Progression::~Progression() { PersonalProfile::setGainPaused(this, nullptr); }

// ------------------------------------------------------------------ level

void Progression::createLevelIndicator() { levelListeners_.createLevelIndicator(); }

void Progression::setIndicatorOnTop(bool onTop) { levelListeners_.setIndicatorOnTop(onTop); }

void Progression::showIndicator(bool show) { levelListeners_.showIndicator(show); }

void Progression::createLevelUpAwardController() { levelListeners_.createLevelUpAwardController(); }

// ------------------------------------------------------------------ daily login, attendance, tasks

void Progression::createDailyLoginRecorder() { DailyLoginRecoder::getInstance(); }

// Returns true only when the dialogs may open by themselves and the recorder reports a new day.
bool Progression::showDailyLoginIfNewDay() {
    DailyLoginRecoder* recorder = DailyLoginRecoder::getInstance();
    // The switch is tested first, so with autoOpen off showIfNewDay is not called at all; the
    // recorder itself has been fetched by then in either case.
    return RewardDialogs::autoOpen && recorder->showIfNewDay([this] { showDailyLogin(); });
}

void Progression::showDailyLogin() {
    // The tag marks an open dialog: a second request neither stacks another one nor raises the
    // modal flag again.
    if (root_.getChildByTag(DailyLogin::kTag)) return;
    DailyLogin* dialog = DailyLogin::create(*this);
    // Leaving before dialogOpened matters, since a raised modal flag without a dialog would have
    // nothing on screen to lower it.
    if (!dialog) return;
    root_.addChild(dialog, 204, DailyLogin::kTag);
    dialogOpened();
}

void Progression::showAttendanceBook() {
    if (root_.getChildByTag(AttendanceBook::kTag)) return;
    AttendanceBook* book = AttendanceBook::create(*this);
    // As with the daily login, a failed creation leaves the modal flag untouched.
    if (!book) return;
    dialogOpened();
    root_.addChild(book, 205, AttendanceBook::kTag);
}

// The task state is reached through static calls, so a task can be reported while no panel exists.
void Progression::setActiveTaskReady(int type) { ActiveLayer::setCanByType(type); }

bool Progression::activeTaskHasReward() const { return ActiveLayer::isHaveGot(); }

void Progression::superWithActive() {
    if (ActiveLayer::isShowActiveLayer()) return;
    ActiveLayer* panel = ActiveLayer::create(*this);
    if (!panel) return;
    // Over the options panel when it is the front layer, else on the root.
    const DialogState& dialogs = dialogs_.state();
    Node* options = dialogs.optionPanel();
    // The options panel may be null or detached, so both are tested before its parent is used. The
    // tasks panel then becomes a sibling of the options panel, and its z of 204 is ranked among
    // that parent's children rather than the root's.
    Node* holder = (dialogs.isOptionsOpen() && options && options->getParent()) ? options->getParent() : &root_;
    dialogOpened();
    holder->addChild(panel, 204, ActiveLayer::kTag);
}

// ------------------------------------------------------------------ the panels' requests

bool Progression::dialogShown() const { return flags_.isPopupShown(); }

// Either mode is enough; the brush counts as the colour mode.
bool Progression::propModeOn() const { return props_.modes().isHammerMode() || props_.modes().isColorMode(); }

// Without a callback the answer is kOther, so neither the menu nor play is assumed.
PlayScreen Progression::screen() const { return events_.screen ? events_.screen() : PlayScreen::kOther; }

// Without a callback the press is accepted. With one, asking is not free of effects: a true answer
// starts the menu's cool-down, so ask once per press.
bool Progression::levelPressedOnMenu() const { return !events_.levelPressedOnMenu || events_.levelPressedOnMenu(); }

// Each opening must be matched by one dialogClosed, which passes the same second argument and only
// turns the first one off.
void Progression::dialogOpened() { dialogs_.popup().showPopup(true, false); }

void Progression::dialogClosed() { dialogs_.popup().showPopup(false, false); }

void Progression::addProp(PROPTYPE type, int n) { props_.shop().addProp(type, n); }

void Progression::addPropById(int id, int n) { props_.shop().addProp(PropShop::getPropTypeByID(id), n); }

// The balance is the settings record the rewards change; it is written as the game saver writes it.
void Progression::saveData() { save::storeLuckyStars(props_.inventory().luckyStars()); }

void Progression::offerChallenge() {
    // The pointer stays null until attach is called; before that the request does nothing and
    // challengePanelOpen answers false.
    if (challengePanels_) challengePanels_->showChallengePanel();
}

bool Progression::challengePanelOpen() const { return challengePanels_ && challengePanels_->isChallengePanelOpen(); }

void Progression::dailyLoginClosed() {
    if (events_.dailyLoginClosed) events_.dailyLoginClosed();
}
