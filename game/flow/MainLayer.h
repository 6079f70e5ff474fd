// The play layer: the layer of the play scene for the whole life of the process, and the
// operations the rest of the game calls on it. Declared once here, grouped by subsystem;
// each group's operations are defined in that subsystem's folder (game/board/..., game/props/...).
// Its state lives in components it owns, one per subsystem, reached through accessors
// (progress(), flags(), hud(), activity(), bonus(), ...); outside drivers read it through
// PlayLayerProbe (game/flow/PlayLayerProbe.h).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "game/activity/ActivitySession.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardTypes.h"
#include "game/board/KeyboardCursor.h"
#include "game/bonus/BonusRound.h"
#include "game/flow/Hud.h"
#include "game/ui/PlayFlags.h"
#include "game/board/StageProgress.h"
#include "game/online/Solts.h"
#include "game/persistence/SaveSlot.h"
#include "game/progression/LevelListeners.h"
#include "game/props/PropBar.h"
#include "game/props/PropInventory.h"
#include "game/props/PropModes.h"
#include "game/props/PropType.h"
#include "game/ui/DialogState.h"

class Block;
class Fireworks;
class ParticleBlockExplosion;
class StateMachine;
class MovingLabel;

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
    // ---------------------------------------------------------------- creation (game/flow)
    static engine::Scene* scene();
    static MainLayer* create();
    // The process-wide play layer (set when the layer is created).
    static MainLayer* getInstance();
    ~MainLayer() override;
    bool init() override;
    void update(float dt) override;

    // ---------------------------------------------------------------- process-wide state
    // Each puts back what its file keeps for the whole process, as a new process has it; the
    // tests' fresh-process set-up calls every one, so that a test can follow any other.
    // The host's statics have their own (HostBridge::reset).
    static void resetBoardSounds();          // shake and landing sounds (BoardEffects.cpp)
    static void resetStartupValues();        // seed, screen lock, prop refresh request (MainLayer.cpp)

    // ---------------------------------------------------------------- board (game/board)
    // The play-layer values shared by every subsystem live in the flow section's components:
    // progress() (score, stage, ...), flags() (boardBusy, popupShown, resumed, touchMode),
    // activity() (the activity mode) and bonus() (the bonus stage).
    // The rules live in the layer's BoardModel; the layer keeps one Block sprite per
    // occupied cell as its view (position, motion, delay, points, outline).
    // Builds the board's part of the layer: the block atlas and batch, the effect pools,
    // the flash sprite and the pre-warmed effects. Called early in init().
    bool initBoard();
    // Registers the layer's multi-touch listener (BoardTouch.cpp).
    void enableBoardTouch();
    engine::EventListenerTouchAllAtOnce* touchListener() const { return touchListener_; }

    // Grid, geometry and blocks (BoardGrid.cpp).
    const BoardModel& boardModel() const { return board_; }
    // The sprites by cell (row * 10 + col, row 0 at the bottom; not owning).
    const std::array<Block*, kBoardCells>& blocks() const { return blockGrid_; }
    engine::SpriteBatchNode* blockBatch() const { return blockBatch_; }  // parent of every block on the board
    static int boardLeft();                 // x of the board's left edge
    static float cellWidth();
    static float cellHeight();
    Block* blockAt(int row, int col) const;
    // Puts the sprite into the cell (null empties it). A sprite that comes from another cell
    // of the grid brings its block's state and mark; any other one is a new resting block.
    void setBlockAtRow(int row, int col, Block* block);
    // The state and mark of a block's cell in the model (idle and 0 for a block not on the board).
    BlockState stateOf(const Block* block) const;
    int selectCountOf(const Block* block) const;
    // Drives a block's cell into a state (tests and benchmarks set up boards in motion).
    void setBlockState(const Block* block, BlockState state);
    // Gives a block's cell another colour and leaves its picture (tests make groups of
    // blocks that were drawn at random).
    void setBlockColor(Block* block, BlockColor color);
    engine::Vec2 originBlockPositionAtRow(int row, int col) const;
    Block* findBlockAt(const engine::Vec2& point) const;
    Block* createBlockAtRow(int row, int col, BlockColor color);
    Block* createBlock(BlockColor color);
    void createBlocks();
    // Takes every block off the board.
    void clearBoard();
    std::string getNameFromBlockColor(BlockColor color) const;
    int getBlockValue(int row, int col) const;
    void deselectAllBlocks();

    // Group search, selection, removal and scoring (GroupSearch.cpp, GroupRemoval.cpp).
    int visitSameBlocksAtRow(int row, int col, BlockColor color, BlockState state, int mark);
    void resetvisitFlags();
    void resetSelectCount();
    bool isAnySolution();
    int numberOfBlocks() const;
    static long getScore(long n);
    void selectGroupOf(Block* tapped, const engine::Vec2& touchPoint);  // the board tap
    void displayGainingScore(int n, const engine::Vec2& at, float delay);
    void doCheers(int n, float delay);
    void destroyBlock(BlockColor color);
    // A label of a popped block's points showing `text`, centred on `at`, not yet added.
    MovingLabel* takeScoreLabel(const std::string& text, const engine::Vec2& at);
    void BeginCheckBlocks();
    void EndCheckBlocks();
    enum : int { kGroupLabelTag = 1, kPriceNoteTag = 20150306 };

    // Settling (Settle.cpp).
    static int lastLandingFrame() { return s_lastLandingFrame; }  // frame of the last landing sound, process-wide
    static void setLastLandingFrame(int frame) { s_lastLandingFrame = frame; }
    void updateBlocks(float dt);
    void addPopForce(Block* block, float force);
    void checkBlanks(bool unused);
    void fillEmptyBlocks();
    void fillEmptyColumns();
    bool isEmptyColumn(int col) const;
    bool isMovingColumn(int col) const;
    bool isAllBlockCalmDown() const;

    // Special blocks (SpecialBlocks.cpp): pending bomb (6) or rainbow (7), 0 = none.
    int specialColor() const { return specialColor_; }
    int visitBow(Block* bomb);
    int visitRgb(Block* rainbow);

    // Stage target and clearing bonus (StageTarget.cpp).
    int getClearScore() const;
    bool isStageCleared() const;
    int getBonus(int n) const;
    int destroyRemainingBlocks();
    void destroyBlocksImmediately();
    void stageOver(float dt);

    // Touch input (BoardTouch.cpp).
    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void setTouchMode(bool on);

    // Effects (BoardEffects.cpp, FireworksPool.cpp).
    const std::vector<ParticleBlockExplosion*>& explosionPool() const { return explosionPool_; }  // children of the layer, z 2
    const std::vector<engine::RefPtr<Fireworks>>& freeFireworksList() const { return freeFireworksList_; }
    const std::vector<Fireworks*>& fireworksOnScreen() const { return fireworksOnScreen_; }  // children of the layer while shown
    engine::Sprite* flashSprite() const { return flashSprite_; }
    enum : int { kCloudTag = 7 };
    void createBlockParticlesAt(const engine::Vec2& point, BlockColor color);
    void createFireworksPool();
    void destroyFireworksPool();
    Fireworks* allocFireworks();
    void freeFireworks(Fireworks* fireworks);
    void createFirework();
    void createFireworks(int count, float delay);
    void checkToRemoveFireworks();
    void makeFlashEffect();
    void playCheers();
    void playApplauseSound();
    engine::FiniteTimeAction* makeShakeAnim();  // the gift box runs the returned shake
    void addCloud();
    engine::Vec2 getcludePosition(int i) const;
    void removeSprite(engine::Node* node);

