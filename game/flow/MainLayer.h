// The play layer: holds the board, the heads-up display, the state machine and almost all
// game logic for the whole life of the process. Declared once here, grouped by subsystem;
// each group's operations are defined in that subsystem's folder (game/board/..., game/props/...).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "game/board/BoardTypes.h"
#include "game/props/PropType.h"

class Block;
class Fireworks;
class ParticleBlockExplosion;
class StateMachine;
class MovingLabel;
struct SlotEntry;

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
    static void resetBoardSounds();          // shake and landing sounds (BoardEffects.cpp)
    static void resetHostCallState();        // host codes, tracked event, net time (HostCalls.cpp)
    static void resetScreenLock();           // ScreenLock.cpp
    static void resetStartupValues();        // banner offset, channel, version, seed (MainLayer.cpp)
    static void resetPropRefresh();          // PropInventory.cpp
    static void resetLevelUpAwardController();  // ProgressionPanels.cpp

    // ---------------------------------------------------------------- board (game/board)
    // The play-layer values shared by every subsystem (score, stage, boardBusy, popupShown,
    // resumed, touchMode, actMode, bonusStage, ...) are declared once in the flow section.
    // Builds the board's part of the layer: the block atlas and batch, the effect pools,
    // the flash sprite and the pre-warmed effects. Called early in init().
    bool initBoard();
    // Registers the layer's multi-touch listener (BoardTouch.cpp).
    void enableBoardTouch();
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;

    // Grid, geometry and blocks (BoardGrid.cpp).
    Block* blockGrid[kBoardCells] = {};     // row * 10 + col, row 0 at the bottom; not owning
    engine::SpriteBatchNode* blockBatch = nullptr;  // parent of every block on the board
    static int boardLeft();                 // x of the board's left edge
    static float cellWidth();
    static float cellHeight();
    static constexpr float kBoardBottom = 92.f;
    Block* blockAt(int row, int col) const;
    void setBlockAtRow(int row, int col, Block* block);
    engine::Vec2 originBlockPositionAtRow(int row, int col) const;
    Block* findBlockAt(const engine::Vec2& point) const;
    Block* createBlockAtRow(int row, int col, BlockColor color);
    Block* createBlock(BlockColor color);
    void createBlocks();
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
    void BeginCheckBlocks();
    void EndCheckBlocks();
    static constexpr int kGroupLabelTag = 1;
    static constexpr int kPriceNoteTag = 20150306;

    // Settling (Settle.cpp).
    static int lastLandingFrame;            // frame of the last landing sound, process-wide
    void updateBlocks(float dt);
    void addPopForce(Block* block, float force);
    void checkBlanks(bool unused);
    void fillEmptyBlocks();
    void fillEmptyColumns();
    bool isEmptyColumn(int col) const;
    bool isMovingColumn(int col) const;
    bool isAllBlockCalmDown() const;

    // Special blocks (SpecialBlocks.cpp): pending bomb (6) or rainbow (7), 0 = none.
    int specialColor = 0;
    int specialRow = 0;
    int specialCol = 0;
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
    std::vector<ParticleBlockExplosion*> explosionPool;  // children of the layer, z 2
    int explosionIndex = 0;
    std::vector<engine::RefPtr<Fireworks>> freeFireworksList;  // the pool keeps them alive
    std::vector<Fireworks*> fireworksOnScreen;  // children of the layer while shown
    engine::Sprite* flashSprite = nullptr;
    static constexpr int kCloudTag = 7;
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

    // ---------------------------------------------------------------- activity mode and bonus stage
    // The parts of these modes that the board calls into (game/flow/ActivityRank.cpp,
    // game/flow/BonusGift.cpp).
    int getParamK() const;                  // score multiplier of big groups: the stored level, at least 1
    static int getlvScore(int level);       // score that reaches the next activity level
    void updateMove(float dt);              // the activity clock's one-second tick (extra time forces one)
    void endCurActmode();                   // the activity game ends: its result follows
    void updatePoint();                     // level check and rank label after every pop
    static constexpr int kRankLabelTag = 9;
    bool giftOpening = false;               // the gift box's opening animation runs
    engine::Sprite* giftBox = nullptr;      // the bonus stage's gift box while on screen
    engine::LabelBMFont* bonusGoalLabels[2] = {};  // collected counts of the two goals
    void refreshBonusGoalLabels();
    void popNewYearGift();
    void showBonusGiftAnim();

    // ---------------------------------------------------------------- flow and HUD (game/flow)
    // Geometry and host-set statics.
    static int _bannerOffset;
    static std::string _channelID;
    static std::string _clientVersion;

    // Game values (see the flow and display table of the play layer).
    int score = 0;
    double displayScore = 0;
    int hiScore = 1000;
    int stage = -1;
    int scoreOnBegin = 0;
    int totalScore = 0;
    int scoreAtEnd = 0;
    int remainingAtEnd = 0;
    int bonusLeft = 0;
    std::vector<int> clearScores;
    bool oldClearScore = false;
    bool actMode = false;
    int actTime = 40;
    int actClearCount = 0;
    int actClearColor = 5;
    int bonusStage = 0;
    std::map<int, std::pair<int, int>> bonusData;
    bool reviveUsed = false;
    bool reviveJustDone = false;
    bool popupShown = false;
    bool boardBusy = false;
    bool stageClearShown = false;
    bool resumed = false;
    bool giftPopupOpen = false;
    bool hiScoreEnabled = true;
    int millCount = 4;
    int frameCounter = 0;
    float netElapsed = 0;
    float volume = 100;
    bool touchMode = true;
    bool firstPlay = false;
    StateMachine* stateMachine = nullptr;

    // HUD nodes (children of the layer; the tree owns them).
    engine::Sprite* background = nullptr;
    engine::Sprite* backgroundGlow = nullptr;
    engine::Sprite* playBackground = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* titleAnchor = nullptr;
    engine::Sprite* lights[5] = {};
    engine::Sprite* hiScoreHolder = nullptr;
    engine::LabelBMFont* hiScoreLabel = nullptr;
    engine::LabelBMFont* stageLabel = nullptr;
    engine::LabelBMFont* targetLabel = nullptr;
    engine::LabelBMFont* actModeLabel = nullptr;
    engine::LabelBMFont* scoreLabel = nullptr;
    engine::MenuItemSprite* windMillButton = nullptr;
    engine::Sprite* windMillWheel = nullptr;
    engine::ProgressTimer* windMillBar = nullptr;
    engine::Sprite* skinLogo = nullptr;

    // State machine.
    void changeState(int id);
    int getCurStateId() const;
    void backToMainMenu();
    void backLogic();
    void onKeyBackClicked();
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
    static bool s_screenLocked;
    // Menu animations.
    void animationScale(float t, engine::Node* node);
    void animationScale2(float t, engine::Node* node, float s);

    // Dialogs (game/ui).
    void showPopup(bool show, bool second);
    void showAlert(const std::string& title, const std::string& message);
    void AlertOkClicked(engine::Ref* sender);
    bool noticeShown = false;
    engine::Node* noticePanel = nullptr;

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
    bool optionsOpen = false;
    bool optionsFromMenu = false;
    engine::Node* optionPanel = nullptr;
    engine::Node* aboutPanel = nullptr;
    engine::Node* soundStateLabel = nullptr;
    engine::Node* soundTick = nullptr;
    engine::Node* modeBadge = nullptr;

    // The bridge to the host (game/bridge).
    static void trackEvent(const std::string& name);
    static void trackEvent(const std::string& name, const std::string& label);
    static void showMsg(const std::string& text);
    void showWeb();
    void getNetTime();
    void getNetTimeCallBack();
    void setDateState(const std::string& text);
    void saveDateS();
    static void setMessage(int code);
    static void setJoined();
    static int sEventState;
    static char szEventString[128];
    static char szLabelString[128];
    static int dateT;
    static int curMonth;
    static bool isNetDate;
    static bool s_showWeb;
    static bool s_WebAuto;
    static bool needWaiting;
    static bool s_custom_phone;
    static std::string _serviceProvider;
    // The activity-mode intro panel waits for the network time.
    bool waitingNetTimeForTip = false;
    // A finished rewarded video (host code 823): the running result revives the stage.
    void onVideoCompleted();

    // Start-up helpers and HUD details.
    static long s_fixedSeed;                 // >= 0: seeds rand() instead of the clock (--seed)
    static constexpr int kStageClearTag = 0;
    static constexpr int kBackgroundGlowTag = 150;
    int lastShownScore = -1;                 // the score label's number (dirty check)
    void showNormalGameLabels();
    void removeStageClearBadge();
    // Main-loop steps 6 and 7: an arrived remote configuration and finished downloads.
    void applyRemoteConfiguration();

    // Bonus stage (game/flow/BonusStage.cpp).
    int scoreBeforeBonus = 0;                // the score put aside while a bonus stage runs
    void startBonus(bool resumed);
    void stopBonus(bool removeRecord);
    // Activity mode and its intro panel (game/flow/ActivityMode.cpp).
    engine::Node* warningFrame = nullptr;    // the red frame of the last seconds, while the mode's screen is up
    void showBridge();
    void removeBridge();
    void pause_act();
    void resume_act();
    void showResult();
    void showTipPop();
    void showStartLayer();
    // Online events (game/online/OnlinePanels.cpp).
    void showLuckyDraw();
    void showSlotLayer(const SlotEntry& entry, int stageNumber);
    void showLotteryDialog(int type);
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
    static constexpr int kLevelUpDialogTag = 20150518;
    class LevelIndicator* levelIndicator = nullptr;  // child of the layer (z 4)

