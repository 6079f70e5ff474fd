// What the bonus stage tells the layers above it (the moments the game's trace records, the
// end of a bonus stage that was played out) and what it asks of them (the HUD's stage and
// target labels, which it hides while it runs). Depends on JsonCpp's value only.
#pragma once

#include <functional>

#include <json/value.h>

namespace engine {
class LabelBMFont;
}

struct BonusEvents {
    // A moment worth a trace record: its event name and fields.
    std::function<void(const char* event, Json::Value fields)> traced;
    // The bonus stage after stage `level` was played to its end: the gift that opened it
    // has one use less.
    std::function<void(int level)> playedOut;
    // The HUD's stage number and target score, null until the HUD is built.
    std::function<engine::LabelBMFont*()> stageLabel;
    std::function<engine::LabelBMFont*()> targetLabel;
};
