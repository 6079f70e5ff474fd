// The state of the activity mode (the 40-second mode): whether it runs, its clock, the
// stored clear count and colour, its red warning frame, the intro panel's wait for the
// network time and the open result panel. Depends on engine/base/WeakRef.h; the activity
// mode (ActivityMode.h) owns it, and the play layer hands it out as activity().
#pragma once

#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

// Everything the activity mode keeps between frames, so the board and the flow ask it
// instead of sharing loose fields.
class ActivitySession {
public:
    // Tag of the rank label above the board (a child of the layer).
    static constexpr int kRankLabelTag = 9;
    // The intro panel and the result panel (children of the layer, also their z-order).
    static constexpr int kPanelTag = 204;
    // The indicator shown while the intro panel waits for the network time.
    static constexpr int kWaitingTag = 205;
    static constexpr int kStartSeconds = 40;
    static constexpr int kLastLevel = 10;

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

    // The clock: whether its one-second tick is scheduled, and whether a pause (options
    // panel, background) took it away, so that only a paused clock is started again.
    bool isClockRunning() const { return clockRunning_; }
    void setClockRunning(bool on) { clockRunning_ = on; }
    bool isClockPaused() const { return clockPaused_; }
    void setClockPaused(bool on) { clockPaused_ = on; }

    // The result panel: stars are paid (the level reached is above 0), the factor of the
    // reward (2 after a watched video), the star that flies to the balance, and how many
    // result panels this process has shown (every second one is followed by an advert).
    bool isLevelPaid() const { return levelPaid_; }
    void setLevelPaid(bool on) { levelPaid_ = on; }
    int rewardFactor() const { return rewardFactor_; }
    void setRewardFactor(int factor) { rewardFactor_ = factor; }
    engine::Node* flyingStar() const { return flyingStar_.get(); }
    void setFlyingStar(engine::Node* star) { flyingStar_ = star; }
    int resultsShown() const { return resultsShown_; }
    void countResultShown() { ++resultsShown_; }

private:
    bool active_ = false;
    int timeLeft_ = kStartSeconds;
    int clearCount_ = 0;
    int clearColor_ = 5;
    engine::WeakRef<engine::Node> warningFrame_;
    bool waitingNetTime_ = false;
    bool clockRunning_ = false;
    bool clockPaused_ = false;
    bool levelPaid_ = false;
    int rewardFactor_ = 1;
    engine::WeakRef<engine::Node> flyingStar_;
    int resultsShown_ = 0;
};
