// ParticleBlockExplosion: pooled block burst.
#include "game/board/ParticleBlockExplosion.h"

#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"

ParticleBlockExplosion* ParticleBlockExplosion::create() { return engine::createAutoreleased<ParticleBlockExplosion>(); }

ParticleBlockExplosion::~ParticleBlockExplosion() = default;

// Loads nothing; the particle definition comes in only with initWithColor.
bool ParticleBlockExplosion::init() { return true; }

bool ParticleBlockExplosion::initWithTotalParticles(int count) {
    return engine::ParticleSystem::initWithTotalParticles(count);
}

bool ParticleBlockExplosion::initWithColor(int color) {
    // The second modulo keeps the index in 0 to 4 for negative colours too: -1 gives -1 + 5 = 4,
    // while 7 gives 2.
    std::string file = ResourcePath::makeResPath(stringFormat("eff_click_star_%d.plist", ((color % 5) + 5) % 5));
    if (!engine::ParticleSystem::initWithFile(file)) return false;
    stopSystem();
    setBlendAdditive(false);
    return true;
}

void ParticleBlockExplosion::setPosition(const engine::Vec2& at, BlockColor) {
    // Restarts the emission that initWithColor stopped, which also lets a pooled burst play again.
    resetSystem();
    engine::Node::setPosition(at);
    setPosVar(engine::Vec2(0.f, 0.f));
    setScale(0.5f);
}
