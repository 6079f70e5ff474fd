// The main menu's entry, buttons, countdown and exit.
#include "game/flow/MenuState.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/board/Block.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/flow/GameStates.h"
#include "game/flow/GameTrace.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/online/ConfigManager.h"
#include "game/online/GameConfig.h"
#include "game/online/Lottery.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/AlertView.h"

using namespace engine;

// Runs the main menu as a state of the play layer: entering builds and retains the buttons, the
// per-frame update refreshes them and runs the timers, and leaving takes them down. A tap that
// begins or resumes a game doesn't switch state itself; it fades the menu and sets `starting` and
// `newGame`, and the update acts on them when `startDelay` has run out. Taps are held back by
// `starting`, a shown popup and two short locks, `coolDown` and `bottomLock`. The three globals
// here outlive a single menu visit.
bool isGetNetDate = true;
float netDateDelay = 0.5f;
// True until a task row of type 2 that isn't at COMPLETE 2 has been seen. Entering the menu
// doesn't set it again, so that report to the progression is made once, not once a visit.
bool reloadFlag = true;

void resetMenuProcessFlags() {
    isGetNetDate = true;
    netDateDelay = 0.5f;
    reloadFlag = true;
}

MenuState* MenuState::create() { return createAutoreleased<MenuState>(); }

// Covers a state destroyed without onExit; after onExit the fields are already null and this does
// nothing.
MenuState::~MenuState() { releaseNodes(); }

// The returned item carries an extra retain that releaseNodes gives back, so store it in a field
// listed there. The callback holds a bare `this`: the item must not be tapped after the state is
// gone.
MenuItem* MenuState::makeButton(const std::string& picture, const Vec2& at, void (MenuState::*action)(Ref*)) {
    const std::string path = ResourcePath::makeImagePath(picture);
    MenuItem* item = MenuItemImage::create(path, path, [this, action](Ref* sender) { (this->*action)(sender); });
    if (!item) {
        // A missing picture still leaves a (blank) working button in place.
        item = MenuItemSprite::create(Sprite::create(), Sprite::create(),
                                      [this, action](Ref* sender) { (this->*action)(sender); });
    }
    item->setPosition(at);
    item->retain();
    return item;
}

