// The board's touch input: decides whether a tap reaches the board and turns it into a
// hammer blow, a colour-brush pick or the selection of a group.
#include "game/board/BoardInput.h"

#include "engine/platform/UserDefault.h"
#include "game/board/Block.h"
#include "game/board/BoardEvents.h"
#include "game/board/BoardView.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/PlayFlags.h"

namespace {
constexpr int kGiftHintTag = 10;  // present on the gift box until it has been opened
}

BoardInput::BoardInput(engine::Node& layer, BoardView& view, PlayFlags& flags, const BoardEvents& events)
    : layer_(layer), view_(view), flags_(flags), events_(events) {}

void BoardInput::enableBoardTouch() {
    if (touchListener_) return;
    touchListener_ = engine::EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesBegan(t, e); };
    touchListener_->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesMoved(t, e); };
    touchListener_->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesEnded(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, &layer_);
}

void BoardInput::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || !touches.front()) return;
    if (flags_.isPopupShown()) return;
    const engine::Vec2 point = layer_.convertToNodeSpace(touches.front()->getLocation());
    if (events_.giftPopupOpen()) {
        // The gift box takes every touch while it is on screen; only a closed, resting box opens.
        engine::Sprite* giftBox = events_.giftBox();
        if (giftBox && giftBox->getChildByTag(kGiftHintTag) && !events_.giftOpening() &&
            giftBox->getBoundingBox().containsPoint(point)) {
            events_.giftBoxTapped();
            engine::Director::getInstance()->getEventDispatcher()->setAccelerometerEnabled(false);
        }
        return;
    }
    if (events_.showingResult()) return;
    // Restarting the idle hint also sets its idle time back to zero.
    events_.boardTouched();
    if (engine::Sprite* colorPanel = events_.colorPanel();
        colorPanel && colorPanel->getParent() && colorPanel->isVisible() &&
        colorPanel->getBoundingBox().containsPoint(point))
        return;  // the panel's own buttons handle it
    Block* block = view_.findBlockAt(point);
    view_.deselectAllBlocks();
    if (!block) {
        view_.resetSelectCount();
        layer_.removeChildByTag(BoardView::kGroupLabelTag);
        return;
    }
    events_.blockTouched();
    if (events_.hammerMode())
        events_.hammerTapped(block);
    else if (events_.brushMode())
        events_.brushTapped(block);
    else
        view_.selectGroupOf(block, point);
}

void BoardInput::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (!events_.hammerMode() || flags_.isPopupShown() || touches.empty() || !touches.front()) return;
    Block* block = view_.findBlockAt(layer_.convertToNodeSpace(touches.front()->getLocation()));
    if (block && block != events_.hammerTarget()) {
        view_.deselectAllBlocks();
        events_.hammerTapped(block);
    }
}

void BoardInput::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

void BoardInput::setTouchMode(bool on) {
    flags_.setTouchMode(on);
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keys::kTouchMode, on);
    store->flush();
}
