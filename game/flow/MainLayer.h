// The play scene's root: the layer of the play scene for the whole run. It makes the
// subsystems' objects (the board's view, the props, the bonus stage, the activity mode,
// progression, the online events, the dialogs, the saving of games and the scene's own flow
// parts), steps them each frame, and routes input and the state machine's changes to them.
// The behaviour lives in those objects; drivers outside the game (the desktop app, the
// built-in player, tests) reach them through the accessors below or PlayLayerProbe.
#pragma once

#include <memory>

#include "engine/Engine.h"
#include "game/board/BoardModel.h"
#include "game/board/StageProgress.h"
#include "game/flow/Hud.h"
#include "game/ui/PlayFlags.h"

class ActivityMode;
class ActivitySession;
class BoardKeys;
class BoardView;
class BonusRound;
class BonusStage;
class DialogHost;
class DialogState;
class FocusRing;
class GameSaver;
class KeyRouter;
class OnlineEvents;
class Progression;
class PropController;
class PropInventory;
class QuitSave;
class ScreenLock;
class StageFlow;
class StateMachine;
class WindMill;

// State ids; the id is the state's index in the machine.
enum GameStateId : int {
    kStateMenu = 0,
    kStateStage = 1,
    kStatePlay = 2,
    kStateResult = 3,
    kStateGameOver = 4,
};

class MainLayer : public engine::Layer {
public:
    // A new play scene holding a new play layer.
    static engine::Scene* scene();
    static MainLayer* create();
    // The play layer among a scene's children, or null (drivers and the app's lifecycle look
    // it up in the running scene; nothing of the game keeps a global one).
    static MainLayer* findIn(engine::Node* scene);
    MainLayer();
    ~MainLayer() override;
    bool init() override;
    void update(float dt) override;

    // What the process keeps for its whole life, put back as a new process has it (the tests'
    // fresh-process set-up): the fixed seed and the screen lock.
    static void resetStartupValues();
    // >= 0: init() seeds rand() with it instead of the clock (--seed, tests).
    static void setFixedSeed(long long seed) { s_fixedSeed = seed; }
    static long long fixedSeed() { return s_fixedSeed; }

    // The state machine.
    StateMachine* stateMachine() const { return stateMachine_; }
    void changeState(int id);
    int getCurStateId() const;
    // A finished rewarded video (host code 823): the running result revives the stage.
    void onVideoCompleted();

    // The run's shared values: the rules' board, the numbers, the flags, the display.
    BoardModel& boardModel() { return board_; }
    const BoardModel& boardModel() const { return board_; }
    StageProgress& progress() { return progress_; }
    const StageProgress& progress() const { return progress_; }
    PlayFlags& flags() { return flags_; }
    const PlayFlags& flags() const { return flags_; }
    Hud& hud() { return hud_; }
    const Hud& hud() const { return hud_; }

    // The subsystems.
    BoardView& boardView() { return *boardView_; }
    const BoardView& boardView() const { return *boardView_; }
    PropController& propController() { return *propController_; }
    const PropController& propController() const { return *propController_; }
    BonusStage& bonusStage() { return *bonusStage_; }
    const BonusStage& bonusStage() const { return *bonusStage_; }
    ActivityMode& activityMode() { return *activityMode_; }
    const ActivityMode& activityMode() const { return *activityMode_; }
    Progression& progression() { return *progression_; }
    const Progression& progression() const { return *progression_; }
    OnlineEvents& onlineEvents() { return *onlineEvents_; }
    const OnlineEvents& onlineEvents() const { return *onlineEvents_; }
    DialogHost& dialogHost() { return *dialogHost_; }
    const DialogHost& dialogHost() const { return *dialogHost_; }
    GameSaver& gameSaver() { return *gameSaver_; }

    // The scene's own parts (game/flow/).
    StageFlow& stageFlow() { return *stageFlow_; }
    WindMill& windMill() { return *windMill_; }
    const WindMill& windMill() const { return *windMill_; }
    ScreenLock& screenLock() { return *screenLock_; }
    BoardKeys& boardKeys() { return *boardKeys_; }
    const BoardKeys& boardKeys() const { return *boardKeys_; }
    FocusRing& focusRing() { return *focusRing_; }
    const FocusRing& focusRing() const { return *focusRing_; }
    KeyRouter& keyRouter() { return *keyRouter_; }
    QuitSave& quitSave() { return *quitSave_; }

    // The state the subsystems keep that nearly every part reads: the inventory and lucky
    // stars, the activity and bonus sessions, the dialogs' state.
    PropInventory& props();
    const PropInventory& props() const;
    ActivitySession& activity();
    const ActivitySession& activity() const;
    BonusRound& bonus();
    const BonusRound& bonus() const;
    DialogState& dialogs();
    const DialogState& dialogs() const;

private:
    static long long s_fixedSeed;  // every unsigned seed, or -1; long is 32 bits on armhf

    BoardModel board_;
    StageProgress progress_;
    PlayFlags flags_;
    Hud hud_;
    StateMachine* stateMachine_ = nullptr;  // retained

    std::unique_ptr<StageFlow> stageFlow_;
    std::unique_ptr<WindMill> windMill_;
    std::unique_ptr<ScreenLock> screenLock_;
    std::unique_ptr<BoardKeys> boardKeys_;
    std::unique_ptr<FocusRing> focusRing_;
    std::unique_ptr<KeyRouter> keyRouter_;
    std::unique_ptr<QuitSave> quitSave_;
    std::unique_ptr<GameSaver> gameSaver_;
    std::unique_ptr<DialogHost> dialogHost_;
    std::unique_ptr<BoardView> boardView_;
    std::unique_ptr<PropController> propController_;
    std::unique_ptr<BonusStage> bonusStage_;
    std::unique_ptr<ActivityMode> activityMode_;
    std::unique_ptr<Progression> progression_;
    std::unique_ptr<OnlineEvents> onlineEvents_;
};
