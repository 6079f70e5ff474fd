// The options panel: sound and removal-mode switches, help, about, back to the main menu
// and, on the menu, the legal pages.
#include "game/ui/OptionPanel.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/DialogHost.h"
#include "game/ui/DialogState.h"
#include "game/ui/HelpLayer.h"
#include "game/ui/Panels.h"
#include "game/ui/PlayFlags.h"
#include "game/ui/Popup.h"

using namespace engine;

namespace {
// Builds the options panel as a child of the play layer, answers its buttons and takes it down
// again. The class itself keeps no node: panel, tick, label, badge and about page are held in
// DialogState, and what the rest of the game must know goes out through DialogEvents. Opening lays
// the dimming layer, builds the panel and slides it in, with showOptionPanelDone as the last step
// of the slide. Presses in the panel and the about page arrive at onOptionButtonClicked, which
// tells them apart by tag. closeOptionPanel ends the visit and frees the popup flag that blocks a
// second opening.
constexpr int kOptionButtonTag = 3;
// Shares one number range with the other tags switched on in onOptionButtonClicked: 1 to 4 for the
// column, 5 for close, 6 for sound, 101 to 104 for the legal row. A new button needs a number
// outside these.
constexpr int kAboutCloseTag = 7;
// In the panel's own units, before panelScale() is applied. Children are placed against it, so
// half the width, 220, is the centre line.
const Size kPanelSize(440, 706);

// A text of the string table; the key itself when the table lacks it (or there is no
// table at all), so a gap shows.
std::string tableText(const char* key) { return textForKey(key); }

}  // namespace

OptionPanel::OptionPanel(Node& layer, PlayFlags& flags, DialogState& state, Popup& popup, const DialogEvents& events)
    : layer_(layer), flags_(flags), state_(state), popup_(popup), events_(events) {}

void OptionPanel::enableOptionButton() {
    // Taking the old button away first lets this be called repeatedly without stacking buttons.
    // The tag is on the menu, not on the item, so one removal takes both.
    layer_.removeChildByTag(kOptionButtonTag);
    MenuItemSprite* item = panels::imageButton("option_button.png", [this](Ref* s) { onPressedOptionButton(s); });
    item->setScale(1.3f);
    Menu* menu = Menu::create();
    menu->addChild(item);
    menu->setPosition(40, 916);
    layer_.addChild(menu, 0, kOptionButtonTag);
}

void OptionPanel::disableOptionButton() { layer_.removeChildByTag(kOptionButtonTag); }

void OptionPanel::onPressedOptionButton(Ref*) {
    // The press is dropped while the board is held or settling or a dialog is up, so the panel
    // cannot open over a board in motion.
    if (events_.boardHeld() || flags_.isPopupShown() || flags_.isBoardBusy()) return;
    // Must be set before the panel opens: showOptionPanelDone reads it to decide whether to ask
    // for the interstitial.
    state_.setOptionsFromMenu(false);
    showOptionPanel();
}

