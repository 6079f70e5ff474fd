// Creation of the play layer, its per-frame main loop and its key handling.
#include "game/flow/MainLayer.h"

#include <cstdlib>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/activity/ActivityMode.h"
#include "game/board/Block.h"
#include "game/board/Fireworks.h"
#include "game/board/MovingLabel.h"
#include "game/board/ParticleBlockExplosion.h"
#include "game/bonus/BonusStage.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/flow/GameSaver.h"
#include "game/flow/GameStates.h"
#include "game/flow/GameTrace.h"
#include "game/flow/MenuState.h"
#include "game/flow/StateMachine.h"
#include "game/online/ConfigManager.h"
#include "game/online/GameConfig.h"
#include "game/persistence/SaveFiles.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/ActiveLayer.h"
#include "game/progression/Progression.h"
#include "game/progression/PersonalProfile.h"
#include "game/ui/AlertView.h"
#include "game/ui/DialogHost.h"

using namespace engine;

MainLayer* MainLayer::s_instance = nullptr;
long MainLayer::s_fixedSeed = -1;

void MainLayer::resetStartupValues() {
    s_fixedSeed = -1;
    ScreenLock::clearScreenLock();
    withdrawPropRefresh();
}

Scene* MainLayer::scene() {
    Scene* scene = Scene::create();
    MainLayer* layer = MainLayer::create();
    if (!layer) return scene;
    s_instance = layer;
    scene->addChild(layer);
    return scene;
}

MainLayer* MainLayer::create() { return createAutoreleased<MainLayer>(); }

MainLayer* MainLayer::getInstance() { return s_instance; }

namespace {

// What the dialogs ask of the play layer and what they tell it.
DialogEvents dialogEventsOf(MainLayer& layer) {
    DialogEvents events;
    events.onMainMenu = [&layer] { return layer.getCurStateId() == kStateMenu; };
    events.boardHeld = [&layer] { return layer.isHammerMode() || layer.isColorMode() || layer.bonus().giftBox() != nullptr; };
    events.luckyStars = [&layer] { return layer.props().luckyStars(); };
    events.hasChannel = [](const std::string& name) { return GameConfig::GetInstance()->hasChannel(name); };
    events.versionName = [] { return GameConfig::GetInstance()->versionName; };
    events.panelScale = [] { return Block::s_scale; };
    events.optionsOpened = [&layer] {
        if (layer.activity().isActive()) layer.pause_act();
    };
    events.optionsShown = [&layer] { layer.BeginCP(true); };
    events.optionsClosed = [&layer] {
        if (layer.activity().isActive()) layer.resume_act();
    };
    events.mainMenuChosen = [&layer] {
        layer.saveGame();
        layer.resetGame();
        layer.saveVolume();
        if (layer.activity().isActive()) layer.resume_act();
        layer.backToMainMenu();
        layer.changeState(kStateMenu);
    };
    events.touchModeChosen = [&layer](bool on) { layer.setTouchMode(on); };
    return events;
}

}  // namespace

MainLayer::~MainLayer() {
    if (boardView_) destroyFireworksPool();
    if (stateMachine_) stateMachine_->release();
    stateMachine_ = nullptr;
    bonus_.goals().clear();
    if (s_instance == this) s_instance = nullptr;
    HostBridge::clearCodeHandlers(this);
    AlertView::clearDimming(this);
}

ActivityEvents MainLayer::activityEvents() {
    ActivityEvents events;
    events.traced = [](const char* event, Json::Value fields) { GameTrace::emit(event, std::move(fields)); };
    events.labelsShown = [this] { showHighScore(false); };
    events.introStarted = [this] {
        if (getCurStateId() != kStateMenu) return;
        if (auto* menu = static_cast<MenuState*>(stateMachine_->getState(kStateMenu))) menu->onMenuStart(nullptr);
    };
    events.introLeft = [this] {
        changeState(kStateMenu);
        backToMainMenu();
    };
    events.timeUpShort = [this](int price) { showLifeLayer(price, 2); };
    events.runEnded = [this] { changeState(kStateResult); };
    events.interstitialShown = [this] { BeginCP(true); };
    events.resultClosed = [] {
        if (ResultState* result = ResultState::getResultState()) result->testGameOver(nullptr);
    };
    events.videoLifeOn = [] { return ConfigManager::GetInstance()->isVideoLife; };
    return events;
}

