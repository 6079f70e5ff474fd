// The keys of the play scene: back (Escape), menu (F1, M), Tab and Enter for the focus ring,
// and the rest to keyboard play. Depends on the play scene's root, whose dialogs it closes.
#pragma once

#include "engine/input/KeyCode.h"

namespace engine {
class Event;
}
class MainLayer;

class KeyRouter {
public:
    explicit KeyRouter(MainLayer& layer) : layer_(layer) {}

    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    void onKeyBackClicked();
    void onKeyMenuClicked();
    // Closes the topmost dialog through its own close or cancel action; false when none is
    // up. The exit and continue questions are left to onKeyBackClicked.
    bool closeTopDialog();

private:
    MainLayer& layer_;
};