private:
    // The sprite of a cell only; the model is changed by the caller.
    void putSprite(int row, int col, Block* block);
    void moveSprites(const PerCellList<BlockMove>& moves, bool falling);

    BoardModel board_;
    std::array<Block*, kBoardCells> blockGrid_{};
    engine::SpriteBatchNode* blockBatch_ = nullptr;
    engine::EventListenerTouchAllAtOnce* touchListener_ = nullptr;
    static int s_lastLandingFrame;
    int specialColor_ = 0;
    int specialRow_ = 0;
    int specialCol_ = 0;
    std::vector<ParticleBlockExplosion*> explosionPool_;
    int explosionIndex_ = 0;
    std::vector<engine::RefPtr<Fireworks>> freeFireworksList_;  // the pool keeps them alive
    std::vector<Fireworks*> fireworksOnScreen_;
    engine::Sprite* flashSprite_ = nullptr;
    // Labels of popped blocks' points kept for reuse; those without a parent are free.
    std::vector<engine::RefPtr<MovingLabel>> scoreLabels_;

public:

    // ---------------------------------------------------------------- activity mode and bonus stage
    // The parts of these modes that the board calls into (game/activity/ActivityRank.cpp,
    // game/bonus/BonusGift.cpp).
    int getParamK() const;                  // score multiplier of big groups: the stored level, at least 1
    static int getlvScore(int level);       // score that reaches the next activity level
    void updateMove(float dt);              // the activity clock's one-second tick (extra time forces one)
    void endCurActmode();                   // the activity game ends: its result follows
    void updatePoint();                     // level check and rank label after every pop
    void traceResult(int level, int stars); // the "actresult" trace record
    // The two modes' state (game/activity/ActivitySession.h, game/bonus/BonusRound.h).
    ActivitySession& activity() { return activity_; }
    const ActivitySession& activity() const { return activity_; }
    BonusRound& bonus() { return bonus_; }
    const BonusRound& bonus() const { return bonus_; }
    void refreshBonusGoalLabels();
    // The gift box of a bonus stage whose goals are met (game/bonus/BonusGift.cpp): it drops
    // in, shakes, opens by itself and gives three hammers when its button is pressed.
    void popNewYearGift();
    void popNewYearGiftDone();
    void showBonusGiftAnim();
    void openNewYearGift();
    void closeBonusGiftClicked(engine::Ref* sender);
    void addGift(engine::Node* node);

    // ---------------------------------------------------------------- flow and HUD (game/flow)
    // The run's numbers, the flags every subsystem reads and the display
    // (game/board/StageProgress.h, PlayFlags.h, Hud.h). The host-set channel, version and
    // banner height are kept by the bridge (game/bridge/HostBridge.h).
    StageProgress& progress() { return progress_; }
    const StageProgress& progress() const { return progress_; }
    PlayFlags& flags() { return flags_; }
    const PlayFlags& flags() const { return flags_; }
    Hud& hud() { return hud_; }
    const Hud& hud() const { return hud_; }
    StateMachine* stateMachine() const { return stateMachine_; }

    // State machine.
    void changeState(int id);
    int getCurStateId() const;
    void backToMainMenu();
    void backLogic();
    void onKeyBackClicked();
    // Closes the topmost dialog through its own close or cancel action (BackKeyDialogs.cpp);
    // false when none is up. The exit and continue questions are left to onKeyBackClicked.
    bool closeTopDialog();
    // The session ends without the back key (window closed, SIGTERM, background): saves as
    // backLogic does, with the board the running moves come to rest on (QuitSave.cpp).
    void saveOnQuit();
    // The same during a stage's intro, which saveGame leaves alone: the stage is kept.
    void saveStageIntro();
    // The board once the running removal, fall and shuffle are over, and the points the
    // removal still pays; the board itself when nothing moves.
    BoardModel settledBoard(int* pendingPoints = nullptr) const;
    void onKeyMenuClicked();
    // The interstitial timer of the play state.
    void BeginCP(bool on);
    void handleCP();

    // Stage set-up and score.
    void initStage();
    void initStageLabels();
    void resetGame();
    void clear();
    void saveStage();
    void resetStage();
    void loadData2();
    void saveData2();
    void updateScore();
    void saveHiScore(int value);
    void showHighScore(bool flag);
    void goToGamePlay();
    void displayStageClear();
    void showScoreBoard();
    void hideScoreBoard();
    void addTitle();
    void showTitle();
    void hideTitle();
    void removeTitle();
    void setSkin();
    // Windmill meter and the cloud.
    bool getMillSure() const;
    void updateWindMill();
    void setMillPercentage();
    void runMillCall();
    void OnWindMillClicked(engine::Ref* sender);
    // Screen lock and black veil.
    void lockScreenBy(float seconds);
    void freeLockScreen();
    void unlockScreen();
    void showBlackScreen(bool flag);
    static bool isScreenLocked() { return s_screenLocked; }
    static void clearScreenLock() { s_screenLocked = false; }  // a fresh process has no lock
    // Menu animations.
    void animationScale(float t, engine::Node* node);
    void animationScale2(float t, engine::Node* node, float s);

    // Dialogs (game/ui).
    void showPopup(bool show, bool second);
    void showAlert(const std::string& title, const std::string& message);
    void AlertOkClicked(engine::Ref* sender);
    // The notice's and the options panel's state.
    DialogState& dialogs() { return dialogs_; }
    const DialogState& dialogs() const { return dialogs_; }

    // Options panel and help (game/ui).
    void enableOptionButton();
    void disableOptionButton();
    void onPressedOptionButton(engine::Ref* sender);
    void showOptionPanel();
    void showOptionPanelDone();
    void onOptionButtonClicked(engine::Ref* item);
    void closeOptionPanel();
    void updateSoundSwitch(engine::Ref* item);
    void updateModeSwitch(engine::Ref* item);
    void showAbout();
    void saveVolume();

