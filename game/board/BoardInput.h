// The board's touch input: decides whether a tap reaches the board and turns it into a
// hammer blow, a colour-brush pick or the selection of a group. Depends on BoardView,
// PlayFlags (ui) and the engine's input; the props' modes and the gift box are asked
// through BoardEvents.
#pragma once

#include <vector>

#include "engine/Engine.h"

struct BoardEvents;
class BoardView;
class PlayFlags;

class BoardInput {
public:
    // The listener hangs on `layer`; `view` and `events` own this object's lifetime.
    BoardInput(engine::Node& layer, BoardView& view, PlayFlags& flags, const BoardEvents& events);

    // Registers the multi-touch listener on the layer (once).
    void enableBoardTouch();
    engine::EventListenerTouchAllAtOnce* touchListener() const { return touchListener_; }
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    // One tap takes a group (true) or marks it first; the choice is stored.
    void setTouchMode(bool on);

private:
    engine::Node& layer_;
    BoardView& view_;
    PlayFlags& flags_;
    const BoardEvents& events_;
    engine::EventListenerTouchAllAtOnce* touchListener_ = nullptr;  // held by the dispatcher
};
