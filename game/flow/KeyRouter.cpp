// The keys of the play scene: the back key (Escape) closes the topmost dialog through that
// dialog's own close or cancel action, as its close button would, so every dialog cleans up
// after itself the one way it always does (dialogs are tried from the highest layer down);
// otherwise it leaves play or asks to quit. The menu key opens the options.
#include "game/flow/KeyRouter.h"

#include "engine/Engine.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/online/GameConfig.h"
#include "game/ui/AlertView.h"
#include "game/activity/StartLayer.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/flow/MenuState.h"
#include "game/online/LotteryDialog.h"
#include "game/online/LuckyDraw.h"
#include "game/online/SlotLayer.h"
#include "game/progression/ActiveLayer.h"
#include "game/progression/AttendanceBook.h"
#include "game/progression/DailyLogin.h"
#include "game/progression/LevelIndicator.h"
#include "game/ui/HelpLayer.h"

using namespace engine;

namespace {

// The first enabled button with this tag (or this name) under `root`, depth first.
MenuItem* findItem(Node* root, int tag, const std::string& name = {}) {
    if (!root) return nullptr;
    for (Node* child : root->getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) {
            if (name.empty() ? item->getTag() == tag : item->getName() == name) return item;
        }
        if (MenuItem* found = findItem(child, tag, name)) return found;
    }
    return nullptr;
}

constexpr int kOptionsCloseTag = 5;  // the options panel's close button
constexpr int kAboutCloseTag = 7;    // the about page's close button

}  // namespace

bool KeyRouter::closeTopDialog() {
    // The one-button notice (z 1000) and the help page (z 300) sit over the options.
    if (layer_.dialogs().noticePanel()) {
        layer_.dialogHost().popup().AlertOkClicked(nullptr);
        return true;
    }
    for (Node* child : layer_.getChildren()) {
        if (auto* help = dynamic_cast<HelpLayer*>(child)) {
            if (!help->isRunning()) continue;
            help->onPressedResume(nullptr);
            return true;
        }
    }
    if (Node* levelUp = layer_.getChildByTag(LevelUpAward::kTag)) {  // z 1001
        if (MenuItem* get = findItem(levelUp, 0, "get")) {
            get->activate();
            return true;
        }
    }
    if (Node* about = layer_.dialogs().aboutPanel()) {
        if (MenuItem* close = findItem(about, kAboutCloseTag)) {
            close->activate();
            return true;
        }
    }
    if (Node* options = layer_.dialogs().optionPanel(); options && layer_.dialogs().isOptionsOpen()) {
        if (MenuItem* close = findItem(options, kOptionsCloseTag)) {
            close->activate();
            return true;
        }
    }
    if (auto* book = dynamic_cast<AttendanceBook*>(layer_.getChildByTag(AttendanceBook::kTag))) {  // z 205
        book->onClickClose(nullptr);
        return true;
    }
    if (auto* machine = dynamic_cast<SlotLayer*>(layer_.getChildByTag(SlotLayer::kTag))) {  // z 205
        machine->onslotCancel(nullptr);  // ignored while the reels turn, as its button is
        return true;
    }
    for (Node* child : layer_.getChildren()) {  // z 204, sharing its tag with the daily reward
        if (auto* cards = dynamic_cast<LuckyDraw*>(child)) {
            cards->onClickClose(nullptr);  // ignored while a prize is shown, as its button is
            return true;
        }
    }
    for (Node* child : layer_.getChildren()) {  // z 204 too: the event panel and the daily tasks
        if (auto* lottery = dynamic_cast<LotteryDialog*>(child)) {
            lottery->onClickClose(nullptr);
            return true;
        }
        if (auto* tasks = dynamic_cast<ActiveLayer*>(child)) {
            if (MenuItem* close = tasks->getCloseButton()) {
                close->activate();
                return true;
            }
        }
    }
    if (auto* daily = dynamic_cast<DailyLogin*>(layer_.getChildByTag(DailyLogin::kTag))) {  // z 204
        if (MenuItem* ok = daily->getOkItem()) {
            ok->activate();
            return true;
        }
    }
    if (auto* intro = dynamic_cast<startLayer*>(layer_.getChildByTag(ActivitySession::kPanelTag))) {
        intro->backMenuItem(nullptr);  // the activity intro panel: back to the menu
        return true;
    }
    // The timed mode's result has one way out, its claim (nothing is paid for it).
    if (MenuItem* claim = findItem(layer_.getChildByTag(ActivitySession::kPanelTag), 0, "get"); claim && claim->isEnabled()) {
        claim->activate();
        return true;
    }
    if (auto* life = dynamic_cast<LifeLayer*>(layer_.getChildByTag(LifeLayer::kTag))) {  // z 201
        return life->onBackKey();  // the revive is not declined by a stray key
    }
    // The challenge panels (z 101) open over the level dialog.
    if (layer_.onlineEvents().challengePanels().closeTopPanel()) return true;
    if (Node* level = layer_.getChildByTag(LevelIndicator::kDialogTag)) {  // z 101
        if (Node* parent = level->getParent()) {
            for (Node* child : parent->getChildren()) {
                if (auto* indicator = dynamic_cast<LevelIndicator*>(child)) {
                    indicator->closeDial(nullptr);
                    return true;
                }
            }
        }
        level->removeFromParentAndCleanup(true);
        layer_.dialogHost().popup().showPopup(false, false);
        return true;
    }
    return false;
}