private:
    DialogState dialogs_;

public:
    // The host's calls and switches are HostBridge's (game/bridge/HostBridge.h).
    void getNetTimeCallBack();
    // A finished rewarded video (host code 823): the running result revives the stage.
    void onVideoCompleted();

    // Start-up helpers and HUD details.
    // >= 0: init() seeds rand() with it instead of the clock (--seed, tests).
    static void setFixedSeed(long long seed) { s_fixedSeed = seed; }
    static long long fixedSeed() { return s_fixedSeed; }
    void showNormalGameLabels();
    void removeStageClearBadge();
    // Main-loop steps 6 and 7: an arrived remote configuration and finished downloads.
    void applyRemoteConfiguration();

    // Bonus stage (game/bonus/BonusStage.cpp).
    void startBonus(bool resumed);
    void stopBonus(bool removeRecord);
    // Activity mode and its intro panel (game/activity/ActivityMode.cpp).
    void showBridge();
    void removeBridge();
    void pause_act();
    void resume_act();
    // The timed-mode prop layout: extra time in the brush's place, the buttons above the board.
    void layoutTimedProps(bool timed);
    // The clock's one-second tick, and the six seconds and restart of a continue.
    void startActClock();
    void stopActClock();
    void continueActmode();
    void showActivityLabels();              // the HUD of the mode: its clock label instead of stage, target, best
    // The result panel (ActivityResult.cpp): its buttons, its end and the stars by level.
    void showResult();
    void OnshowResultOk(engine::Ref* sender);
    void moveEndCallback();
    static int getLvRward(int level);
    // The menu's activity button: the intro panel, after the network time when the host asks to wait.
    void openActivityIntro();
    void showTipPop();
    void showStartLayer();
    // Online events (game/online/OnlinePanels.cpp).
    void showLuckyDraw();
    // The slot machine (game/online/SlotLayer.cpp) with the offer of `stage`.
    void showSlotLayer(const Solts::SoltsData& data, int stage);
    void showLotteryDialog(int type);
    // Challenge panels (game/online/ChallengePanels.cpp): the offer with its accept button,
    // and the finished panel whose button claims the award.
    enum : int { kChallengePanelTag = 20150520, kChallengeFinishedTag = 20150521 };
    void showChallengePanel();
    void showChallengeFinishedPanel();
    void OnChallengePanelClicked(engine::Ref* sender);
    bool isChallengePanelOpen() const;
    // A claimed challenge award added to the lucky stars and stored.
    void payChallengeAward(int award);
    // Progression and rewards (game/progression/ProgressionPanels.cpp).
    void createLevelIndicator();
    void setIndicatorOnTop(bool onTop);
    void showIndicator(bool show);
    void createDailyLoginRecorder();
    bool showDailyLoginIfNewDay();
    void createLevelUpAwardController();
    void showAttendanceBook();
    void setActiveTaskReady(int type);
    bool activeTaskHasReward() const;
    void superWithActive();
    // The level-up dialog of a rewarded level and its button (the only place the reward is paid).
    void ShowLevelUpAwardDial();
    void ShowLevelUpAwardDialOnClick(engine::Ref* sender);
    enum : int { kLevelUpDialogTag = 20150518 };
    // The level indicator (a child of the layer, z 4) and the award controller.
    const LevelListeners& levelListeners() const { return levelListeners_; }

