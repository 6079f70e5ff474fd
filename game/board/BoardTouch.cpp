// Touch input of the play layer: decides whether a tap reaches the board and turns it into
// a hammer blow, a colour-brush pick or the selection of a group.
#include "engine/platform/UserDefault.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"

namespace {
constexpr int kGiftHintTag = 10;  // present on the gift box until it has been opened
}

void MainLayer::enableBoardTouch() {
    if (touchListener_) return;
    touchListener_ = engine::EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesBegan(t, e); };
    touchListener_->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesMoved(t, e); };
    touchListener_->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesEnded(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void MainLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !touches.front()) return;
    if (flags_.isPopupShown()) return;
    const engine::Vec2 point = convertToNodeSpace(touches.front()->getLocation());
    if (bonus_.isGiftPopupOpen()) {
        // The gift box takes every touch while it is on screen; only a closed, resting box opens.
        if (bonus_.giftBox() && bonus_.giftBox()->getChildByTag(kGiftHintTag) && !bonus_.isGiftOpening() &&
            bonus_.giftBox()->getBoundingBox().containsPoint(point)) {
            showBonusGiftAnim();
            engine::Director::getInstance()->getEventDispatcher()->setAccelerometerEnabled(false);
        }
        return;
    }
    if (getCurStateId() == kStateResult) return;
    // Restarting the idle hint also sets its idle time back to zero.
    BeginAI();
    if (engine::Sprite* colorPanel = propModes().colorPanel();
        colorPanel && colorPanel->getParent() && colorPanel->isVisible() &&
        colorPanel->getBoundingBox().containsPoint(point))
        return;  // the panel's own buttons handle it
    Block* block = findBlockAt(point);
    deselectAllBlocks();
    if (!block) {
        resetSelectCount();
        removeChildByTag(kGroupLabelTag);
        return;
    }
    hideItemPrice();
    if (isHammerMode())
        handleHammer(block);
    else if (isColorMode())
        handleSelectColor(block);
    else
        selectGroupOf(block, point);
}

void MainLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (!isHammerMode() || flags_.isPopupShown() || touches.empty() || !touches.front()) return;
    Block* block = findBlockAt(convertToNodeSpace(touches.front()->getLocation()));
    if (block && block != propModes().hammerTarget()) {
        deselectAllBlocks();
        handleHammer(block);
    }
}

void MainLayer::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

void MainLayer::setTouchMode(bool on) {
    flags_.setTouchMode(on);
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keys::kTouchMode, on);
    store->flush();
}