BonusEvents MainLayer::bonusEvents() {
    BonusEvents events;
    events.traced = [](const char* event, Json::Value fields) { GameTrace::emit(event, std::move(fields)); };
    events.playedOut = [](int level) {
        const lotteryItem gift = Lottery::getInstance()->getBonusGift(level);
        if (gift.ID >= 0) Lottery::getInstance()->useBonusGift(gift);
    };
    return events;
}

bool MainLayer::init() {
    // 1. The engine layer, and the one seeding of the C library's generator.
    if (!Layer::init()) return false;
    stageFlow_ = std::make_unique<StageFlow>(*this);
    windMill_ = std::make_unique<WindMill>(*this);
    screenLock_ = std::make_unique<ScreenLock>(*this);
    boardKeys_ = std::make_unique<BoardKeys>(*this);
    focusRing_ = std::make_unique<FocusRing>(*this);
    keyRouter_ = std::make_unique<KeyRouter>(*this);
    std::srand(s_fixedSeed >= 0 ? static_cast<unsigned>(s_fixedSeed) : static_cast<unsigned>(Clock::nowSeconds()));
    // The saving of games and the dialogs, before anything can read a save or open a dialog.
    gameSaver_ = std::make_unique<GameSaver>(*this);
    dialogHost_ = std::make_unique<DialogHost>(*this, flags_, dialogEventsOf(*this));
    // The progression before anything else: the menu state's entry already asks it for the
    // daily login's day check, and the level listeners are asked for from the start.
    progression_ = std::make_unique<Progression>(*this, *this, flags_, ProgressionEvents{
        [this] {
            const int state = getCurStateId();
            return state == kStateMenu ? PlayScreen::kMenu : state == kStatePlay ? PlayScreen::kPlay : PlayScreen::kOther;
        },
        [this] {
            auto* menu = static_cast<MenuState*>(stateMachine_->getState(kStateMenu));
            if (menu->starting || menu->coolDown) return false;
            menu->coolDown = true;
            menu->runCd();
            return true;
        },
        // After the daily login the screen stays locked for a second.
        [this] { lockScreenBy(1.0f); }});

    // 2. The block atlas and batch, the effect pools and the flash (board).
    boardView_ = std::make_unique<BoardView>(*this, board_, progress_, flags_, makeBoardEvents());
    initBoard();
    blockGrid_ = boardView_->blocks();
    blockBatch_ = boardView_->blockBatch();
    specialColor_.value = &boardView_->pendingSpecial().color;
    specialRow_.value = &boardView_->pendingSpecial().row;
    specialCol_.value = &boardView_->pendingSpecial().col;

    auto* store = UserDefault::getInstance();
    // 3. Network-date values and the flags.
    (void)store->getIntegerForKey(keys::kGiftDateS, 0);
    (void)store->getStringForKey(keys::kGiftDateState, "");
    progress_.setReviveJustDone(false);
    flags_.setPopupShown(false);
    flags_.setBoardBusy(false);
    flags_.setStageClearShown(false);
    flags_.setResumed(false);
    bonusStage_ = std::make_unique<BonusStage>(std::move(bonusState_), *this, progress_, bonusEvents(), *this);
    bonus_.setGiftPopupOpen(false);
    progress_.setHiScoreEnabled(true);
    bonus_.setKind(0);
    HostBridge::setNetElapsed(0);
    // 4. The windmill meter.
    hud_.setMillCount(store->getIntegerForKey(keys::kMillCount, 4));
    // 5. Channel and version from the host's report.
    HostBridge::setChannelId(GameConfig::GetInstance()->channel);
    HostBridge::setClientVersion(GameConfig::GetInstance()->versionName);
    // The remote configuration and the challenge state, and the online events that show them.
    onlineEvents_ = std::make_unique<OnlineEvents>(
        *this, *this, flags_, progress_,
        OnlineNews{
            .cardPicked = [](int type, int value, int price) { GameTrace::card(type, value, price); },
            .slotDrawn = [](int type, int number, int price, bool free) { GameTrace::slot(type, number, price, free); },
            .challengeStep = [](const std::string& id, const char* action, int reward) {
                GameTrace::challenge(id, action, reward);
            },
            .challengeOfferOpening = [this] { unlockScreen(); },
        });
    // 6. Activity mode.
    activityMode_ =
        std::make_unique<ActivityMode>(std::move(activityState_), *this, progress_, activityEvents(), *this);
    activity_.setActive(false);
    activity_.setTimeLeft(40);
    activity_.setClearCount(store->getIntegerForKey(keys::kClearCountAct, 0));
    activity_.setClearColor(store->getIntegerForKey(keys::kClearColorAct, 5));
    // 7. The process-wide pointer, then touch (the board's listener).
    s_instance = this;
    HostBridge::setCodeHandlers(this, {[this] { onVideoCompleted(); }, [this] { showPopup(false, false); },
                                       [this](int type, int count, int task) {
                                           addProp(static_cast<PROPTYPE>(type), count);
                                           ActiveLayer::setGotByType(task);
                                       },
                                       [this] { getNetTimeCallBack(); }});
    AlertView::setDimming(this, {[this] { return flags_.isPopupShown(); }, [this](bool on) { showPopup(on, false); }});
    enableBoardTouch();
    touchListener_ = touchListener();
    if (GameTrace::enabled()) GameTrace::observeBoardTaps(this);
    // 8.
    progress_.setReviveUsed(store->getBoolForKey(keys::kUnlockBuyLife, false));
    flags_.setTouchMode(true);
    flags_.setBoardBusy(false);
    // 9. High score; first the leftovers of saves a killed process never finished.
    save::removeStaleTemporaryFiles();
    loadHiScore();
    // 10. The item-info record (the fireworks pool came with the board).
    loadItemInfo();
    // 11. Score and the state machine.
    progress_.setScore(0);
    progress_.setStage(-1);
    progress_.setDisplayScore(0);
    stateMachine_ = StateMachine::create();
    stateMachine_->retain();
    flags_.setFrameCounter(0);
    flags_.setResumed(false);
    // 12. Targets.
    progress_.setClearScores({1000,  3000,  6000,  8000,  10000, 13000, 15000, 17000, 20000, 23000,
                   25000, 27200, 29500, 32500, 35000, 37500, 39700, 42000, 44500, 47500});
    flags_.setPopupShown(false);
    // 13. Sounds.
    SoundManager::sharedManager()->loadSounds();
    // 14. The older target step for players who had a game in progress when it changed.
    if (savedGameExists() && store->getBoolForKey(keys::kFirstRunOldClearScore, true)) {
        store->setBoolForKey(keys::kOldClearScore, true);
    }
    progress_.setOldClearScore(store->getBoolForKey(keys::kOldClearScore, false));
    store->setBoolForKey(keys::kFirstRunOldClearScore, false);
    store->flush();
    // 15. Volume.
    SoundManager::sharedManager()->setVolume(store->getFloatForKey(keys::kVolume, 100.0f));
    // 16-17. HUD nodes (the effect pools and flash came with the board).
    createHud();
    // 19.
    loadItemInfo();
    // 20. The five states, the per-frame update, the keypad.
    stateMachine_->addState(MenuState::create(), kStateMenu, this);
    stateMachine_->addState(StageState::create(), kStateStage, this);
    stateMachine_->addState(PlayState::create(), kStatePlay, this);
    stateMachine_->addState(ResultState::create(), kStateResult, this);
    stateMachine_->addState(GameOverState::create(), kStateGameOver, this);
    stateMachine_->setInitislState(kStateMenu);
    scheduleUpdate();
    // 21-24. Prop buttons and menu, the hammer animation, prop counts and stored data.
    initProps();
    createWindMill();
    engine::log("init finish");
    // 25. Level indicator.
    createLevelIndicator();
    engine::log("MainLayer load 4");
    // 26. Daily login, else the announcement page.
    if (!showDailyLoginIfNewDay()) HostBridge::showWeb();
    // 27.
    flags_.setTouchMode(store->getBoolForKey(keys::kTouchMode, true));
    // 28. Level-up rewards follow the profile.
    createLevelUpAwardController();
    // 29. Back and menu keys.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode code, Event* event) { onKeyReleased(code, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    boardKeys_->createKeyCursor();
    focusRing_->createFocusRing();
    engine::log("MainLayer::init End!");
    // 30. The run's configuration request, once the host's version report is in as well.
    ConfigManager::GetInstance()->noteLayerReady();
    return true;
}

