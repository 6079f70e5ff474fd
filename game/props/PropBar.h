// The prop bar of the play screen: the prop menu (tag 1003), the lucky-star panel in it and
// the four prop buttons with their count labels. The nodes belong to the scene graph; the
// bar only finds them again, and reads as empty once the graph has freed them.
// Depends on the engine's menus and WeakRef, and PropType.h.
#pragma once

#include <array>

#include "engine/base/WeakRef.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "game/persistence/PropType.h"

// Owned by the PropController, which builds the nodes once in its prop set-up.
class PropBar {
public:
    // The tags the nodes carry (the menu and the panel are found by them too).
    enum : int {
        kMenuTag = 1003,             // the menu, a child of the play layer
        kLuckyStarPanelTag = 1001,   // in the menu
        kLuckyStarLabelTag = 1002,   // in the panel: the balance
        kCountLabelTag = 123,        // in a prop button: its count
    };

    engine::Menu* menu() const { return menu_.get(); }
    void setMenu(engine::Menu* menu) { menu_ = menu; }
    engine::MenuItemSprite* luckyStarPanel() const { return luckyStarPanel_.get(); }
    void setLuckyStarPanel(engine::MenuItemSprite* panel) { luckyStarPanel_ = panel; }

    // The button of a board prop (hammer, shuffle, brush, extra time); null for the others.
    engine::MenuItemSprite* button(PROPTYPE type) const {
        return hasButton(type) ? buttons_[slot(type)].get() : nullptr;
    }
    void setButton(PROPTYPE type, engine::MenuItemSprite* button) {
        if (hasButton(type)) buttons_[slot(type)] = button;
    }

private:
    static bool hasButton(PROPTYPE type) {
        return type == PROP_HAMMER || type == PROP_SHUFFLE || type == PROP_PENCIL || type == PROP_ADDTIME;
    }
    static std::size_t slot(PROPTYPE type) { return static_cast<std::size_t>(type); }

    engine::WeakRef<engine::Menu> menu_;
    engine::WeakRef<engine::MenuItemSprite> luckyStarPanel_;
    std::array<engine::WeakRef<engine::MenuItemSprite>, PROP_ADDTIME + 1> buttons_;  // by prop type
};
