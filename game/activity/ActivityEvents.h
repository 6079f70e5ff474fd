// What the activity mode tells the layers above it (the state machine, the menu, the HUD's
// best score, the revive offer, the interstitial timer, the trace), and what it asks of
// them: the HUD's labels it shows, hides and ticks, and the one switch of the remote
// configuration. Depends on JsonCpp's value only.
#pragma once

#include <functional>

#include <json/value.h>

namespace engine {
class LabelBMFont;
}

struct ActivityEvents {
    // A moment worth a trace record: its event name and fields.
    std::function<void(const char* event, Json::Value fields)> traced;
    // The mode's labels replaced the stage's: the best score is not shown while it runs.
    std::function<void()> labelsShown;
    // The intro panel's start button was pressed, the mode is on.
    std::function<void()> introStarted;
    // The intro panel's back button was pressed: the menu again.
    std::function<void()> introLeft;
    // The clock ran out below the level's score: more time is offered for `price` stars.
    std::function<void(int price)> timeUpShort;
    // The run is over: its result follows.
    std::function<void()> runEnded;
    // The result panel showed an interstitial advert.
    std::function<void()> interstitialShown;
    // The result panel closed, its stars paid.
    std::function<void()> resultClosed;
    // Whether a watched video may double the result's stars (remote configuration).
    std::function<bool()> videoLifeOn;
    // The HUD's labels, null until the HUD is built: the stage number and target score the
    // mode hides, and the seconds left on its clock.
    std::function<engine::LabelBMFont*()> stageLabel;
    std::function<engine::LabelBMFont*()> targetLabel;
    std::function<engine::LabelBMFont*()> timeLabel;
};

// A label the HUD was asked for: null when nobody answers (a mode made without a HUD).
inline engine::LabelBMFont* askedLabel(const std::function<engine::LabelBMFont*()>& query) {
    return query ? query() : nullptr;
}