void KeyRouter::onKeyReleased(KeyCode code, Event*) {
    engine::log("onKeyReleased::%d", static_cast<int>(code));
    if (code == KeyCode::Back) {
        onKeyBackClicked();
    } else if (code == KeyCode::Menu) {
        onKeyMenuClicked();
    } else if (code == KeyCode::Tab || code == KeyCode::BackTab) {
        layer_.focusRing().moveFocus(code == KeyCode::Tab ? 1 : -1);
    } else if ((code == KeyCode::Enter || code == KeyCode::Space) && layer_.focusRing().pressFocused()) {
        return;
    } else {
        layer_.boardKeys().onPlayKey(code);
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

void KeyRouter::onKeyBackClicked() {
    engine::log("MainLayer::keyBackClicked");
    if (Director::getInstance()->getRunningScene() != layer_.getParent()) return;
    // A shuffle is board work like a settle: it is paid for before its blocks move, so
    // saving now would store the board from before it and a resumed game would lose it.
    if (layer_.flags().isBoardBusy() || layer_.propController().modes().isShuffling() || layer_.bonus().isGiftPopupOpen()) return;
    const int state = layer_.getCurStateId();
    // On the desktop Escape is how a dialog is left: the topmost one closes as its own
    // close button would close it; the revive offer stays, as declining it ends the run.
    if (closeTopDialog()) return;
    if (layer_.flags().isPopupShown()) {
        if (Node* alert = layer_.getChildByTag(AlertView::kTag)) {
            alert->removeFromParentAndCleanup(true);
            layer_.dialogHost().popup().showPopup(false, false);
            // A question of the timed mode (extra time for stars) held the clock; leaving
            // the question unanswered lets it run on.
            if (layer_.activity().isActive() && state == kStatePlay) layer_.activityMode().clock().resume_act();
        }
        if (layer_.activity().isActive() && state == kStateMenu) {
            layer_.activity().setActive(false);
            layer_.stageFlow().showNormalGameLabels();
        }
        return;
    }
    if (layer_.propController().modes().isColorMode()) {
        layer_.propController().colorBrush().EndColorClicked();
        return;
    }
    if (state == kStatePlay) {
        if (layer_.propController().modes().isHammerMode()) {
            layer_.propController().hammer().endHammer();
        } else {
            layer_.stageFlow().backLogic();
        }
        return;
    }
    if (state != kStateMenu) return;
    if (hasOwnExitDialog()) {
        PlatformMessage::getInstance()->sendMessage(ExitGame, "");
        return;
    }
    auto* menu = static_cast<MenuState*>(layer_.stateMachine()->getState(kStateMenu));
    if (menu && menu->starting) return;
    AlertView* alert = AlertView::create(textForKey("AlertViewStr1"), textForKey("AlertViewStr2"),
                                         textForKey("AlertViewStr4"), textForKey("AlertViewStr3"), &layer_,
                                         [](Ref*) { PlatformMessage::getInstance()->sendMessage(ExitGame, ""); },
                                         [](Ref*) {});
    if (alert) layer_.addChild(alert, 100, AlertView::kTag);
}

void KeyRouter::onKeyMenuClicked() {
    engine::log("MainLayer::keyMenuClicked");
    if (layer_.flags().isPopupShown()) return;
    if (Director::getInstance()->getRunningScene() != layer_.getParent()) return;
    // The options open from the menu too, as the menu's own options button opens them.
    const int state = layer_.getCurStateId();
    if (state == kStateMenu) {
        auto* menu = static_cast<MenuState*>(layer_.stateMachine()->getState(kStateMenu));
        if (!menu || menu->starting) return;
        layer_.dialogs().setOptionsFromMenu(true);
        layer_.dialogHost().optionPanel().showOptionPanel();
        return;
    }
    if (state != kStatePlay) return;
    layer_.dialogs().setOptionsFromMenu(false);
    layer_.dialogHost().optionPanel().showOptionPanel();
}

