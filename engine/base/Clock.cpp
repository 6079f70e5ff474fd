/*
 * Serves time from the system clock or from a fixed value kept in globals under one mutex; the
 * current second, millisecond and calendar readings go through now(), so they follow whichever is
 * in force.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {
namespace {
std::mutex g_clockMutex;
bool g_fixed = false;
double g_fixedTime = 0.0;
}  // namespace

double Clock::now() {
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_fixed) return g_fixedTime;
    }
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

// Floor rounds down before the epoch too: -0.5 gives -1, where the cast alone would give 0.
int64_t Clock::nowSeconds() { return static_cast<int64_t>(std::floor(now())); }

int64_t Clock::nowMillis() { return static_cast<int64_t>(std::floor(now() * 1000.0)); }

std::tm Clock::localTime() { return localTime(nowSeconds()); }

std::tm Clock::localTime(int64_t epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

// mktime normalises its argument in place; taking it by value leaves the caller's fields
// unchanged.
int64_t Clock::fromLocalTime(std::tm local) { return static_cast<int64_t>(std::mktime(&local)); }

void Clock::setFixed(double epochSeconds) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_fixed = true;
    g_fixedTime = epochSeconds;
}

void Clock::advance(double seconds) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    // Does nothing while the system clock is in use.
    if (g_fixed) g_fixedTime += seconds;
}

void Clock::useSystemClock() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_fixed = false;
}

bool Clock::isFixed() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_fixed;
}

}  // namespace engine
