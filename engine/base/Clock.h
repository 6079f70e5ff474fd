// The one source of wall-clock time. Nothing in the engine or the game reads the system
// clock directly: tests and the headless runner set this clock and advance it with frames.
#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

class Clock {
public:
    // The dates the game can hold: from the epoch to the last second of the year 9999. A
    // time given from outside (the command line, a stored date) beyond them is refused, so
    // that day numbers and calendar fields never overflow.
    static constexpr int64_t kLatestSeconds = 253402300799;
    static constexpr bool isHoldable(int64_t epochSeconds) { return epochSeconds >= 0 && epochSeconds <= kLatestSeconds; }

    // Seconds since the epoch, with fractions.
    static double now();
    // Whole seconds since the epoch.
    static int64_t nowSeconds();
    // Milliseconds since the epoch.
    static int64_t nowMillis();
    // The current time broken down in the local time zone.
    static std::tm localTime();
    // The given time broken down in the local time zone.
    static std::tm localTime(int64_t epochSeconds);
    // The other way: a local wall-clock time (mktime's rules: fields out of range carry
    // over, tm_isdst -1 lets the zone decide) to epoch seconds, -1 when it has none. Holds
    // past January 2038 on every processor, whatever time_t the caller was built with.
    static int64_t fromLocalTime(std::tm local);

    // Fixes the clock at the given epoch time; from then on it moves only by advance().
    static void setFixed(double epochSeconds);
    // Moves a fixed clock forward (the headless runner calls this once per frame).
    static void advance(double seconds);
    // Returns to the system clock.
    static void useSystemClock();
    static bool isFixed();
};

}  // namespace engine