private:
    LevelListeners levelListeners_;

private:
    void createHud();
    void createWindMill();
    // Two colour goals of a new bonus stage: the needed pair by rand(), the colours by the
    // shared generator under its lock.
    static BonusRound::Goals drawBonusGoals();
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    // Keyboard play (KeyboardPlay.cpp): the cursor's node and its touch watcher, made once.
    void createKeyCursor();
    bool keyCursorUsable() const;
    void tapUnderKeyCursor();
    KeyboardCursor keyCursor_;
    engine::WeakRef<engine::DrawNode> keyCursorNode_;
    bool keyTapping_ = false;  // the touch on its way is the cursor's own, not the mouse's
    // The focus ring over buttons (ButtonFocus.cpp).
    void createFocusRing();
    std::vector<engine::MenuItem*> focusableButtons() const;
    engine::WeakRef<engine::MenuItem> focused_;
    engine::WeakRef<engine::DrawNode> focusNode_;
    static MainLayer* s_instance;
    static long long s_fixedSeed;  // every unsigned seed, or -1; long is 32 bits on armhf
    static bool s_screenLocked;
    StageProgress progress_;
    PlayFlags flags_;
    Hud hud_;
    ActivitySession activity_;
    BonusRound bonus_;
    StateMachine* stateMachine_ = nullptr;  // retained