void MenuState::onEnter() {
    MainLayer* layer = owner;
    // Makes the first onUpdate query the task rows even if no lottery statement has finished.
    refreshTasks = true;
    bottomLock = false;
    bottomLockTime = 0;
    coolDown = false;
    isGetNetDate = true;
    netDateDelay = 0.5f;
    layer->progression().createDailyLoginRecorder();
    // The menu starts outside the activity mode, so the isActive() checks in startNewGame and
    // onExit are true only if the mode was switched on during this visit.
    layer->activity().setActive(false);
    PlatformMessage::getInstance()->sendMessage(MenuEnter, "");
    SoundManager::sharedManager()->playSound(0);
    starting = false;
    newGame = false;
    // As long as the 1 s fade in hideSprites, so the game takes over when the menu has faded out.
    startDelay = 1.0f;
    layer->hud().hideScoreBoard();
    layer->hud().addTitle();
    layer->hud().showTitle();
    if (layer->hud().backgroundGlow()) layer->hud().backgroundGlow()->setVisible(true);

    // Gives back whatever an earlier entry still holds before the fields are overwritten;
    // otherwise those references would be lost.
    releaseNodes();
    const Size& scale = Block::s_scale;
    startItem = makeButton("menu_start.png", Vec2(320, 444), &MenuState::onMenuStart);
    actModeItem = makeButton("menu_tone.png", Vec2(320, 334), &MenuState::onMenuTone);
    signInItem = makeButton("attendance/menu_qiandao.png", Vec2(90, 444), &MenuState::onMenuQianDao);
    signInItem->setScale(scale.width, scale.height);
    activityItem = makeButton("icon_iphone.png", Vec2(246, 94), &MenuState::onMenuiphone);
    // Hidden until onUpdate has read the activity's configuration.
    activityItem->setVisible(false);
    announceItem = makeButton(stringFormat("bottom_%d.png", 4), Vec2(384, 100), &MenuState::onMenuBottom);
    // Tags 34 and 35 are how onMenuBottom, the shared handler, tells this button from the settings
    // button.
    announceItem->setTag(34);
    announceItem->setScale(scale.width, scale.height);
    announceItem->setVisible(HostBridge::showsWeb());
    settingsItem = makeButton(stringFormat("bottom_%d.png", 5), Vec2(544, 100), &MenuState::onMenuBottom);
    settingsItem->setTag(35);
    settingsItem->setScale(scale.width, scale.height);
    customPhoneItem = makeButton("custom_samsung.png", Vec2(90, 224), &MenuState::onClickSamSung);
    customPhoneItem->setTag(kCustomPhoneTag);
    customPhoneItem->setVisible(false);
    menuAnimations::animationScale(0.8f, customPhoneItem);

    mainMenu = Menu::create();
    mainMenu->retain();
    mainMenu->setPosition(0, 0);
    // Opacity has to cascade through the menu and each item, or the FadeOut that hideSprites runs
    // on the menu would leave the pictures visible.
    mainMenu->setCascadeOpacityEnabled(true);
    for (MenuItem* item : {startItem, actModeItem, signInItem, activityItem, announceItem, settingsItem, customPhoneItem}) {
        item->setCascadeOpacityEnabled(true);
        mainMenu->addChild(item);
    }
    layer->addChild(mainMenu, 1, kMainMenuTag);

    // The task button with its shine and red dot.
    // Beside the start button, opposite the sign-in book: clear of the moon and of the
    // screen's edge. On the layer below the dimming (z 100) of the dialogs.
    taskItem = makeButton("img_active.png", Vec2(550, 444), &MenuState::onActiveMenu);
    taskItem->setCascadeOpacityEnabled(true);
    taskMenu = Menu::create();
    taskMenu->retain();
    taskMenu->setPosition(0, 0);
    taskMenu->setCascadeOpacityEnabled(true);
    taskMenu->addChild(taskItem);
    layer->addChild(taskMenu, 6);
    // Sets the button's first visibility from the rows known now; onUpdate repeats the query on
    // its first frame and after each finished statement.
    const size_t rows = Lottery::getInstance()->getActiveData(0, true).size();
    engine::log("lt.size ============= %d", static_cast<int>(rows));
    taskItem->setVisible(rows > 0);
    const Size taskSize = taskItem->getContentSize();
    const float shineY = 0.5f * taskSize.height + 1.8f;
    taskShine = Sprite::create(ResourcePath::makeImagePath("effect_act_shine.png"));
    if (taskShine) {
        taskShine->retain();
        // The shine sweeps across and rests hidden: the button no longer hangs off the
        // screen's edge, where its resting place used to be out of sight.
        taskShine->setPosition(taskSize.width - 28, shineY);
        // One cycle takes 4.6 s: 0.6 s of sweep, then 4 s hidden. On a button 200 wide the shine
        // moves from x = 172 to x = 28 and is put back at 172 while out of sight.
        taskShine->runAction(RepeatForever::create(Sequence::create(
            Show::create(), MoveTo::create(0.6f, Vec2(28, shineY)), Hide::create(),
            Place::create(Vec2(taskSize.width - 28, shineY)), DelayTime::create(4.0f), nullptr)));
        taskItem->addChild(taskShine);
    }
    taskDot = Sprite::create(ResourcePath::makeImagePath("reddot.png"));
    if (taskDot) {
        taskDot->retain();
        taskDot->setPosition(2, taskSize.height - 5);
        menuAnimations::animationScale(0.7f, taskDot);
        taskItem->addChild(taskDot);
    }

    // The two big buttons pop in.
    startItem->setScale(0.01f);
    // Both start almost invisible; MenuScaleTo later sets the full size in one step, after 0.4 s
    // for the start button and 0.5 s for this one.
    actModeItem->setScale(0.01f);
    MenuItem* start = startItem;
    MenuItem* tone = actModeItem;
    startItem->runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this, start] { MenuScaleTo(start); }),
                                          nullptr));
    actModeItem->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this, tone] { MenuScaleTo(tone); }),
                                            nullptr));
    layer->dialogHost().optionPanel().disableOptionButton();

    if (Lottery::getInstance()->getSkin() == 1) {
        layer->hud().setSkin();
        for (MenuItem* item : {startItem, actModeItem}) {
            // The skin is a child laid over the button, so it moves, scales and fades with it. It
            // starts transparent and fades in after 2 s, once the buttons have popped in; without
            // the picture the plain button stays.
            Sprite* skin = Sprite::create(ResourcePath::makeImagePath(stringFormat("skins/%d/skin_button.png", 1)));
            if (!skin) continue;
            const Size size = item->getContentSize();
            skin->setOpacity(0);
            skin->setAnchorPoint(Vec2(0.5f, 0.5f));
            skin->setPosition(size.width * 0.5f, size.height * 0.5f - 2);
            skin->runAction(Sequence::create(DelayTime::create(2.0f), FadeIn::create(1.0f), nullptr));
            item->addChild(skin);
        }
    }
    PlatformMessage::getInstance()->sendMessage(ButtonClick, "hideTuiBa");
    if (GameConfig::GetInstance()->hasChannel("xiaomi")) HostBridge::setBannerOffset(150);
    GameTrace::menu();
}

