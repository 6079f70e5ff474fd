/*
 * Hands out one generator and one mutex, each built on first use. Callers of generator and uniform
 * take the lock themselves; resetForTests takes it on its own, so it must not be called with the
 * lock held.
 */
#include "game/props/SharedRandom.h"

namespace {
std::mt19937& instance() {
    static std::mt19937 twister;  // default seed 5489
    return twister;
}
}  // namespace

std::mt19937& SharedRandom::generator() { return instance(); }

std::mutex& SharedRandom::mutex() {
    static std::mutex lock;
    return lock;
}

uint32_t SharedRandom::uniform(std::mt19937& engine, uint32_t m) {
    int bits = 0;
    while (bits < 32 && (static_cast<uint64_t>(1) << bits) < static_cast<uint64_t>(m) + 1) ++bits;
    // For m = 5, bits is 3 and the mask 7, so a 6 or 7 is drawn again. 32 bits are a separate case
    // because shifting 1u by 32 is undefined.
    const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    uint32_t value = 0;
    do {
        value = static_cast<uint32_t>(engine()) & mask;
    } while (value > m);
    return value;
}

void SharedRandom::resetForTests() {
    std::lock_guard<std::mutex> hold(mutex());
    instance().seed(std::mt19937::default_seed);
}
