// Keyboard play on the desktop: the arrows move a cursor over the board, Enter and Space tap
// the cell under it through the same touch path a finger takes, H, S and B press the prop
// buttons. Depends on the play scene's root (board geometry, the prop buttons, the state).
#pragma once

#include "engine/base/WeakRef.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/DrawNode.h"
#include "game/board/KeyboardCursor.h"

class MainLayer;

class BoardKeys {
public:
    enum : int { kKeyCursorTag = 20261224 };

    explicit BoardKeys(MainLayer& layer) : layer_(layer) {}

    // The cursor's node and its touch watcher, made once with the layer.
    void createKeyCursor();
    // The arrows, Enter, Space and the prop letters in play; false for a key play ignores.
    bool onPlayKey(engine::KeyCode code);
    // Redraws the cursor where it is, or nothing while it is hidden or play is not on.
    void refreshKeyCursor();
    const KeyboardCursor& keyCursor() const { return keyCursor_; }
    void hideCursor() { keyCursor_.hide(); }

private:
    bool keyCursorUsable() const;
    void tapUnderKeyCursor();

    MainLayer& layer_;
    KeyboardCursor keyCursor_;
    engine::WeakRef<engine::DrawNode> keyCursorNode_;
    bool keyTapping_ = false;  // the touch on its way is the cursor's own, not the mouse's
};