private:
    void createHud();
    void createWindMill();
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    static MainLayer* s_instance;

public:
    // ---------------------------------------------------------------- props (game/props)
    // Prop set-up called by init: item record, counts, first-play gifts, the prop menu
    // (tag 1003) with the lucky-star panel and the prop buttons and their labels (PropSetup.cpp).
    void initProps();

    // Inventory and lucky stars (PropInventory.cpp).
    std::map<std::string, int> propCounts;  // "pack_%d" -> count, mirrored in the settings store
    int luckyStars = 0;                     // the authoritative balance ("luckystars")
    int hammerUsedCount = 0;
    int shuffleUsedCount = 0;
    int selectColorUsedCount = 0;
    int addTimeUsedCount = 0;
    int actLifeUsedCount = 0;
    bool propLabelsDirty = false;
    static bool isRefreshProp;              // any part may ask for a refresh on the next frame
    engine::Menu* propMenu = nullptr;       // tag 1003; flow adds the windmill button to it
    engine::MenuItemSprite* luckyStarPanel = nullptr;  // tag 1001
    engine::MenuItemSprite* hammerButton = nullptr;
    engine::MenuItemSprite* shuffleButton = nullptr;
    engine::MenuItemSprite* colorButton = nullptr;
    engine::MenuItemSprite* addTimeButton = nullptr;
    static constexpr int kPropMenuTag = 1003;
    static constexpr int kLuckyStarPanelTag = 1001;
    static constexpr int kLuckyStarLabelTag = 1002;
    static constexpr int kPropCountLabelTag = 123;
    static constexpr int kPriceLabelTag = 20140806;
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

    // Hammer and colour brush (Hammer.cpp, ColorBrush.cpp).
    bool hammerMode = false;
    bool colorMode = false;
    Block* hammerTarget = nullptr;          // a board block, not owning
    Block* colorTarget = nullptr;
    engine::Sprite* colorPanel = nullptr;   // child of the layer while shown
    engine::RefPtr<engine::Action> hammerAnimation;  // the looping hammer frames, built once, run as clones
    static constexpr int kHammerOverlayTag = 360;
    static constexpr int kColorBackTag = 5;
    bool isHammerMode() const { return hammerMode; }
    bool isColorMode() const { return colorMode; }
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
    bool shuffleRunning = false;
    bool isShuffling() const { return shuffleRunning; }
    Block* shuffleSnapshot[kBoardCells] = {};
    std::pair<int, int> shuffleTargets[kBoardCells] = {};
    int shufflePendingMoves = 0;
    void OnShuffleClicked(engine::Ref* sender);
    void BeginShuffle();
    void ShuffleResultAction();
    void EndShuffle();
    void abandonShuffle();                  // the board was cleared while the blocks moved
    void useRefreshItem(bool on);
    bool isUseRefreshItem() const;

    // Extra time and the idle hint (ExtraTime.cpp, IdleHint.cpp).
    bool addTimeRunning = false;
    void OnAddTimeClicked();
    void AddTimeResultAction();
    void BeginAI();
    void handleAI(float dt);
    void StopAI();

    // The revive dialog after a failed stage (game/flow/LifeLayer.cpp).
    void showLifeLayer(int need, int type);

    // ---------------------------------------------------------------- persistence (game/persistence)
    // Saved games (SaveGame.cpp, BonusSave.cpp): the record of the last read is kept here.
    unsigned char saveRecord[412] = {};
    int saveRecordLength = 0;
    int itemRecord[4] = {};                 // the legacy item record, written back unchanged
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
};
