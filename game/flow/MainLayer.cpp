// The play scene's root: it makes the subsystems' objects in the order the start-up needs,
// wires the news they send up, steps them each frame and runs the state machine.
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"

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

// Below zero means unset: init() then seeds the C generator from the clock. Zero or more is taken
// as the seed itself, so 0 is a valid fixed seed and gives the same std::rand() sequence on every
// start.
long long MainLayer::s_fixedSeed = -1;

// Puts back the static values that outlive a single layer: the fixed seed, the screen lock and the
// pending prop refresh. init() reads the seed, so a caller that wants a fixed one sets it after
// this call and before create().
void MainLayer::resetStartupValues() {
    s_fixedSeed = -1;
    ScreenLock::clearScreenLock();
    PropShop::withdrawPropRefresh();
}

// When the layer cannot be made, the scene is still returned, empty. A caller that needs the layer
// should look it up with findIn() and expect null.
Scene* MainLayer::scene() {
    Scene* scene = Scene::create();
    MainLayer* layer = MainLayer::create();
    if (!layer) return scene;
    scene->addChild(layer);
    return scene;
}

MainLayer* MainLayer::create() { return createAutoreleased<MainLayer>(); }

// Looks through the direct children and returns the first that is a MainLayer; it does not
// descend, so a layer nested under another node is not found. A null scene gives null.
MainLayer* MainLayer::findIn(engine::Node* scene) {
    if (scene == nullptr) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<MainLayer*>(child)) return layer;
    }
    return nullptr;
}

MainLayer::MainLayer() = default;

// These shortcuts reach through the owning subsystem without a null check, so they hold only once
// init() has made that subsystem. The inventory needs propController_, the session activityMode_,
// the round bonusStage_ and the dialog state dialogHost_.
PropInventory& MainLayer::props() { return propController_->inventory(); }
const PropInventory& MainLayer::props() const { return propController_->inventory(); }
ActivitySession& MainLayer::activity() { return activityMode_->session(); }
const ActivitySession& MainLayer::activity() const { return activityMode_->session(); }
BonusRound& MainLayer::bonus() { return bonusStage_->round(); }
const BonusRound& MainLayer::bonus() const { return bonusStage_->round(); }
DialogState& MainLayer::dialogs() { return dialogHost_->state(); }
const DialogState& MainLayer::dialogs() const { return dialogHost_->state(); }

