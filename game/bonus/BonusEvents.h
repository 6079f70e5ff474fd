// What the bonus stage tells the layers above it: the moments the game's trace records and
// the end of a bonus stage that was played out. Depends on JsonCpp's value only.
#pragma once

#include <functional>

#include <json/value.h>

struct BonusEvents {
    // A moment worth a trace record: its event name and fields.
    std::function<void(const char* event, Json::Value fields)> traced;
    // The bonus stage after stage `level` was played to its end: the gift that opened it
    // has one use less.
    std::function<void(int level)> playedOut;
};
