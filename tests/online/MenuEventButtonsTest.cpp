// The menu's event buttons (the daily tasks and the event panel) as a player sees them: on
// the screen with a margin, clear of the moon of the background, and under the dimming of
// any dialog opened over the menu.
#include "flow/FlowFixture.h"
#include "game/flow/MenuState.h"

namespace {

class MenuEventButtons : public FlowFixture {
protected:
    static engine::Rect worldBox(engine::Node* node) {
        const engine::Size s = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
};

TEST_F(MenuEventButtons, StayOnTheScreenClearOfTheMoonAndUnderTheDimming) {
    ASSERT_GE(stepUntil([&] { return menu() && !menu()->coolDown; }), 0);
    step(60);
    // The moon of the menu's background: a disc of radius 34 at (520, 840).
    const engine::Rect moon(486, 806, 68, 68);
    constexpr float kMargin = 12;
    struct Button {
        const char* name;
        engine::MenuItem* item;
        engine::Node* menuNode;
    };
    const Button buttons[] = {{"tasks", menu()->taskItem, menu()->taskMenu},
                              {"event", menu()->activityItem, menu()->mainMenu}};
    // The options over the menu bring the dimming (the layer's child with tag 100).
    key(engine::KeyCode::Menu);
    step(30);
    ASSERT_TRUE(layer->dialogs().isOptionsOpen());
    engine::Node* dimming = layer->getChildByTag(100);
    ASSERT_NE(dimming, nullptr);
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.item, nullptr);
        const engine::Rect box = worldBox(b.item);
        EXPECT_GE(box.getMinX(), kMargin) << "x " << box.getMinX();
        EXPECT_LE(box.getMaxX(), 640 - kMargin) << "right edge " << box.getMaxX();
        EXPECT_GE(box.getMinY(), kMargin);
        EXPECT_LE(box.getMaxY(), 960 - kMargin);
        EXPECT_FALSE(box.intersectsRect(moon)) << "covers the moon: " << box.getMinX() << "," << box.getMinY() << " "
                                               << box.size.width << "x" << box.size.height;
        ASSERT_EQ(b.menuNode->getParent(), dimming->getParent());
        EXPECT_LT(b.menuNode->getLocalZOrder(), dimming->getLocalZOrder()) << "drawn under the dimming";
    }
}

}  // namespace
