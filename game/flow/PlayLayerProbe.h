// A read-only view of the running play layer for the desktop app (the built-in player, the
// desktop host) and the tests: the current state and its screens, whether the board takes a
// tap, the prop modes, the score and stage, and the host's last analytics event. Depends on
// game/flow/MainLayer.h and game/bridge/HostBridge.h.
#pragma once

#include <string>

class MainLayer;
class MenuState;
class ResultState;

// What an outside driver may learn of the play layer, in the game's own terms, so the
// desktop app and the tests never read the layer's or the bridge's fields.
class PlayLayerProbe {
public:
    explicit PlayLayerProbe(const MainLayer& layer) : layer_(layer) {}

    // The current state's id (kStateMenu ... kStateGameOver), -1 before the machine runs.
    int state() const;
    MenuState* menu() const;
    ResultState* result() const;

    // The board takes a tap now: no dialog, no prop mode, no shuffle, and nothing settling.
    bool takesBoardTap() const;
    // The board is settling after a change (the play state clears it once all is calm).
    bool isBoardBusy() const;
    bool isPopupShown() const;
    bool isHammerMode() const;
    bool isColorMode() const;
    bool isShuffling() const;

    int score() const;
    int stage() const;

    // The last analytics event handed to the host: state 0 none (or already taken), 1 a
    // name, 2 a name and a label.
    struct HostEvent {
        int state = 0;
        std::string name;
        std::string label;
    };
    static HostEvent lastHostEvent();

private:
    const MainLayer& layer_;
};