public:
    // ---------------------------------------------------------------- keyboard play (game/flow)
    // The arrows, Enter, Space and the prop letters in play; false for a key play ignores.
    bool onPlayKey(engine::KeyCode code);
    // Redraws the cursor where it is, or nothing while it is hidden or play is not on.
    void refreshKeyCursor();
    const KeyboardCursor& keyCursor() const { return keyCursor_; }
    // Tab (+1) and Shift+Tab (-1) move the focus ring; Enter presses the focused button.
    void moveFocus(int step);
    bool pressFocused();
    void refreshFocusRing();
    engine::MenuItem* focusedButton() const { return focused_.get(); }
    enum : int { kKeyCursorTag = 20261224 };

public:
    // ---------------------------------------------------------------- props (game/props)
    // Prop set-up called by init: item record, counts, first-play gifts, the prop menu
    // (tag 1003) with the lucky-star panel and the prop buttons and their labels (PropSetup.cpp).
    void initProps();

    // Inventory and lucky stars (PropInventory.cpp): counts, balance, use counters.
    PropInventory& props() { return props_; }
    const PropInventory& props() const { return props_; }
    // The prop menu (tag 1003; flow adds the windmill button to it), the lucky-star panel
    // (tag 1001) and the prop buttons.
    const PropBar& propBar() const { return propBar_; }
    // Any part may ask for a refresh of every count label and the balance label on the
    // next frame (`isRefreshProp`); the fresh-process set-up withdraws a pending request.
    static void requestPropRefresh() { isRefreshProp = true; }
    static bool isPropRefreshRequested() { return isRefreshProp; }
    static void withdrawPropRefresh() { isRefreshProp = false; }
    enum : int {
        kPropMenuTag = 1003,
        kLuckyStarPanelTag = 1001,
        kLuckyStarLabelTag = 1002,
        kPropCountLabelTag = 123,
        kPriceLabelTag = 20140806,
    };
    void loadPropNum();
    void addProp(PROPTYPE type, int n);
    void setProp(PROPTYPE type, int n);
    bool removeProp(PROPTYPE type, int n);
    int getPropNum(PROPTYPE type) const;
    bool checkPropEnough(PROPTYPE type, int n) const;
    void refreshProp(PROPTYPE type, int n);
    void refreshPropNumTotal();
    static PROPTYPE getPropTypeByID(int id);
    void saveHammerUsedCount();
    void saveShuffleUsedCount();
    void SaveSelectColorCount();
    void saveAddTimeUsedCount();
    void saveActLifeUsedCount();
    int getHammerPrice() const;
    int GetShufflePrice() const;
    int GetSelectColorPrice() const;
    int getAddTimePrice(bool forContinue) const;
    void showItemPrice(int price);
    void hideItemPrice();
    void HammerSetPrice();
    void HammerHidePrice();
    void showItemNote(const char* text);
    void hideItemNote();
    void RefreshLuckStarsLabel(float dt);
    // The main loop's prop step: the dirty flag and the static refresh request.
    void refreshPropDisplay();
    // Takes a price straight from the balance and saves it (revives, paid prop actions).
    void spendLuckyStars(int n);
    // A board prop pressed with none in stock (StarPurchase.cpp): asks whether to spend the
    // price (`buy` runs on yes) or says how many stars are missing, and returns true; false
    // when one is in stock and the press goes ahead. `declined` runs on no.
    bool askBeforeBuying(PROPTYPE type, int price, std::function<void()> buy, std::function<void()> declined = {});

    // Hammer and colour brush (Hammer.cpp, ColorBrush.cpp); the modes' state, with the
    // shuffle's run and the extra time's spin.
    PropModes& propModes() { return propModes_; }
    const PropModes& propModes() const { return propModes_; }
    enum : int { kHammerOverlayTag = 360, kColorBackTag = 5 };
    bool isHammerMode() const { return propModes_.isHammerMode(); }
    bool isColorMode() const { return propModes_.isColorMode(); }
    bool propButtonsBlocked() const;        // dialog, settling board, shuffle, gift box
    bool isBoardBlock(const Block* block) const;  // still in the grid (targets may have been cleared)
    Block* suggestedTarget() const;
    void OnHammerClicked(engine::Ref* sender);
    void beginHammer();
    void handleHammer(Block* block);
    void endHammer();
    void OnColorClicked(engine::Ref* sender);
    void beginSelectColor();
    void handleSelectColor(Block* block);
    void OnColorPanelClicked(engine::Ref* item);
    void EndColorClicked();

    // Shuffle and the revived-stage flag (Shuffle.cpp).
    bool isShuffling() const { return propModes_.isShuffling(); }
    void OnShuffleClicked(engine::Ref* sender);
    void BeginShuffle();
    void ShuffleResultAction();
    void EndShuffle();
    void abandonShuffle();                  // the board was cleared while the blocks moved
    void useRefreshItem(bool on);
    bool isUseRefreshItem() const;

    // Extra time and the idle hint (ExtraTime.cpp, IdleHint.cpp).
    void OnAddTimeClicked();
    void startExtraTime();  // the spin and the seconds, once the extra time is paid for
    void AddTimeResultAction();
    void BeginAI();
    void handleAI(float dt);
    void StopAI();

    // The revive dialog after a failed stage (game/flow/LifeLayer.cpp).
    void showLifeLayer(int need, int type);

private:
    PropInventory props_;
    PropBar propBar_;
    PropModes propModes_;
    static bool isRefreshProp;

public:
    // ---------------------------------------------------------------- persistence (game/persistence)
    // Saved games (SaveGame.cpp, BonusSave.cpp): the record of the last read and the legacy
    // item record are kept in the save slot.
    SaveSlot& saveSlot() { return saveSlot_; }
    const SaveSlot& saveSlot() const { return saveSlot_; }
    void saveGame();
    void loadGame();
    void resumeGame();
    bool savedGameExists();
    bool saveBonusGameExist();
    void removeSavedGame();
    void removeSavedBonusGame();
    void saveBonusGame();
    void loadBonusGame();
    void loadHiScore();                     // start-up read of "hiscore.txt" (MainLayer.cpp)
    void loadItemInfo();
    void saveItemInfo();
    // Settings of the player (SettingsData.cpp); loadData2/saveData2 are declared with the stage.
    void loadData();
    void saveData();

private:
    SaveSlot saveSlot_;
};