void MenuState::onUpdate(float dt) {
    MainLayer* layer = owner;
    if (bottomLock) {
        bottomLockTime += dt;
        // The tolerance lets a sum of frame times that lands a rounding error short of 1.5 s still
        // count as elapsed.
        if (bottomLockTime >= 1.5f - kTimerEpsilon) {
            bottomLock = false;
            bottomLockTime = 0;
        }
    }
    Lottery* lottery = Lottery::getInstance();
    // Both triggers are cleared at the end of the block, so the rows are queried once per trigger
    // and not every frame.
    if (lottery->statementSucceeded || refreshTasks) {
        std::vector<lotteryItem> rows = lottery->getActiveData(0, true);
        engine::log("lt.size =============== %d", static_cast<int>(rows.size()));
        if (reloadFlag) {
            for (const lotteryItem& row : rows) {
                if (row.TYPE == 2 && row.COMPLETE != 2) {
                    layer->progression().setActiveTaskReady(2);
                    reloadFlag = false;
                    break;
                }
            }
        }
        if (taskItem) taskItem->setVisible(!rows.empty());
        if (taskDot) taskDot->setVisible(layer->progression().activeTaskHasReward());
        lottery->statementSucceeded = false;
        refreshTasks = false;
    }
    // The stored setting, true by default, is read only when the button and the bridge's flag
    // disagree. The button then takes the flag's value as it stands after the write.
    if (customPhoneItem && customPhoneItem->isVisible() != HostBridge::isCustomPhone()) {
        HostBridge::setCustomPhone(UserDefault::getInstance()->getBoolForKey(keys::kUseSamsungKey, true));
        customPhoneItem->setVisible(HostBridge::isCustomPhone());
    }
    if (starting) {
        startDelay -= dt;
        // From 1.0 s, frames of 0.25 s bring this to zero on the fourth. `starting` stays set
        // here; the next onEnter clears it.
        if (startDelay <= kTimerEpsilon) {
            if (newGame) {
                layer->changeState(kStateStage);
            } else {
                // The reset comes first because the save is loaded over a clean board; after
                // loadGame it would wipe what was just read.
                layer->stageFlow().resetGame();
                layer->gameSaver().loadGame();
                layer->gameSaver().resumeGame();
            }
            layer->progression().setIndicatorOnTop(false);
        }
        // With a game on its way, the network time request and the activity button are left alone.
        return;
    }
    // At most one request per menu visit: with frames of 0.2 s the delay goes 0.3, 0.1, -0.1, and
    // the third frame asks, but only if no network month is known yet. Below zero this block no
    // longer runs.
    if (isGetNetDate && netDateDelay > 0) {
        netDateDelay -= dt;
        if (netDateDelay < 0 && HostBridge::netMonth() == 0) {
            HostBridge::getNetTime();
            isGetNetDate = false;
        }
    }
    // Checked every frame, so a configuration that arrives late still takes effect. Type 1 always
    // shows the button, type 0 shows it until the player has joined, and another type leaves it as
    // it was.
    if (activityItem) {
        ConfigManager* config = ConfigManager::GetInstance();
        if (!config->isActIphone) {
            activityItem->setVisible(false);
        } else if (config->actType == 1) {
            activityItem->setVisible(true);
        } else if (config->actType == 0) {
            activityItem->setVisible(!UserDefault::getInstance()->getBoolForKey(keys::kActIphoneJoined, false));
        }
    }
}