void OptionPanel::showOptionPanel() {
    // Has to come before showPopup, which sets this very flag. The flag stays set while a closing
    // panel slides out, so no second panel can be built during that time.
    if (flags_.isPopupShown()) return;
    popup_.showPopup(true, false);
    if (state_.isOptionsOpen()) return;
    state_.setOptionsOpen(true);
    events_.optionsOpened();

    const bool onMenu = events_.onMainMenu();
    const Size& size = kPanelSize;
    Scale9Sprite* panel = panels::panel(size);
    const Size scale = events_.panelScale();
    panel->setScale(scale.width, scale.height);
    state_.setOptionPanel(panel);
    layer_.addChild(panel, 101);
    Scale9Sprite* bar = panels::titleBar(Size(290, 52), "option_title.png");
    bar->setPosition(220, 700);
    panel->addChild(bar);
    Sprite* effect = panels::image("bg_effect1.png");
    effect->setPosition(260, 360);
    panel->addChild(effect, -1);
    Sprite* sfx = panels::image("option_sfx.png");
    sfx->setPosition(size.width / 2, size.height - 96);
    panel->addChild(sfx);

    // The four main buttons.
    auto clicked = [this](Ref* s) { onOptionButtonClicked(s); };
    const char* texts[4] = {"text_mainpage.png", "text_xiaotishi_yellow.png", "text_about.png", "text_clear_mode.png"};
    Menu* buttons = Menu::create();
    MenuItemSprite* modeItem = nullptr;
    for (int i = 0; i < 4; ++i) {
        MenuItemSprite* item = panels::pictureButton("bg_button1.png", texts[i], clicked);
        // Tags 1 to 4 follow the order of the pictures and must match the cases in
        // onOptionButtonClicked: i = 0 is the main menu, 1 help, 2 about, 3 the removal mode.
        item->setTag(i + 1);
        if (i == 3) {
            modeItem = item;
            // The mode's text sits left of centre to leave room for the badge.
            const Size b = item->getContentSize();
            // The picture lies two levels down, inside the item's direct children. This has to run
            // before updateModeSwitch adds the badge, or the number on the badge would be moved
            // and shrunk as well.
            for (Node* holder : item->getChildren()) {
                for (Node* child : holder->getChildren()) {
                    child->setPositionX(b.width * 0.4f);
                    child->setScale(0.9f);
                }
            }
        }
        // On the main menu the main-menu button is hidden but keeps its place in the column.
        if (i == 0 && onMenu) item->setVisible(false);
        buttons->addChild(item);
    }
    buttons->alignItemsVerticallyWithPadding(14);
    // With a height of 706 the column is centred at 425 on the main menu and at 349 in play; the
    // higher place leaves room for the legal row.
    buttons->setPosition(size.width / 2, onMenu ? size.height / 2 + 72 : size.height / 2 - 4);
    panel->addChild(buttons);

    Menu* corner = Menu::create();
    // The items below are placed relative to this point, (410, 690). The sound box at (-170, -80)
    // therefore lands at (240, 610), level with the sound picture at 706 - 96 = 610.
    corner->setPosition(size.width - 30, size.height - 16);
    MenuItemSprite* close = panels::imageButton("quit_button.png", clicked);
    close->setTag(5);
    close->setPosition(3, 0);
    corner->addChild(close);
    MenuItemSprite* sound = panels::imageButton("sound_box.png", clicked);
    sound->setTag(6);
    sound->setScale(1.4f);
    sound->setPosition(-170, -80);
    corner->addChild(sound);
    panel->addChild(corner);

    // The lucky-star balance.
    const bool huawei = events_.hasChannel("huawei");
    // In play the support line below is the only neighbour: the balance stands clear of it.
    const float raise = onMenu ? (huawei ? 20.0f : 50.0f) : 18.0f;
    Sprite* star = panels::image("lucky_star.png");
    star->setScale(0.7f);
    star->setPosition(size.width / 2 - 50, 76 + raise);
    panel->addChild(star);
    auto* balance = LabelBMFont::create(stringFormat("×%d", events_.luckyStars()),
                                        ResourcePath::makeFntPath("wol.fnt"));
    balance->setScale(1.5f);
    // Anchored at its left edge, so a longer number grows to the right and does not run into the
    // star.
    balance->setAnchorPoint(Vec2(0, 0.5f));
    balance->setPosition(size.width / 2 - 16, 72 + raise);
    panel->addChild(balance);

    // The desktop host has no store page and no legal pages to open (a phone host opens its
    // store's): the legal row is left out there and the support line points at the help
    // that comes with the program.
    const bool desktop = events_.hostChannel && events_.hostChannel() == "desktop";
    if (onMenu && !desktop) {
        // The legal row stands above the balance: y is the height the balance label stands at.
        const float y = balance->getPositionY();
        Menu* legal = Menu::create();
        legal->setPosition(0, 0);
        // `ax` picks the edge that `px` refers to: 0 for the left one, 1 for the right one. With
        // px at 20 units either side of the centre, two buttons of a row keep a 40-unit gap
        // whatever their width.
        auto add = [&](const char* picture, int tag, float ax, float px, float py) {
            MenuItemSprite* item = panels::pictureButton("bg_button1.png", picture, clicked);
            item->setTag(tag);
            item->setScale(0.6f);
            item->setAnchorPoint(Vec2(ax, 0.5f));
            item->setPosition(px, py);
            legal->addChild(item);
        };
        legal->setName("legal");
        // Four buttons need two rows. Here the label stands at 72 + 20 = 92, which puts the rows
        // at 227 and 157; the single row of the other branch stands at 122 + 75 = 197.
        if (huawei) {
            add("terms/btn_ysxy.png", 101, 0, size.width / 2 + 20, y + 135);
            add("terms/btn_fwtk.png", 102, 1, size.width / 2 - 20, y + 135);
            add("terms/btn_grsj.png", 103, 1, size.width / 2 - 20, y + 65);
            add("terms/btn_sfxx.png", 104, 0, size.width / 2 + 20, y + 65);
        } else {
            add("terms/btn_ysxy.png", 101, 0, size.width / 2 + 20, y + 75);
            add("terms/btn_fwtk.png", 102, 1, size.width / 2 - 20, y + 75);
        }
        panel->addChild(legal);
    }
    if (!events_.hasChannel("xiaomi")) {
        // No invented contact data: players are pointed at the store page they installed from.
        auto* service = LabelBMFont::create(tableText(desktop ? "ServiceLineDesktop" : "ServiceLine"),
                                            ResourcePath::makeFntPath("bs.fnt"));
        service->setName("support");
        // Leaves 20 units free on either side: the text is drawn at 0.8, or smaller if it would be
        // wider than 400.
        panels::fitWidth(service, size.width - 40, 0.8f);
        service->setAnchorPoint(Vec2(0.5f, 0));
        service->setPosition(size.width / 2, 30);
        panel->addChild(service);
    }
    // The two updates below look at the tick, label and badge held in the state, so those of an
    // earlier panel must be out of it by now. A leftover tick would keep the new sound box from
    // getting one, and a leftover badge or label would be removed a second time.
    state_.forgetSwitches();
    if (modeItem) updateModeSwitch(modeItem);
    updateSoundSwitch(sound);

    // Starts at x = 1080, runs past the resting place to 305, back to 328 and settles at 320, 0.45
    // s in all. The buttons already answer during the slide; closing then stops the actions, and
    // showOptionPanelDone does not run for that visit.
    panel->setPosition(size.width + 640, 480);
    panel->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(305, 480)), MoveTo::create(0.1f, Vec2(328, 480)),
                                      MoveTo::create(0.05f, Vec2(320, 480)),
                                      CallFunc::create([this] { showOptionPanelDone(); }), nullptr));
}

