// The board's fireworks pool: twenty burst emitters made at start-up and reused, so no
// particle system is created during play and at most twenty show at once.
#include "game/board/FireworksPool.h"

#include <cstdlib>
#include <string>

#include "game/board/Fireworks.h"
#include "game/content/SoundManager.h"

namespace {
constexpr int kPoolSize = 20;
constexpr int kParticlesPerFirework = 80;
constexpr int kFireworkSounds[3] = {11, 12, 13};
}  // namespace

FireworksPool::FireworksPool(engine::Node& layer) : layer_(layer) {}

FireworksPool::~FireworksPool() = default;

void FireworksPool::createFireworksPool() {
    freeFireworksList_.reserve(kPoolSize);
    fireworksOnScreen_.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        Fireworks* f = Fireworks::create();
        if (f && f->initWithTotalParticles(kParticlesPerFirework)) freeFireworksList_.emplace_back(f);
    }
}

void FireworksPool::destroyFireworksPool() { freeFireworksList_.clear(); }

Fireworks* FireworksPool::allocFireworks() {
    if (freeFireworksList_.empty()) return nullptr;
    Fireworks* f = freeFireworksList_.back().get();
    // Kept alive until the end of the frame; the caller adds it to the layer.
    f->retain();
    f->autorelease();
    freeFireworksList_.pop_back();
    return f;
}

void FireworksPool::freeFireworks(Fireworks* fireworks) {
    if (fireworks) freeFireworksList_.emplace_back(fireworks);
}

void FireworksPool::createFirework() {
    int a = rand();
    int b = rand();
    Fireworks* f = allocFireworks();
    if (!f) return;
    int c = rand();
    f->setPosition(engine::Vec2(static_cast<float>((a % 240 + 40) * 2), static_cast<float>((b % 120 + 260) * 2)),
                   static_cast<BlockColor>(c % 5));
    f->resetSystem();
    f->setScale(2.f);
    layer_.addChild(f, 0);
    fireworksOnScreen_.push_back(f);
    SoundManager::sharedManager()->playSound(kFireworkSounds[rand() % 3]);
}

void FireworksPool::createFireworks(int count, float delay) {
    static unsigned s_serial = 0;
    int m = count < kPoolSize ? count : kPoolSize;
    for (int i = 0; i < m; ++i) {
        float when = i == 0 ? delay : delay + static_cast<float>(rand() % 50000) * 0.0001f;
        layer_.scheduleOnce([this](float) { createFirework(); }, when, "firework" + std::to_string(s_serial++));
    }
}

void FireworksPool::checkToRemoveFireworks() {
    for (size_t i = 0; i < fireworksOnScreen_.size();) {
        Fireworks* f = fireworksOnScreen_[i];
        if (f->getParticleCount() == 0 && !f->isActive()) {
            freeFireworks(f);  // the pool holds it before the layer lets go
            f->removeFromParentAndCleanup(false);
            fireworksOnScreen_.erase(fireworksOnScreen_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}