BoardEvents MainLayer::makeBoardEvents() {
    BoardEvents events;
    events.groupRemoved = [](int blocks) { PersonalProfile::getInstance()->AddExpByBlocks(static_cast<unsigned>(blocks)); };
    events.bigGroupRemoved = [this] { updateWindMill(); };
    events.cheerEarned = [this](int seconds) {
        activity().setTimeLeft(activity().timeLeft() + seconds);
        if (activity().isActive() && hud().actModeLabel())
            hud().actModeLabel()->setString(formatKey("MainLayerStr38_act", activity().timeLeft()));
    };
    events.pointsAdded = [this] { updatePoint(); };
    events.stageCleared = [this] { displayStageClear(); };
    events.bonusGoalCounted = [this] { refreshBonusGoalLabels(); };
    events.bonusGoalsMet = [this] { popNewYearGift(); };
    events.boardTouched = [this] { BeginAI(); };
    events.blockTouched = [this] { hideItemPrice(); };
    events.hammerTapped = [this](Block* block) { handleHammer(block); };
    events.brushTapped = [this](Block* block) { handleSelectColor(block); };
    events.giftBoxTapped = [this] { showBonusGiftAnim(); };
    events.activityActive = [this] { return activity().isActive(); };
    events.scoreMultiplier = [this] { return getParamK(); };
    events.cloudAllowed = [this] { return getMillSure(); };
    events.playing = [this] { return getCurStateId() == kStatePlay; };
    events.showingResult = [this] { return getCurStateId() == kStateResult; };
    events.bonusStage = [this] { return bonus().kind() == 1; };
    events.bonusGoals = [this] { return &bonus().goals(); };
    events.giftPopupOpen = [this] { return bonus().isGiftPopupOpen(); };
    events.giftBox = [this] { return bonus().giftBox(); };
    events.giftOpening = [this] { return bonus().isGiftOpening(); };
    events.hammerMode = [this] { return isHammerMode(); };
    events.brushMode = [this] { return isColorMode(); };
    events.colorPanel = [this] { return propModes().colorPanel(); };
    events.hammerTarget = [this] { return propModes().hammerTarget(); };
    return events;
}

void MainLayer::update(float dt) {
    HostBridge::advanceNetClock(dt);
    if (stateMachine_) stateMachine_->update(dt);
    updateScore();
    checkToRemoveFireworks();
    flags_.countFrame();
    onlineEvents_->applyRemoteConfiguration();
    refreshPropDisplay();
    refreshKeyCursor();
    refreshFocusRing();
}

void MainLayer::changeState(int id) {
    const int current = getCurStateId();
    engine::log("MainLayer::changeState(%d -> %d)", current, id);
    if (id == kStateResult) StopAI();
    if (current != id) GameTrace::state(current, id);
    stateMachine_->changeState(id);
}

int MainLayer::getCurStateId() const { return stateMachine_ ? stateMachine_->getCurStateId() : -1; }

void MainLayer::onVideoCompleted() {
    if (ResultState* result = ResultState::getResultState()) result->completeVideo();
}