void OptionPanel::showOptionPanelDone() {
    if (!state_.isOptionsFromMenu()) PlatformMessage::getInstance()->sendMessage(ShowInterstitial, "");
    events_.optionsShown();
}

void OptionPanel::onOptionButtonClicked(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    if (Node* panel = state_.optionPanel()) panel->setVisible(true);
    const int tag = item->getTag();
    // Help, the about page and the mode notice all set this flag while they are up, and the
    // options buttons underneath stay quiet. The about page's own close button is the exception,
    // since it is what clears the flag.
    if (state_.isNoticeShown() && tag != kAboutCloseTag) return;
    SoundManager::sharedManager()->playSound(8);
    switch (tag) {
        case 1:
            // This way out skips the slide and reports mainMenuChosen instead of optionsClosed.
            state_.setOptionsOpen(false);
            events_.mainMenuChosen();
            closeOptionPanel();
            break;
        case 2:
            HostBridge::trackEvent("点击小帮手按钮");
            // Order 300 puts the page above the panel at 101. The callback clears the notice flag;
            // without it the options buttons would stay dead after the page is left.
            layer_.addChild(HelpLayer::create(events_.panelScale(), [this] { state_.setNoticeShown(false); }), 300);
            state_.setNoticeShown(true);
            break;
        case 3:
            state_.setNoticeShown(true);
            if (Node* panel = state_.optionPanel()) panel->setVisible(false);
            showAbout();
            break;
        case 4:
            // The second dimming layer goes over the panel and leaves the popup flag alone;
            // AlertOkClicked takes it away together with the notice.
            popup_.showPopup(true, true);
            // The badge, the tracked event and the notice below all read the mode back from the
            // flags, so this callback must have changed it by the time it returns.
            events_.touchModeChosen(!flags_.isTouchMode());
            updateModeSwitch(item);
            HostBridge::trackEvent("消除模式", flags_.isTouchMode() ? "点1下" : "点2下");
            popup_.showAlert("", textForKey(flags_.isTouchMode() ? "MainLayerStr19" : "MainLayerStr20"));
            break;
        case 5:
            state_.setOptionsOpen(false);
            if (Node* panel = state_.optionPanel()) {
                // Stops a slide-in that is still running, which would otherwise pull against the
                // slide-out. The dimming layer and the popup flag stay until closeOptionPanel runs
                // at the end, while optionsClosed below is reported at the start.
                panel->stopAllActions();
                panel->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(-640, 480)),
                                                  CallFunc::create([this] { closeOptionPanel(); }), nullptr));
            } else {
                closeOptionPanel();
            }
            events_.optionsClosed();
            break;
        case 6:
            SoundManager::sharedManager()->setIsSoundOn(!SoundManager::sharedManager()->getIsSoundOn());
            updateSoundSwitch(item);
            break;
        case kAboutCloseTag:
            if (Node* about = state_.takeAboutPanel()) {
                about->setVisible(false);
                about->runAction(RemoveSelf::create());  // next frame, outside its own menu
            }
            if (Node* panel = state_.optionPanel()) panel->setVisible(true);
            state_.setNoticeShown(false);
            break;
        case 101:
        case 102:
        case 103:
        case 104:
            // Relies on four consecutive message values in the order of the tags: tag 103 sends
            // OptionButton1 + 2.
            PlatformMessage::getInstance()->sendMessage(OptionButton1 + (tag - 101), "");
            break;
        default:
            break;
    }
}

