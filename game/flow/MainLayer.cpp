// Creation of the play layer, its per-frame main loop and its key handling.
#include "game/flow/MainLayer.h"

#include <cstdlib>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/board/Block.h"
#include "game/board/Fireworks.h"
#include "game/board/MovingLabel.h"
#include "game/board/ParticleBlockExplosion.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/flow/GameStates.h"
#include "game/flow/GameTrace.h"
#include "game/flow/MenuState.h"
#include "game/flow/StateMachine.h"
#include "game/online/ConfigManager.h"
#include "game/online/GameConfig.h"
#include "game/online/Lottery.h"
#include "game/online/Solts.h"
#include "game/persistence/SaveFiles.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/AlertView.h"

using namespace engine;

MainLayer* MainLayer::s_instance = nullptr;
long long MainLayer::s_fixedSeed = -1;
bool MainLayer::s_screenLocked = false;

void MainLayer::resetStartupValues() {
    s_fixedSeed = -1;
    s_screenLocked = false;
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

MainLayer::~MainLayer() {
    destroyFireworksPool();
    if (stateMachine_) stateMachine_->release();
    stateMachine_ = nullptr;
    bonus_.goals().clear();
    if (s_instance == this) s_instance = nullptr;
    HostBridge::clearCodeHandlers(this);
}

void MainLayer::getNetTimeCallBack() {
    if (!activity_.isWaitingNetTime()) return;
    activity_.setWaitingNetTime(false);
    removeChildByTag(205);
    showStartLayer();
}

bool MainLayer::init() {
    // 1. The engine layer, and the one seeding of the C library's generator.
    if (!Layer::init()) return false;
    std::srand(s_fixedSeed >= 0 ? static_cast<unsigned>(s_fixedSeed) : static_cast<unsigned>(Clock::nowSeconds()));

    // 2. The block atlas and batch, the effect pools and the flash (board).
    initBoard();

    auto* store = UserDefault::getInstance();
    // 3. Network-date values and the flags.
    (void)store->getIntegerForKey(keys::kGiftDateS, 0);
    (void)store->getStringForKey(keys::kGiftDateState, "");
    progress_.setReviveJustDone(false);
    flags_.setPopupShown(false);
    flags_.setBoardBusy(false);
    flags_.setStageClearShown(false);
    flags_.setResumed(false);
    bonus_.setGiftPopupOpen(false);
    progress_.setHiScoreEnabled(true);
    bonus_.setKind(0);
    HostBridge::setNetElapsed(0);
    // 4. The windmill meter.
    hud_.setMillCount(store->getIntegerForKey(keys::kMillCount, 4));
    // 5. Channel and version from the host's report.
    HostBridge::setChannelId(GameConfig::GetInstance()->channel);
    HostBridge::setClientVersion(GameConfig::GetInstance()->versionName);
    ConfigManager::GetInstance();
    // The challenge state hears the profile before the indicator does (a fresh data
    // directory of the tests reloads it here too).
    Challenge::GetInstance();
    // 6. Activity mode.
    activity_.setActive(false);
    activity_.setTimeLeft(40);
    activity_.setClearCount(store->getIntegerForKey(keys::kClearCountAct, 0));
    activity_.setClearColor(store->getIntegerForKey(keys::kClearColorAct, 5));
    // 7. The process-wide pointer, then touch (the board's listener).
    s_instance = this;
    HostBridge::setCodeHandlers(this, {[this] { onVideoCompleted(); }, [this] { showPopup(false, false); }});
    enableBoardTouch();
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
    createKeyCursor();
    createFocusRing();
    engine::log("MainLayer::init End!");
    // 30. The run's configuration request, once the host's version report is in as well.
    ConfigManager::GetInstance()->noteLayerReady();
    return true;
}

void MainLayer::loadHiScore() {
    // A damaged or unreadable file has been kept aside by now and counts as none.
    int hiScore = 0;
    if (save::readHiScoreFile(hiScore)) {
        progress_.setHiScore(hiScore);
    } else {
        progress_.setHiScore(1000);
        saveHiScore(1000);
    }
}

void MainLayer::update(float dt) {
    HostBridge::advanceNetClock(dt);
    if (stateMachine_) stateMachine_->update(dt);
    updateScore();
    checkToRemoveFireworks();
    flags_.countFrame();
    applyRemoteConfiguration();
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

void MainLayer::onKeyReleased(KeyCode code, Event*) {
    engine::log("onKeyReleased::%d", static_cast<int>(code));
    if (code == KeyCode::Back) {
        onKeyBackClicked();
    } else if (code == KeyCode::Menu) {
        onKeyMenuClicked();
    } else if (code == KeyCode::Tab || code == KeyCode::BackTab) {
        moveFocus(code == KeyCode::Tab ? 1 : -1);
    } else if ((code == KeyCode::Enter || code == KeyCode::Space) && pressFocused()) {
        return;
    } else {
        onPlayKey(code);
    }
}

namespace {
// Channels whose store brings its own exit dialog.
bool hasOwnExitDialog() {
    static const char* const kChannels[] = {"baidu", "oppo", "s360", "vivo", "xiaomi", "amigo",
                                            "honor", "uc",   "cmcc", "egame", "unipay"};
    for (const char* channel : kChannels) {
        if (GameConfig::GetInstance()->hasChannel(channel)) return true;
    }
    return false;
}
}  // namespace

void MainLayer::onKeyBackClicked() {
    engine::log("MainLayer::keyBackClicked");
    if (Director::getInstance()->getRunningScene() != getParent()) return;
    // A shuffle is board work like a settle: it is paid for before its blocks move, so
    // saving now would store the board from before it and a resumed game would lose it.
    if (flags_.isBoardBusy() || isShuffling() || bonus_.isGiftPopupOpen()) return;
    const int state = getCurStateId();
    // On the desktop Escape is how a dialog is left: the topmost one closes as its own
    // close button (or, for the revive offer, its decline) would close it.
    if (closeTopDialog()) return;
    if (flags_.isPopupShown()) {
        if (Node* alert = getChildByTag(AlertView::kTag)) {
            alert->removeFromParentAndCleanup(true);
            showPopup(false, false);
            // A question of the timed mode (extra time for stars) held the clock; leaving
            // the question unanswered lets it run on.
            if (activity_.isActive() && state == kStatePlay) resume_act();
        }
        if (activity_.isActive() && state == kStateMenu) {
            activity_.setActive(false);
            showNormalGameLabels();
        }
        return;
    }
    if (isColorMode()) {
        EndColorClicked();
        return;
    }
    if (state == kStatePlay) {
        if (isHammerMode()) {
            endHammer();
        } else {
            backLogic();
        }
        return;
    }
    if (state != kStateMenu) return;
    if (hasOwnExitDialog()) {
        PlatformMessage::getInstance()->sendMessage(ExitGame, "");
        return;
    }
    auto* menu = static_cast<MenuState*>(stateMachine_->getState(kStateMenu));
    if (menu && menu->starting) return;
    AlertView* alert = AlertView::create(textForKey("AlertViewStr1"), textForKey("AlertViewStr2"),
                                         textForKey("AlertViewStr4"), textForKey("AlertViewStr3"), this,
                                         [](Ref*) { PlatformMessage::getInstance()->sendMessage(ExitGame, ""); },
                                         [](Ref*) {});
    if (alert) addChild(alert, 100, AlertView::kTag);
}

void MainLayer::onKeyMenuClicked() {
    engine::log("MainLayer::keyMenuClicked");
    if (flags_.isPopupShown()) return;
    if (Director::getInstance()->getRunningScene() != getParent()) return;
    // The options open from the menu too, as the menu's own options button opens them.
    const int state = getCurStateId();
    if (state == kStateMenu) {
        auto* menu = static_cast<MenuState*>(stateMachine_->getState(kStateMenu));
        if (!menu || menu->starting) return;
        dialogs_.setOptionsFromMenu(true);
        showOptionPanel();
        return;
    }
    if (state != kStatePlay) return;
    dialogs_.setOptionsFromMenu(false);
    showOptionPanel();
}

void MainLayer::backLogic() {
    saveGame();
    resetGame();
    backToMainMenu();
    changeState(kStateMenu);
}

void MainLayer::backToMainMenu() {
    removeChildByTag(kCloudTag);
    showHighScore(true);
    setIndicatorOnTop(true);
    endHammer();
    if (Node* menu = getChildByTag(kPropMenuTag)) menu->setVisible(false);
    BeginCP(false);
    if (activity_.isActive()) {
        removeBridge();
        stopActClock();
        HostBridge::trackEvent("溶洞试炼返回游戏主界面");
    }
    activity_.setActive(false);
    showNormalGameLabels();
    showIndicator(true);
    setSkin();
    stopBonus(false);
}

void MainLayer::showNormalGameLabels() {
    if (auto* label = hud_.stageLabel()) label->setVisible(true);
    if (auto* label = hud_.hiScoreLabel()) label->setVisible(true);
    if (auto* label = hud_.targetLabel()) label->setVisible(true);
    if (auto* label = hud_.actModeLabel()) label->setVisible(false);
}

void MainLayer::BeginCP(bool on) {
    if (!on) {
        engine::log("cp_stop_ShowInterstitial");
        unschedule("handleCP");
        return;
    }
    if (getCurStateId() != kStatePlay) return;
    engine::log("cp_start_ShowInterstitial");
    unschedule("handleCP");
    schedule([this](float) { handleCP(); }, 60.0f, "handleCP");
}

void MainLayer::handleCP() {
    if (getCurStateId() != kStatePlay) return;
    engine::log("cp_ShowInterstitial");
    PlatformMessage::getInstance()->sendMessage(ShowInterstitial, "");
    BeginCP(true);
}

void MainLayer::applyRemoteConfiguration() {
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

void MainLayer::onVideoCompleted() {
    if (ResultState* result = ResultState::getResultState()) result->completeVideo();
}
