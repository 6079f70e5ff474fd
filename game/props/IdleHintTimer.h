// The idle hint: after 5 s without a touch or a prop action the largest group on the board
// pulses until the player acts. Depends on the board's model and sprites, the prop modes
// (no hint in a prop mode) and the play layer's scheduler.
#pragma once

#include <functional>

class BoardModel;
class BoardView;
class PropModes;
namespace engine {
class Node;
}

class IdleHintTimer {
public:
    // `layerNode` is the play layer as a node: the timer is scheduled on it. `armed` is
    // told each time the hint is armed again (play goes on).
    IdleHintTimer(engine::Node& layerNode, BoardView& boardView, BoardModel& board, const PropModes& modes,
                  std::function<void()> armed);

    void BeginAI();
    void handleAI(float dt);
    void StopAI();

private:
    engine::Node& layerNode_;
    BoardView& boardView_;
    BoardModel& board_;
    const PropModes& modes_;
    std::function<void()> armed_;
};
