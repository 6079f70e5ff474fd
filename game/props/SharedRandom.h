// The process's one Mersenne Twister, shared by the shuffle and the bonus stage's colour
// goals: it starts from the standard default seed 5489 on first use and is never reseeded,
// so two runs that make the same draws in the same order see the same numbers.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>

class SharedRandom {
public:
    static std::mt19937& generator();
    // Held for the whole of one series of draws (one shuffle).
    static std::mutex& mutex();
    // A uniform draw from 0 to m (m >= 0): the low b bits of one 32-bit output, b the
    // fewest bits that hold m, drawn again while the value exceeds m.
    static uint32_t uniform(std::mt19937& engine, uint32_t m);
    // Tests only: back to the state of a process that has not drawn yet.
    static void resetForTests();
};