void MenuState::onExit() {
    MainLayer* layer = owner;
    if (mainMenu) mainMenu->removeFromParentAndCleanup(false);
    // Cleanup stops the endless actions of the shine and the dot along with the menu.
    if (taskMenu) taskMenu->removeFromParentAndCleanup(true);
    if (layer->activity().isActive()) layer->progression().showIndicator(false);
    if (layer->hud().backgroundGlow()) layer->hud().backgroundGlow()->setVisible(false);
    layer->hud().removeTitle();
    layer->hud().showScoreBoard(layer->activity().isActive());
    engine::log("-------------menustate banner-----");
    PlatformMessage::getInstance()->sendMessage(MenuLeave, "");
    // Comes last: the menus must be off the layer before the state's own references go.
    releaseNodes();
}

// Works on the addresses of the fields so that each can be set to null after its release, which
// makes repeated calls harmless. A new retained node field must be added to this list, or it
// leaks.
void MenuState::releaseNodes() {
    for (Node** node : {reinterpret_cast<Node**>(&startItem), reinterpret_cast<Node**>(&actModeItem),
                        reinterpret_cast<Node**>(&signInItem), reinterpret_cast<Node**>(&activityItem),
                        reinterpret_cast<Node**>(&announceItem), reinterpret_cast<Node**>(&settingsItem),
                        reinterpret_cast<Node**>(&customPhoneItem), reinterpret_cast<Node**>(&taskItem),
                        reinterpret_cast<Node**>(&taskShine), reinterpret_cast<Node**>(&taskDot),
                        reinterpret_cast<Node**>(&mainMenu), reinterpret_cast<Node**>(&taskMenu)}) {
        if (*node) {
            (*node)->release();
            *node = nullptr;
        }
    }
}

// Without a save the new game starts at once. With one, the alert decides: its OK callback starts
// afresh and its cancel callback resumes the save, so neither simply closes the question.
void MenuState::onMenuStart(Ref*) {
    MainLayer* layer = owner;
    if (starting || layer->flags().isPopupShown() || coolDown) return;
    SoundManager::sharedManager()->playSound(8);
    if (!layer->gameSaver().savedGameExists()) {
        startNewGame();
        return;
    }
    AlertView* alert = AlertView::create(textForKey("AlertViewStr5"), textForKey("AlertViewStr6"),
                                         textForKey("AlertViewStr7"), textForKey("AlertViewStr8"), this,
                                         [this](Ref* sender) { onPopupOkClicked(sender); },
                                         [this](Ref* sender) { onPopupCancleClicked(sender); });
    if (alert) layer->addChild(alert, 100, AlertView::kTag);
}

// Prepares a fresh run and leaves the state change to onUpdate. It also serves the activity mode,
// whose runs skip the blink, keep the saved bonus game and clear two more use counts.
void MenuState::startNewGame() {
    MainLayer* layer = owner;
    if (starting) return;
    // The mark is cleared in memory and in the settings, and flushed at once so that it doesn't
    // return after a sudden exit.
    if (layer->progress().isOldClearScore()) {
        layer->progress().setOldClearScore(false);
        UserDefault::getInstance()->setBoolForKey(keys::kOldClearScore, false);
        UserDefault::getInstance()->flush();
    }
    if (!layer->activity().isActive() && startItem) startItem->runAction(Blink::create(0.8f, 10));
    hideSprites();
    layer->propController().shuffle().useRefreshItem(false);
    if (!layer->activity().isActive()) layer->gameSaver().removeSavedBonusGame();
    layer->flags().setResumed(false);
    layer->stageFlow().resetGame();
    layer->gameSaver().removeSavedGame();
    // Each count is set to zero and then saved by its own call; without the save the stored count
    // would still be the last run's. Added time and activity lives are cleared only for an
    // activity run, the three below for every run.
    if (layer->activity().isActive()) {
        layer->props().setUsedCount(PropUse::AddTime, 0);
        layer->propController().shop().saveAddTimeUsedCount();
        layer->props().setUsedCount(PropUse::ActLife, 0);
        layer->propController().shop().saveActLifeUsedCount();
    }
    layer->props().setUsedCount(PropUse::Hammer, 0);
    layer->propController().shop().saveHammerUsedCount();
    layer->props().setUsedCount(PropUse::Shuffle, 0);
    layer->propController().shop().saveShuffleUsedCount();
    layer->props().setUsedCount(PropUse::SelectColor, 0);
    layer->propController().shop().SaveSelectColorCount();
    // From the next frame onUpdate counts `startDelay` down and then changes to kStateStage.
    starting = true;
    newGame = true;
}

void MenuState::onPopupOkClicked(Ref*) { startNewGame(); }

