// The keyboard's focus ring over buttons: Tab and Shift+Tab walk the buttons of the screen,
// or of the topmost dialog while one is up; Enter presses the one in the ring. Depends on the
// play scene's root (its dialogs and the board cursor, which a focus move hides).
#pragma once

#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/MenuItem.h"

class MainLayer;

class FocusRing {
public:
    explicit FocusRing(MainLayer& layer) : layer_(layer) {}

    void createFocusRing();
    // Tab (+1) and Shift+Tab (-1) move the ring; Enter presses the focused button.
    void moveFocus(int step);
    bool pressFocused();
    void refreshFocusRing();
    engine::MenuItem* focusedButton() const { return focused_.get(); }
    void clearFocus() { focused_ = nullptr; }

private:
    std::vector<engine::MenuItem*> focusableButtons() const;

    MainLayer& layer_;
    engine::WeakRef<engine::MenuItem> focused_;
    engine::WeakRef<engine::DrawNode> focusNode_;
};
