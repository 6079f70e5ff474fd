// Fireworks: burst emitter.
#include "game/board/Fireworks.h"

#include <cstdlib>

#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"

// Builds a particle emitter in two steps and restarts it for each reuse. An emitter from create
// has no particles or texture until initWithTotalParticles succeeds; after that, setPosition
// revives it at a new place.
Fireworks* Fireworks::create() { return engine::createAutoreleased<Fireworks>(); }

Fireworks::~Fireworks() = default;

bool Fireworks::init() { return true; }

bool Fireworks::initWithTotalParticles(int count) {
    if (!engine::ParticleSystem::initWithTotalParticles(count)) return false;
    const float duration = 0.001f;  // one burst
    setDuration(duration);
    // Dividing by the duration lets the whole count leave within it: 80 particles over 0.001 s
    // make a rate of 80000 per second.
    setEmissionRate(static_cast<float>(count) / duration);
    setGravity(engine::Vec2(0.f, -10.f));
    setAngle(0.f);
    setAngleVar(360.f);
    setSpeed(25.f);
    setSpeedVar(15.f);
    setRadialAccel(0.f);
    setRadialAccelVar(0.f);
    setTangentialAccel(0.f);
    setTangentialAccelVar(0.f);
    setLife(2.2f);
    setLifeVar(0.3f);
    setStartSize(10.f);
    setStartSizeVar(0.4f);
    setEndSize(5.f);
    setEndSizeVar(0.f);
    setStartColor(engine::Color4F(1.f, 1.f, 1.f, 1.f));
    setStartColorVar(engine::Color4F(0.f, 0.f, 0.f, 0.f));
    setEndColor(engine::Color4F(1.f, 1.f, 1.f, 1.f));
    setEndColorVar(engine::Color4F(0.f, 0.f, 0.f, 0.f));
    // Picks one of five pictures, 01 to 05, once per emitter; setPosition leaves the texture
    // alone, so a reused emitter keeps its picture.
    std::string name = stringFormat("fireworks_%02d.png", rand() % 5 + 1);
    setTexture(engine::TextureCache::getInstance()->addImage(ResourcePath::makeImagePath("fireworks", name)));
    setBlendAdditive(false);
    return true;
}

void Fireworks::setPosition(const engine::Vec2& at, BlockColor) {
    resetSystem();
    engine::Node::setPosition(at);
    setPosVar(engine::Vec2(0.f, 0.f));
    setStartColor(engine::Color4F(1.f, 1.f, 1.f, 1.f));
    setStartColorVar(engine::Color4F(0.f, 0.f, 0.f, 0.f));
    // Alpha 0 here replaces the opaque end colour set at initialisation.
    setEndColor(engine::Color4F(1.f, 1.f, 1.f, 0.f));
    setEndColorVar(engine::Color4F(0.f, 0.f, 0.f, 0.f));
}
