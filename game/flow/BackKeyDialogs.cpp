// The back key (Escape on the desktop) closes the topmost dialog through that dialog's own
// close or cancel action, as its close button would, so every dialog cleans up after
// itself the one way it always does. Dialogs are tried from the highest layer down.
#include "engine/Engine.h"
#include "game/activity/StartLayer.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/MainLayer.h"
#include "game/flow/MenuState.h"
#include "game/online/LuckyDraw.h"
#include "game/online/SlotLayer.h"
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

bool MainLayer::closeTopDialog() {
    // The one-button notice (z 1000) and the help page (z 300) sit over the options.
    if (dialogs().noticePanel()) {
        AlertOkClicked(nullptr);
        return true;
    }
    for (Node* child : getChildren()) {
        if (auto* help = dynamic_cast<HelpLayer*>(child)) {
            if (!help->isRunning()) continue;
            help->onPressedResume(nullptr);
            return true;
        }
    }
    if (Node* levelUp = getChildByTag(kLevelUpDialogTag)) {  // z 1001
        if (MenuItem* get = findItem(levelUp, 0, "get")) {
            get->activate();
            return true;
        }
    }
    if (Node* about = dialogs().aboutPanel()) {
        if (MenuItem* close = findItem(about, kAboutCloseTag)) {
            close->activate();
            return true;
        }
    }
    if (Node* options = dialogs().optionPanel(); options && dialogs().isOptionsOpen()) {
        if (MenuItem* close = findItem(options, kOptionsCloseTag)) {
            close->activate();
            return true;
        }
    }
    if (auto* book = dynamic_cast<AttendanceBook*>(getChildByTag(AttendanceBook::kTag))) {  // z 205
        book->onClickClose(nullptr);
        return true;
    }
    if (auto* machine = dynamic_cast<SlotLayer*>(getChildByTag(SlotLayer::kTag))) {  // z 205
        machine->onslotCancel(nullptr);  // ignored while the reels turn, as its button is
        return true;
    }
    for (Node* child : getChildren()) {  // z 204, sharing its tag with the daily reward
        if (auto* cards = dynamic_cast<LuckyDraw*>(child)) {
            cards->onClickClose(nullptr);  // ignored while a prize is shown, as its button is
            return true;
        }
    }
    if (auto* daily = dynamic_cast<DailyLogin*>(getChildByTag(DailyLogin::kTag))) {  // z 204
        if (MenuItem* ok = daily->getOkItem()) {
            ok->activate();
            return true;
        }
    }
    if (auto* intro = dynamic_cast<startLayer*>(getChildByTag(ActivitySession::kPanelTag))) {
        intro->backMenuItem(nullptr);  // the activity intro panel: back to the menu
        return true;
    }
    if (auto* life = dynamic_cast<LifeLayer*>(getChildByTag(LifeLayer::kTag))) {  // z 201
        life->onLifeCancel(nullptr);  // declining the revive
        return true;
    }
    if (Node* level = getChildByTag(LevelIndicator::kDialogTag)) {  // z 101
        if (Node* parent = level->getParent()) {
            for (Node* child : parent->getChildren()) {
                if (auto* indicator = dynamic_cast<LevelIndicator*>(child)) {
                    indicator->closeDial(nullptr);
                    return true;
                }
            }
        }
        level->removeFromParentAndCleanup(true);
        showPopup(false, false);
        return true;
    }
    return false;
}