namespace {

// What the dialogs ask of the play layer and what they tell it.
DialogEvents dialogEventsOf(MainLayer& layer) {
    // The lambdas keep a reference to the layer and look up the subsystems when they are called,
    // not here. That is why init() can hand these events to the DialogHost before the prop
    // controller, bonus stage and activity mode exist. None of those lookups may run until they
    // do.
    DialogEvents events;
    events.onMainMenu = [&layer] { return layer.getCurStateId() == kStateMenu; };
    // The board counts as held in hammer mode, in colour mode, or while a gift box exists; one of
    // the three is enough.
    events.boardHeld = [&layer] { return layer.propController().modes().isHammerMode() || layer.propController().modes().isColorMode() || layer.bonus().giftBox() != nullptr; };
    events.luckyStars = [&layer] { return layer.props().luckyStars(); };
    events.hasChannel = [](const std::string& name) { return GameConfig::GetInstance()->hasChannel(name); };
    events.hostChannel = [] { return GameConfig::GetInstance()->channel; };
    events.versionName = [] { return GameConfig::GetInstance()->versionName; };
    events.panelScale = [] { return Block::s_scale; };
    // The activity clock is paused here and started again by optionsClosed or mainMenuChosen. A
    // new way out of the options must resume it too, or the run's time stays stopped.
    events.optionsOpened = [&layer] {
        if (layer.activity().isActive()) layer.activityMode().clock().pause_act();
    };
    events.optionsShown = [&layer] { layer.stageFlow().BeginCP(true); };
    events.optionsClosed = [&layer] {
        if (layer.activity().isActive()) layer.activityMode().clock().resume_act();
    };
    // The save comes first, so it is taken from the game as it stood before resetGame(). The clock
    // paused by optionsOpened is resumed here while the activity is still checked as active, and
    // the state changes last, after the game has been put away.
    events.mainMenuChosen = [&layer] {
        layer.gameSaver().saveGame();
        layer.stageFlow().resetGame();
        layer.dialogHost().optionPanel().saveVolume();
        if (layer.activity().isActive()) layer.activityMode().clock().resume_act();
        layer.stageFlow().backToMainMenu();
        layer.changeState(kStateMenu);
    };
    events.touchModeChosen = [&layer](bool on) { layer.boardView().input().setTouchMode(on); };
    return events;
}


ActivityEvents activityEventsOf(MainLayer& layer) {
    // As with the dialog events, the layer is held by reference and read at call time. The label
    // getters therefore give the HUD's labels as they are at the call, although this runs before
    // hud_.build().
    ActivityEvents events;
    events.traced = [](const char* event, Json::Value fields) { GameTrace::emit(event, std::move(fields)); };
    events.labelsShown = [&layer] { layer.stageFlow().showHighScore(false); };
    // Ignored outside the menu state, so the intro cannot start a game from the play or result
    // state. It then goes through the menu's own start handler, as a press there would, with no
    // sender.
    events.introStarted = [&layer] {
        if (layer.getCurStateId() != kStateMenu) return;
        if (auto* menu = static_cast<MenuState*>(layer.stateMachine()->getState(kStateMenu))) menu->onMenuStart(nullptr);
    };
    // The state changes before backToMainMenu() here, the reverse of mainMenuChosen, and nothing
    // is saved or reset on this path.
    events.introLeft = [&layer] {
        layer.changeState(kStateMenu);
        layer.stageFlow().backToMainMenu();
    };
    // Type 2 is the activity mode's continue offer: paying or watching the video calls
    // continueActmode(), declining calls endCurActmode(). The price becomes result_need, which the
    // dialog charges. If a revive or continue dialog is already up, show() returns without opening
    // another.
    events.timeUpShort = [&layer](int price) { LifeLayer::show(layer, price, 2); };
    events.runEnded = [&layer] { layer.changeState(kStateResult); };
    events.interstitialShown = [&layer] { layer.stageFlow().BeginCP(true); };
    events.resultClosed = [] {
        if (ResultState* result = ResultState::getResultState()) result->testGameOver(nullptr);
    };
    // Asked at each call rather than stored, so a remote configuration that arrives later is taken
    // into account.
    events.videoLifeOn = [] { return ConfigManager::GetInstance()->isVideoLife; };
    events.stageLabel = [&layer] { return layer.hud().stageLabel(); };
    events.targetLabel = [&layer] { return layer.hud().targetLabel(); };
    events.timeLabel = [&layer] { return layer.hud().actModeLabel(); };
    return events;
}

BonusEvents bonusEventsOf(MainLayer& layer) {
    BonusEvents events;
    events.traced = [](const char* event, Json::Value fields) { GameTrace::emit(event, std::move(fields)); };
    // A negative ID means there is no gift for this level, and nothing is used up.
    events.playedOut = [](int level) {
        const lotteryItem gift = Lottery::getInstance()->getBonusGift(level);
        if (gift.ID >= 0) Lottery::getInstance()->useBonusGift(gift);
    };
    events.stageLabel = [&layer] { return layer.hud().stageLabel(); };
    events.targetLabel = [&layer] { return layer.hud().targetLabel(); };
    return events;
}

BoardEvents boardEventsOf(MainLayer& layer) {
    BoardEvents events;
    // The count is cast to unsigned, so it must not be negative: -1 would turn into a huge number
    // of blocks.
    events.groupRemoved = [](int blocks) { PersonalProfile::getInstance()->AddExpByBlocks(static_cast<unsigned>(blocks)); };
    events.bigGroupRemoved = [&layer] { layer.windMill().updateWindMill(); };
    // The seconds are added whether or not the activity runs; the label changes only while it is
    // active and exists. With 40 seconds left, a cheer worth 5 sets 45, and the label is written
    // from that new value.
    events.cheerEarned = [&layer](int seconds) {
        layer.activity().setTimeLeft(layer.activity().timeLeft() + seconds);
        if (layer.activity().isActive() && layer.hud().actModeLabel())
            layer.hud().actModeLabel()->setString(formatKey("MainLayerStr38_act", layer.activity().timeLeft()));
    };
    events.pointsAdded = [&layer] { layer.activityMode().rank().updatePoint(); };
    events.stageCleared = [&layer] { layer.stageFlow().displayStageClear(); };
    events.bonusGoalCounted = [&layer] { layer.bonusStage().refreshBonusGoalLabels(); };
    events.bonusGoalsMet = [&layer] { layer.bonusStage().gift().popNewYearGift(); };
    events.boardTouched = [&layer] { layer.propController().idleHint().BeginAI(); };
    events.blockTouched = [&layer] { layer.propController().shop().hideItemPrice(); };
    events.hammerTapped = [&layer](Block* block) { layer.propController().hammer().handleHammer(block); };
    events.brushTapped = [&layer](Block* block) { layer.propController().colorBrush().handleSelectColor(block); };
    events.giftBoxTapped = [&layer] { layer.bonusStage().gift().showBonusGiftAnim(); };
    events.activityActive = [&layer] { return layer.activity().isActive(); };
    events.scoreMultiplier = [&layer] { return layer.activityMode().rank().getParamK(); };
    events.cloudAllowed = [&layer] { return layer.windMill().getMillSure(); };
    // getCurStateId() gives -1 until the state machine is made, so the board can ask this during
    // start-up.
    events.playing = [&layer] { return layer.getCurStateId() == kStatePlay; };
    events.showingResult = [&layer] { return layer.getCurStateId() == kStateResult; };
    // Kind 1 marks the bonus stage; init() sets the kind to 0, so a new layer starts outside it.
    events.bonusStage = [&layer] { return layer.bonus().kind() == 1; };
    // Points into the round owned by bonusStage_. The board must not keep the pointer beyond the
    // layer, whose destructor clears these goals.
    events.bonusGoals = [&layer] { return &layer.bonus().goals(); };
    events.giftPopupOpen = [&layer] { return layer.bonus().isGiftPopupOpen(); };
    events.giftBox = [&layer] { return layer.bonus().giftBox(); };
    events.giftOpening = [&layer] { return layer.bonus().isGiftOpening(); };
    events.hammerMode = [&layer] { return layer.propController().modes().isHammerMode(); };
    events.brushMode = [&layer] { return layer.propController().modes().isColorMode(); };
    events.colorPanel = [&layer] { return layer.propController().modes().colorPanel(); };
    events.hammerTarget = [&layer] { return layer.propController().modes().hammerTarget(); };
    return events;
}
}  // namespace

