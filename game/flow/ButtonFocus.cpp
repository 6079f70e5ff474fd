// The keyboard's focus ring over buttons: Tab and Shift+Tab walk the buttons of the screen,
// or of the topmost dialog while one is up, from the top left; Enter presses the one in the
// ring as a click would. A touch hides the ring with the board cursor.
#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "game/flow/ButtonFocus.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"

namespace {

constexpr int kFocusRingZ = 100001;
const engine::Color4F kRingColour(1.f, 0.9f, 0.3f, 1.f);

bool isPressable(const engine::MenuItem* item) {
    if (item == nullptr || !item->isEnabled() || !item->isVisibleInTree()) return false;
    const auto* menu = dynamic_cast<const engine::Menu*>(item->getParent());
    return menu == nullptr || menu->isEnabled();
}

void collectButtons(engine::Node* node, std::vector<engine::MenuItem*>& out) {
    if (node == nullptr || !node->isVisible()) return;
    if (auto* item = dynamic_cast<engine::MenuItem*>(node); item && isPressable(item)) out.push_back(item);
    for (engine::Node* child : node->getChildren()) collectButtons(child, out);
}

engine::Vec2 worldCentre(const engine::MenuItem* item) {
    const engine::Size s = item->getContentSize();
    return item->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

// The child drawn last (highest z, then the later one) among those holding a button.
engine::Node* topmostWithButtons(engine::Node* parent, const engine::Node* skip) {
    engine::Node* best = nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (child == skip || !child->isVisible()) continue;
        std::vector<engine::MenuItem*> buttons;
        collectButtons(child, buttons);
        if (buttons.empty()) continue;
        if (best == nullptr || child->getLocalZOrder() >= best->getLocalZOrder()) best = child;
    }
    return best;
}

}  // namespace

std::vector<engine::MenuItem*> FocusRing::focusableButtons() const {
    std::vector<engine::MenuItem*> buttons;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return buttons;
    engine::Node* root = scene;
    if (layer_.flags().isPopupShown()) {
        // A dialog is up: only its buttons, found as the last drawn container of buttons
        // over the layer (a dialog of the scene) or in it.
        engine::Node* over = topmostWithButtons(scene, &layer_);
        if (over != nullptr && over->getLocalZOrder() > layer_.getLocalZOrder()) {
            root = over;
        } else if (engine::Node* inside = topmostWithButtons(&layer_, nullptr)) {
            root = inside;
        }
    }
    collectButtons(root, buttons);
    std::stable_sort(buttons.begin(), buttons.end(), [](const engine::MenuItem* a, const engine::MenuItem* b) {
        const engine::Vec2 pa = worldCentre(a), pb = worldCentre(b);
        if (pa.y != pb.y) return pa.y > pb.y;  // rows from the top
        return pa.x < pb.x;
    });
    return buttons;
}

void FocusRing::moveFocus(int step) {
    const std::vector<engine::MenuItem*> buttons = focusableButtons();
    if (buttons.empty()) {
        focused_ = nullptr;
        refreshFocusRing();
        return;
    }
    const auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    const long count = static_cast<long>(buttons.size());
    long index = at == buttons.end() ? (step > 0 ? 0 : count - 1) : (at - buttons.begin() + step + count) % count;
    focused_ = buttons[static_cast<size_t>(index)];
    layer_.boardKeys().hideCursor();  // one place at a time has the keyboard
    refreshFocusRing();
}

bool FocusRing::pressFocused() {
    engine::MenuItem* item = focused_.get();
    if (item == nullptr || !isPressable(item)) return false;
    item->activate();
    return true;
}

void FocusRing::refreshFocusRing() {
    engine::DrawNode* ring = focusNode_.get();
    if (ring == nullptr) return;
    ring->clear();
    engine::MenuItem* item = focused_.get();
    if (item == nullptr || !isPressable(item)) return;
    const engine::Size s = item->getContentSize();
    const engine::Vec2 a = layer_.convertToNodeSpace(item->convertToWorldSpace(engine::Vec2(0, 0)));
    const engine::Vec2 b = layer_.convertToNodeSpace(item->convertToWorldSpace(engine::Vec2(s.width, s.height)));
    ring->drawRect(engine::Vec2(std::min(a.x, b.x) - 3, std::min(a.y, b.y) - 3),
                   engine::Vec2(std::max(a.x, b.x) + 3, std::max(a.y, b.y) + 3), kRingColour, 3.f);
}

void FocusRing::createFocusRing() {
    engine::DrawNode* ring = engine::DrawNode::create();
    if (ring == nullptr) return;
    layer_.addChild(ring, kFocusRingZ);
    focusNode_ = ring;
}