void OptionPanel::closeOptionPanel() {
    // The switches go with the panel.
    if (Node* panel = state_.takeOptionPanel()) {
        panel->setVisible(false);
        panel->stopAllActions();
        panel->runAction(RemoveSelf::create());  // next frame, outside its own menu
    }
    // Runs even when there was no panel to take, so the dimming layer and the popup flag are
    // cleared in either case.
    popup_.showPopup(false, false);
}

// Used both to dress a new panel and after a toggle. The label is rebuilt on each call, whereas
// the tick is made only when sound is on and none exists, so its pop-in is not replayed by a mere
// refresh.
void OptionPanel::updateSoundSwitch(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    if (Node* label = state_.soundStateLabel()) label->removeFromParentAndCleanup(true);
    const Size size = item->getContentSize();
    const bool on = SoundManager::sharedManager()->getIsSoundOn();
    if (on) {
        if (!state_.soundTick()) {
            Sprite* tick = panels::image("daily_mark.png");
            tick->setPosition(size.width / 2, size.height / 2);
            tick->setScale(0);
            tick->runAction(Sequence::create(ScaleTo::create(0.15f, 0.8f), ScaleTo::create(0.15f, 0.3f),
                                             ScaleTo::create(0.1f, 0.5f), nullptr));
            item->addChild(tick);
            state_.setSoundTick(tick);
        }
    } else if (Node* tick = state_.soundTick()) {
        // Forgotten at once: a tick drawn this frame lives on until the frame ends.
        tick->removeFromParentAndCleanup(true);
        state_.setSoundTick(nullptr);
    }
    auto* label = LabelBMFont::create(textForKey(on ? "MainLayerStr16" : "MainLayerStr17"),
                                      ResourcePath::makeFntPath("db.fnt"));
    label->setPosition(60, size.height / 2);
    // The sound box is itself scaled by 1.4, so the text ends up at 1.4 / 1.3, about 1.08 times
    // the panel's scale.
    label->setScale(1 / 1.3f);
    item->addChild(label);
    state_.setSoundStateLabel(label);
}

// Replaces the badge rather than editing it, so it can be called for a fresh button or after a
// change. The new badge hangs by its right edge, 8 units inside the button's, and shows the number
// of taps a removal takes.
void OptionPanel::updateModeSwitch(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    if (Node* old = state_.modeBadge()) old->removeFromParentAndCleanup(true);
    const Size size = item->getContentSize();
    Sprite* badge = panels::image("option_button41.png");
    badge->setAnchorPoint(Vec2(1, 0.5f));
    badge->setPosition(size.width - 8, size.height / 2);
    auto* label = LabelBMFont::create(flags_.isTouchMode() ? "1" : "2", ResourcePath::makeFntPath("bs.fnt"));
    label->setPosition(32, 20);
    badge->addChild(label, 0, 1);
    item->addChild(badge);
    state_.setModeBadge(badge);
}

void OptionPanel::showAbout() {
    state_.setNoticeShown(true);
    const Size size(448, 648);
    Scale9Sprite* panel = panels::panel(size);
    const Size scale = events_.panelScale();
    panel->setScale(scale.width, scale.height);
    panel->setPosition(320, 480);
    Scale9Sprite* bar = panels::titleBar(Size(290, 56), "option_title_about.png");
    bar->setPosition(216, 640);
    panel->addChild(bar);
    MenuItemSprite* close = panels::imageButton("quit_button.png", [this](Ref* s) { onOptionButtonClicked(s); });
    // The button goes through the same handler as the options buttons, and this tag gets it past
    // the notice check there.
    close->setTag(kAboutCloseTag);
    close->setPosition(size.width - 18, size.height - 20);
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(close);
    panel->addChild(menu);
    const bool longForm = events_.hasChannel("unipay") || events_.hasChannel("egame");
    std::string statement = "Glimzo\n" + tableText("AboutLine1") + "\n\n" + tableText("AboutLine2") + "\n" +
                            tableText("AboutLine3") + "\n" + tableText("AboutLine4") + "\n\n";
    // Two channels get an extra support paragraph between the statement and the version.
    if (longForm) statement += tableText("ServiceLineTitle") + "\n" + tableText("ServiceLineBody") + "\n\n";
    const std::string version = events_.versionName();
    statement += formatKey("AboutVersion", version.empty() ? "1.0" : version.c_str());
    // Wraps at 380 units, which leaves 34 on either side of the 448-unit panel.
    auto* text = LabelBMFont::create(statement, ResourcePath::makeFntPath("bs.fnt"), 380, TextHAlignment::Center);
    text->setPosition(size.width / 2, size.height / 2);
    panel->addChild(text);
    state_.setAboutPanel(panel);
    layer_.addChild(panel, 102);
}

void OptionPanel::saveVolume() {
    auto* store = UserDefault::getInstance();
    store->setFloatForKey(keys::kVolume, SoundManager::sharedManager()->getVolume());
    // Writes the settings out now instead of leaving the new volume in memory alone.
    store->flush();
}