// Also runs when init() stopped early, hence the checks on the pointers. The fireworks pool and
// the goals are cleared while their owners still exist, and release() gives back the reference
// taken at step 11. The host and alert handlers capture this layer, so they must be removed here
// or a later host code would call into a destroyed object.
MainLayer::~MainLayer() {
    if (boardView_) boardView().fireworks().destroyFireworksPool();
    if (stateMachine_) stateMachine_->release();
    stateMachine_ = nullptr;
    if (bonusStage_) bonus().goals().clear();
    HostBridge::clearCodeHandlers(this);
    AlertView::clearDimming(this);
}



// Fails only when the engine layer does; the later steps have no failure path. Their order
// matters, as many steps use objects made or values set by earlier ones.
bool MainLayer::init() {
    // 1. The engine layer, and the one seeding of the C library's generator.
    if (!Layer::init()) return false;
    // These helpers take only the layer. They are made first because the events handed to the
    // subsystems below reach stageFlow(), windMill() and screenLock() through it.
    stageFlow_ = std::make_unique<StageFlow>(*this);
    windMill_ = std::make_unique<WindMill>(*this);
    screenLock_ = std::make_unique<ScreenLock>(*this);
    boardKeys_ = std::make_unique<BoardKeys>(*this);
    focusRing_ = std::make_unique<FocusRing>(*this);
    keyRouter_ = std::make_unique<KeyRouter>(*this);
    quitSave_ = std::make_unique<QuitSave>(*this);
    // The clock counts whole seconds, so two starts within the same second get the same seed.
    std::srand(s_fixedSeed >= 0 ? static_cast<unsigned>(s_fixedSeed) : static_cast<unsigned>(Clock::nowSeconds()));
    // The saving of games and the dialogs, before anything can read a save or open a dialog.
    gameSaver_ = std::make_unique<GameSaver>(*this);
    // Must precede the bonus stage and the activity mode, whose constructors take a reference to
    // this host's popup().
    dialogHost_ = std::make_unique<DialogHost>(*this, flags_, dialogEventsOf(*this));
    // The subsystems, from the ground floor up; making one has no effect of its own, each
    // one's set-up runs at its step below. The board's view gets its pictures at step 2.
    boardView_ = std::make_unique<BoardView>(*this, board_, progress_, flags_, boardEventsOf(*this));
    // Dereferences boardView_, so the board's view has to exist by now. In turn, the bonus stage,
    // the activity mode and the progression below are given this controller. It needs two of them
    // back, which attach() supplies once all are made.
    propController_ = std::make_unique<PropController>(*this, *boardView_, board_, flags_,
                                                       PropEvents{
                                                           .hintArmed = [this] { stageFlow().BeginCP(true); },
                                                           .starsSpent = [this] { gameSaver().saveData(); },
                                                           .countsLoaded = [this] { gameSaver().loadData(); },
                                                       });
    bonusStage_ = std::make_unique<BonusStage>(std::make_unique<BonusRound>(), *this, progress_, bonusEventsOf(*this),
                                               *boardView_, dialogHost_->popup(), *propController_);
    activityMode_ = std::make_unique<ActivityMode>(std::make_unique<ActivitySession>(), *this, progress_,
                                                   activityEventsOf(*this), dialogHost_->popup(), *propController_);
    // The progression is asked from the start too: the menu state's entry asks it for the
    // daily login's day check.
    progression_ = std::make_unique<Progression>(*this, flags_, *dialogHost_, *propController_, activityMode_->session(),
                                                 ProgressionEvents{
        [this] {
            // Stage, result and game over, as well as -1 before the state machine exists, all come
            // out as kOther.
            const int state = getCurStateId();
            return state == kStateMenu ? PlayScreen::kMenu : state == kStatePlay ? PlayScreen::kPlay : PlayScreen::kOther;
        },
        [this] {
            // Asks the menu for leave to act and takes it in one step. It refuses while the menu
            // is starting or cooling down; otherwise it raises coolDown, so a second request is
            // refused for as long as the flag stays up. The state machine and its menu state must
            // exist by the time this is called.
            auto* menu = static_cast<MenuState*>(stateMachine_->getState(kStateMenu));
            if (menu->starting || menu->coolDown) return false;
            menu->coolDown = true;
            menu->runCd();
            return true;
        },
        // After the daily login the screen stays locked for a second.
        [this] { screenLock().lockScreenBy(1.0f); }});
    // The peers each subsystem needs that were made after it.
    propController().attach(activity(), &activityMode().clock(), bonus());

    // 2. The block atlas and batch, the effect pools and the flash (board).
    boardView().initBoard();

    auto* store = UserDefault::getInstance();
    // 3. Network-date values and the flags.
    (void)store->getIntegerForKey(keys::kGiftDateS, 0);
    (void)store->getStringForKey(keys::kGiftDateState, "");
    progress_.setReviveJustDone(false);
    flags_.setPopupShown(false);
    flags_.setBoardBusy(false);
    flags_.setStageClearShown(false);
    flags_.setResumed(false);
    bonus().setGiftPopupOpen(false);
    progress_.setHiScoreEnabled(true);
    bonus().setKind(0);
    // The net clock lives in HostBridge, not in the layer, so it is put back to zero here.
    // update() then moves it on with each frame's dt.
    HostBridge::setNetElapsed(0);
    // 4. The windmill meter.
    hud_.setMillCount(store->getIntegerForKey(keys::kMillCount, 4));
    // 5. Channel and version from the host's report.
    HostBridge::setChannelId(GameConfig::GetInstance()->channel);
    HostBridge::setClientVersion(GameConfig::GetInstance()->versionName);
    // The remote configuration and the challenge state, and the online events that show them.
    onlineEvents_ = std::make_unique<OnlineEvents>(
        *this, flags_, progress_, *propController_, *dialogHost_, activityMode_->session(), *progression_,
        OnlineNews{
            .cardPicked = [](int type, int value, int price) { GameTrace::card(type, value, price); },
            .slotDrawn = [](int type, int number, int price, bool free) { GameTrace::slot(type, number, price, free); },
            .challengeStep = [](const std::string& id, const char* action, int reward) {
                GameTrace::challenge(id, action, reward);
            },
            .challengeOfferOpening = [this] { screenLock().unlockScreen(); },
        });
    // The level dialog offers the week's challenge through the panels made just now.
    progression_->attach(onlineEvents_->challengePanels());
    // 6. Activity mode.
    activity().setActive(false);
    // In seconds. The stored clear count and colour below fall back to 0 and 5 when the settings
    // have no entry.
    activity().setTimeLeft(40);
    activity().setClearCount(store->getIntegerForKey(keys::kClearCountAct, 0));
    activity().setClearColor(store->getIntegerForKey(keys::kClearColorAct, 5));
    // 7. The host's codes and the alerts' dimming, then touch (the board's listener).
    HostBridge::setCodeHandlers(this, {[this] { onVideoCompleted(); }, [this] { dialogHost().popup().showPopup(false, false); },
                                       [this](int type, int count, int task) {
                                           // The host's number is cast straight to PROPTYPE, so
                                           // the two numberings must agree; reordering the enum
                                           // would change which prop the host grants. The prop is
                                           // added before its task is marked as got.
                                           propController().shop().addProp(static_cast<PROPTYPE>(type), count);
                                           ActiveLayer::setGotByType(task);
                                       },
                                       [this] { activityMode().intro().getNetTimeCallBack(); }});
    // Registered under this layer, the key by which the destructor removes it. Alerts share the
    // popup flag with the dialogs, so they can tell when the screen is dimmed already.
    AlertView::setDimming(this, {[this] { return flags_.isPopupShown(); }, [this](bool on) { dialogHost().popup().showPopup(on, false); }});
    boardView().input().enableBoardTouch();
    if (GameTrace::enabled()) GameTrace::observeBoardTaps(this);
    // 8.
    progress_.setReviveUsed(store->getBoolForKey(keys::kUnlockBuyLife, false));
    // A provisional value: step 27 replaces it with the stored setting, which is also true when
    // nothing is stored.
    flags_.setTouchMode(true);
    flags_.setBoardBusy(false);
    // 9. High score; first the leftovers of saves a killed process never finished.
    save::removeStaleTemporaryFiles();
    stageFlow().loadHiScore();
    // 10. The item-info record (the fireworks pool came with the board).
    gameSaver().loadItemInfo();
    // 11. Score and the state machine.
    progress_.setScore(0);
    progress_.setStage(-1);
    progress_.setDisplayScore(0);
    stateMachine_ = StateMachine::create();
    // The layer holds its own reference to the machine, released in the destructor. From here on
    // getCurStateId() asks the machine instead of returning -1.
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
    if (gameSaver().savedGameExists() && store->getBoolForKey(keys::kFirstRunOldClearScore, true)) {
        // Reached at most once per settings store, since the first-run key is set to false just
        // below. A player with a saved game at that first start gets the old targets from then on;
        // one without a save keeps the default false, even if a save exists at the next start.
        store->setBoolForKey(keys::kOldClearScore, true);
    }
    progress_.setOldClearScore(store->getBoolForKey(keys::kOldClearScore, false));
    store->setBoolForKey(keys::kFirstRunOldClearScore, false);
    // Writes both keys out together, so a process killed later in the start-up does not repeat the
    // decision with a different save.
    store->flush();
    // 15. Volume.
    SoundManager::sharedManager()->setVolume(store->getFloatForKey(keys::kVolume, 100.0f));
    // 16-17. HUD nodes (the effect pools and flash came with the board).
    hud_.build(*this, progress_.hiScore());
    // 19.
    gameSaver().loadItemInfo();
    // 20. The five states, the per-frame update, the keypad.
    stateMachine_->addState(MenuState::create(), kStateMenu, this);
    stateMachine_->addState(StageState::create(), kStateStage, this);
    stateMachine_->addState(PlayState::create(), kStatePlay, this);
    stateMachine_->addState(ResultState::create(), kStateResult, this);
    stateMachine_->addState(GameOverState::create(), kStateGameOver, this);
    // Picks a state by id, so it follows the addState() calls. The intro event and the cool-down
    // check fetch kStateMenu with a static cast to MenuState; that id must stay bound to a
    // MenuState.
    stateMachine_->setInitislState(kStateMenu);
    // The frames start after init() returns, so update() may rely on what the steps below still
    // make, such as the key cursor and the focus ring.
    scheduleUpdate();
    // 21-24. Prop buttons and menu, the hammer animation, prop counts and stored data.
    propController().initProps();
    windMill().createWindMill();
    engine::log("init finish");
    // 25. Level indicator.
    progression().createLevelIndicator();
    engine::log("MainLayer load 4");
    // 26. Daily login, else the announcement page.
    if (!progression().showDailyLoginIfNewDay()) HostBridge::showWeb();
    // 27.
    flags_.setTouchMode(store->getBoolForKey(keys::kTouchMode, true));
    // 28. Level-up rewards follow the profile.
    progression().createLevelUpAwardController();
    // 29. Back and menu keys.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode code, Event* event) { keyRouter().onKeyReleased(code, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    // The cursor and the ring are made near the end of the set-up, and update() refreshes both
    // every frame.
    boardKeys_->createKeyCursor();
    focusRing_->createFocusRing();
    engine::log("MainLayer::init End!");
    // 30. The run's configuration request, once the host's version report is in as well.
    ConfigManager::GetInstance()->noteLayerReady();
    return true;
}