// This is the resume path: the save and the use counts stay untouched, and `newGame` = false makes
// onUpdate load the save after the delay.
void MenuState::onPopupCancleClicked(Ref*) {
    engine::log("MainLayer::MenuState::onMenuResume");
    SoundManager::sharedManager()->playSound(8);
    hideSprites();
    newGame = false;
    starting = true;
}

// Shared by new and resumed games. It only starts the fades; the nodes stay on the layer until
// onExit removes them.
void MenuState::hideSprites() {
    MainLayer* layer = owner;
    // The stage intro opens on the play backdrop: it is decoded while the menu fades out,
    // not by the intro's first frame, and not while the menu only waits for a tap.
    if (!layer->activity().isActive()) TextureCache::getInstance()->prefetch({"Images/bg_classic.png"});
    layer->hud().hideTitle();
    layer->stageFlow().goToGamePlay();
    if (mainMenu) mainMenu->runAction(FadeOut::create(1.0f));
    // The task menu hangs on the layer by itself, so it needs its own fade.
    if (taskMenu) taskMenu->runAction(FadeOut::create(1.0f));
}

void MenuState::onMenuTone(Ref* sender) {
    if (starting || owner->flags().isPopupShown() || coolDown) return;
    startMenuItem(sender);
}

void MenuState::startMenuItem(Ref*) { owner->activityMode().intro().openActivityIntro(); }

void MenuState::onMenuQianDao(Ref*) {
    MainLayer* layer = owner;
    if (layer->flags().isPopupShown() || starting) return;
    layer->progression().showAttendanceBook();
}

void MenuState::onMenuiphone(Ref*) {
    if (owner->flags().isPopupShown() || starting || coolDown) return;
    runCd();
    engine::log("call string show(string) succeed");
    showLotteryDialog(ConfigManager::GetInstance()->actType);
}

void MenuState::showLotteryDialog(int type) { owner->onlineEvents().dialogs().showLotteryDialog(type); }

void MenuState::onActiveMenu(Ref*) {
    MainLayer* layer = owner;
    if (starting || coolDown) return;
    // Set before the popup check, so a tap made while a popup is shown also starts the one-second
    // pause.
    coolDown = true;
    runCd();
    if (layer->flags().isPopupShown()) return;
    HostBridge::trackEvent("点击今日任务按钮");
    layer->progression().superWithActive();
}

void MenuState::onMenuBottom(Ref* sender) {
    MainLayer* layer = owner;
    if (layer->flags().isPopupShown() || starting || bottomLock) return;
    // Locked before the `coolDown` check: a tap during another button's pause opens nothing but
    // still locks the bottom buttons for 1.5 s. The lock runs out in onUpdate, `coolDown` through
    // runCd.
    bottomLock = true;
    bottomLockTime = 0;
    if (coolDown) return;
    coolDown = true;
    runCd();
    auto* item = dynamic_cast<Node*>(sender);
    // A sender that isn't a node gets tag 0, which matches neither button.
    const int tag = item ? item->getTag() : 0;
    if (tag == 34) {
        onBox(sender);
    } else if (tag == 35) {
        onAbout(sender);
    }
}

void MenuState::onBox(Ref*) {
    if (owner->flags().isPopupShown()) return;
    PlatformMessage::getInstance()->sendMessage(ButtonClick, "showAnnouncent2");
}

void MenuState::onAbout(Ref*) {
    MainLayer* layer = owner;
    if (layer->flags().isPopupShown()) return;
    // Set before the panel opens, so the mark is already there while the panel is being shown.
    layer->dialogs().setOptionsFromMenu(true);
    layer->dialogHost().optionPanel().showOptionPanel();
    HostBridge::trackEvent("点击主界面设置按钮");
}

void MenuState::onClickSamSung(Ref*) {}

// Only ends the pause; the caller sets `coolDown`. The wait runs on the layer, not on a button, so
// taking the menu down doesn't cancel it, and the state must still exist when it fires a second
// later.
void MenuState::runCd() {
    owner->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { cdEndle(); }), nullptr));
}

void MenuState::cdEndle() { coolDown = false; }

// Sets the board's scale directly, without an animation; `node` must not be null.
void MenuState::MenuScaleTo(Node* node) { node->setScale(Block::s_scale.width, Block::s_scale.height); }

void MenuState::SetIconPos3() {
    // The same place onEnter gives the button; change both together.
    if (activityItem) activityItem->setPosition(246, 94);
}
