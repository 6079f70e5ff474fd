// Keyboard play on the desktop: the arrows move a cursor over the board, Enter and Space
// tap the cell under it through the same touch path a finger takes, and H, S and B press
// the hammer, shuffle and brush buttons. Any other touch hides the cursor again.
#include "game/flow/BoardKeys.h"

#include "engine/Engine.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"

namespace {
// A touch id of its own, so that a key tap never ends a touch the mouse holds.
constexpr int kKeyTouchId = 90;
// Above every dialog of the layer: its touch watcher must hear a touch before any of them
// swallows it.
constexpr int kKeyCursorZ = 100000;
constexpr float kCursorLine = 4.f;
const engine::Color4F kCursorColour(1.f, 1.f, 1.f, 0.95f);
}  // namespace

void BoardKeys::createKeyCursor() {
    engine::DrawNode* node = engine::DrawNode::create();
    if (node == nullptr) return;
    layer_.addChild(node, kKeyCursorZ, kKeyCursorTag);
    keyCursorNode_ = node;
    auto* watch = engine::EventListenerTouchOneByOne::create();
    watch->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        if (!keyTapping_) {
            keyCursor_.hide();
            layer_.focusRing().clearFocus();
        }
        return false;  // only watching: the touch goes on as if the watcher were not there
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(watch, node);
}

bool BoardKeys::keyCursorUsable() const {
    return layer_.getCurStateId() == kStatePlay && !layer_.flags().isPopupShown() &&
           engine::Director::getInstance()->getRunningScene() == layer_.getParent();
}

void BoardKeys::refreshKeyCursor() {
    engine::DrawNode* node = keyCursorNode_.get();
    if (node == nullptr) return;
    node->clear();
    if (!keyCursor_.isShown() || !keyCursorUsable()) return;
    const CellPos cell = keyCursor_.cell();
    const engine::Vec2 centre = BoardView::originBlockPositionAtRow(cell.first, cell.second);
    const float halfW = BoardView::cellWidth() / 2 - kCursorLine / 2;
    const float halfH = BoardView::cellHeight() / 2 - kCursorLine / 2;
    node->drawRect(engine::Vec2(centre.x - halfW, centre.y - halfH), engine::Vec2(centre.x + halfW, centre.y + halfH),
                   kCursorColour, kCursorLine);
}

bool BoardKeys::onPlayKey(engine::KeyCode code) {
    using engine::KeyCode;
    if (!keyCursorUsable()) return false;
    if (code != KeyCode::H && code != KeyCode::S && code != KeyCode::B) layer_.focusRing().clearFocus();
    switch (code) {
        case KeyCode::Left:
        case KeyCode::Right:
        case KeyCode::Up:
        case KeyCode::Down: {
            // The first key only shows where the cursor is; the next ones move it.
            if (keyCursor_.isShown()) {
                const int dRow = code == KeyCode::Up ? 1 : code == KeyCode::Down ? -1 : 0;
                const int dCol = code == KeyCode::Right ? 1 : code == KeyCode::Left ? -1 : 0;
                keyCursor_.move(dRow, dCol);
            }
            keyCursor_.show(layer_.boardModel());
            break;
        }
        case KeyCode::Enter:
        case KeyCode::Space:
            // A cursor the player cannot see yet taps nothing.
            if (keyCursor_.isShown()) {
                tapUnderKeyCursor();
            } else {
                keyCursor_.show(layer_.boardModel());
            }
            break;
        case KeyCode::H: layer_.propController().hammer().OnHammerClicked(nullptr); break;
        case KeyCode::S: layer_.propController().shuffle().OnShuffleClicked(nullptr); break;
        case KeyCode::B: layer_.propController().colorBrush().OnColorClicked(nullptr); break;
        default: return false;
    }
    refreshKeyCursor();
    return true;
}

void BoardKeys::tapUnderKeyCursor() {
    const CellPos cell = keyCursor_.cell();
    const engine::Vec2 at = layer_.convertToWorldSpace(BoardView::originBlockPositionAtRow(cell.first, cell.second));
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    keyTapping_ = true;
    dispatcher->dispatchTouchBegan(kKeyTouchId, at);
    dispatcher->dispatchTouchEnded(kKeyTouchId, at);
    keyTapping_ = false;
}
