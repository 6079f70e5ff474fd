// The player's progression on the play scene: the level listeners (the indicator and the
// level-up award), the daily login, the attendance book and the daily tasks; and what the
// panels of this folder ask of the scene (a node to stand on, rewards, the dialog flag).
// Depends on the engine's Node, PlayFlags, the dialogs' owner, the props (rewards, the prop
// modes), the activity session and the settings record; the week's challenge through the
// online events' challenge panels, handed in after both are made; the state machine only
// through ProgressionEvents.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Node.h"
#include "game/progression/LevelListeners.h"
#include "game/persistence/PropType.h"

class ActivitySession;
class ChallengePanels;
class DialogHost;
class LevelUpAward;
class PlayFlags;
class PropController;

// The screen the state machine shows, as far as the level dialog cares.
enum class PlayScreen { kMenu, kPlay, kOther };

// Questions and news for the play scene's state machine, which stands above progression.
struct ProgressionEvents {
    // Which screen is up now.
    std::function<PlayScreen()> screen;
    // The level indicator was pressed on the menu: false when the menu ignores presses just
    // now (a game is starting, or it cools down after a press); true starts its cool-down.
    std::function<bool()> levelPressedOnMenu;
    // The daily login dialog has closed.
    std::function<void()> dailyLoginClosed;
};

// Owned by the play layer, made once at the start of its set-up.
class Progression {
public:
    Progression(engine::Node& root, const PlayFlags& flags, DialogHost& dialogs, PropController& props,
                const ActivitySession& activity, ProgressionEvents events);
    ~Progression();
    Progression(const Progression&) = delete;
    Progression& operator=(const Progression&) = delete;
    // The online events are made after progression (where the set-up reaches the remote
    // configuration); their challenge panels are handed in as soon as they exist. Until
    // then the level dialog has no challenge to offer.
    void attach(ChallengePanels& challengePanels) { challengePanels_ = &challengePanels; }

    // The level indicator (a child of the root, z 4) and the award controller.
    const LevelListeners& levelListeners() const { return levelListeners_; }
    void createLevelIndicator();
    void setIndicatorOnTop(bool onTop);
    void showIndicator(bool show);
    void createLevelUpAwardController();
    // The level-up dialog of a rewarded level.
    LevelUpAward& levelUpAward() { return *levelUpAward_; }

    // The daily login: the recorder's day check, and its dialog at a new day's first run.
    void createDailyLoginRecorder();
    bool showDailyLoginIfNewDay();
    // The sign-in calendar (tag AttendanceBook::kTag).
    void showAttendanceBook();
    // Today's tasks: a task type done, whether a reward waits, and the panel.
    void setActiveTaskReady(int type);
    bool activeTaskHasReward() const;
    void superWithActive();

    // ---- what the panels of this folder ask of the play scene
    // The node the dialogs and the indicator stand on.
    engine::Node& root() const { return root_; }
    // A dialog covers the board, or a prop mode (hammer, brush) waits for a tap.
    bool dialogShown() const;
    bool propModeOn() const;
    PlayScreen screen() const;
    bool levelPressedOnMenu() const;
    // The modal flag and veil of a dialog opening or closing.
    void dialogOpened();
    void dialogClosed();
    // Rewards: a prop by its type or by an event row's item id, and the settings save.
    void addProp(PROPTYPE type, int n);
    void addPropById(int id, int n);
    void saveData();
    // The week's challenge, offered from the level dialog.
    void offerChallenge();
    bool challengePanelOpen() const;
    void dailyLoginClosed();

private:
    void showDailyLogin();

    engine::Node& root_;
    const PlayFlags& flags_;
    DialogHost& dialogs_;
    PropController& props_;
    const ActivitySession& activity_;
    ChallengePanels* challengePanels_ = nullptr;
    ProgressionEvents events_;
    std::unique_ptr<LevelUpAward> levelUpAward_;
    LevelListeners levelListeners_;
};