// The net clock moves first, so the states see this frame's time. The score display follows the
// state machine and so can show points won in the same frame. A remote configuration is applied
// before the prop display is refreshed, which lets its changes appear without a frame's delay.
void MainLayer::update(float dt) {
    HostBridge::advanceNetClock(dt);
    if (stateMachine_) stateMachine_->update(dt);
    stageFlow().updateScore();
    boardView().fireworks().checkToRemoveFireworks();
    flags_.countFrame();
    onlineEvents_->applyRemoteConfiguration();
    propController().shop().refreshPropDisplay();
    boardKeys().refreshKeyCursor();
    focusRing().refreshFocusRing();
}

// Stops the idle hint before the result state is entered. A change to the current state is logged
// and still passed to the machine, but leaves no trace record. The machine must exist, although
// getCurStateId() tolerates its absence.
void MainLayer::changeState(int id) {
    const int current = getCurStateId();
    engine::log("MainLayer::changeState(%d -> %d)", current, id);
    if (id == kStateResult) propController().idleHint().StopAI();
    if (current != id) GameTrace::state(current, id);
    stateMachine_->changeState(id);
}

int MainLayer::getCurStateId() const { return stateMachine_ ? stateMachine_->getCurStateId() : -1; }

// The first of the host code handlers set at step 7. The result state finishes the video's work;
// when there is no result state the news is dropped.
void MainLayer::onVideoCompleted() {
    if (ResultState* result = ResultState::getResultState()) result->completeVideo();
}
