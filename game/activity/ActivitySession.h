// The state of the activity mode (the 40-second mode): whether it runs, its clock, the
// stored clear count and colour, its red warning frame and the intro panel's wait for the
// network time. Depends on engine/base/WeakRef.h; the play layer owns one and hands it out
// through MainLayer::activity().
#pragma once

#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

// Everything the activity mode keeps between frames, so the board and the flow ask it
// instead of sharing loose fields.
class ActivitySession {
public:
    // Tag of the rank label above the board (a child of the layer).
    static constexpr int kRankLabelTag = 9;

    bool isActive() const { return active_; }
    void setActive(bool on) { active_ = on; }
    // Seconds left on the mode's clock.
    int timeLeft() const { return timeLeft_; }
    void setTimeLeft(int seconds) { timeLeft_ = seconds; }
    int clearCount() const { return clearCount_; }
    void setClearCount(int count) { clearCount_ = count; }
    int clearColor() const { return clearColor_; }
    void setClearColor(int color) { clearColor_ = color; }
    // The red frame of the last seconds, while the mode's screen shows it.
    engine::Node* warningFrame() const { return warningFrame_.get(); }
    void setWarningFrame(engine::Node* frame) { warningFrame_ = frame; }
    // The intro panel waits for the network time before it opens.
    bool isWaitingNetTime() const { return waitingNetTime_; }
    void setWaitingNetTime(bool on) { waitingNetTime_ = on; }

private:
    bool active_ = false;
    int timeLeft_ = 40;
    int clearCount_ = 0;
    int clearColor_ = 5;
    engine::WeakRef<engine::Node> warningFrame_;
    bool waitingNetTime_ = false;
};
