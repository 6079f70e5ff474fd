// Extra time: in the timed activity mode the brush's button slot adds seconds to the clock;
// with none in stock the player is asked before lucky stars buy one. Depends on the
// activity clock and the other props of its PropController.
#pragma once

class PropController;
namespace engine {
class Node;
}

class PropExtraTime {
public:
    // `layerNode` is the play layer as a node: the question for stars is its child.
    PropExtraTime(PropController& props, engine::Node& layerNode);

    void OnAddTimeClicked();
    void startExtraTime();  // the spin and the seconds, once the extra time is paid for
    void AddTimeResultAction();

private:
    void resumeClock();

    PropController& props_;
    engine::Node& layerNode_;
};
