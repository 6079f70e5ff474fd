// Quad particles in gravity mode: emitted at a rate from a source position (with
// variance), moved by gravity, radial and tangential acceleration, with size, colour and
// spin interpolated over each particle's life. Loaded from a particle-definition plist
// or configured in code. Particles live in a fixed pool sized at creation.
// Where frames are mostly not drawn (the headless runner), the motion can be deferred: each
// frame then only ages the particles (which decides when they die and when the system
// ends), and the moves they owe are replayed, step by step with the same time steps, when
// they are drawn, so a drawn frame shows exactly what eager updating would have shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class PlistValue;

// The particle emitter node (the game derives its fireworks and explosions from it).
class ParticleSystem : public Node {
public:
    // Free: particles stay where they were emitted in the world; Relative: they follow the
    // parent but not the emitter's own moves; Grouped: they move with the emitter.
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1.f;

    // From a particle-definition plist; a missing or bad file gives an empty, inactive
    // system (logged), never nullptr.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int count);
    ~ParticleSystem() override;

    bool init() override;
    virtual bool initWithTotalParticles(int count);
    virtual bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const PlistValue& dict, const std::string& folder);

    // --- emission ---
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setTotalParticles(int count);
    int getTotalParticles() const { return int(pool_.size()); }
    void setSourcePosition(const Vec2& p) { sourcePosition_ = p; }
    const Vec2& getSourcePosition() const { return sourcePosition_; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    const Vec2& getPosVar() const { return posVar_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    // --- motion (degrees, units per second) ---
    void setGravity(const Vec2& g);
    const Vec2& getGravity() const { return gravity_; }
    void setAngle(float a) { angle_ = a; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getAngle() const { return angle_; }
    float getAngleVar() const { return angleVar_; }
    void setSpeed(float s) { speed_ = s; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeed() const { return speed_; }
    float getSpeedVar() const { return speedVar_; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    float getRadialAccel() const { return radialAccel_; }
    float getTangentialAccel() const { return tangentialAccel_; }

    // --- look ---
    void setLife(float seconds) { life_ = seconds; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getLife() const { return life_; }
    float getLifeVar() const { return lifeVar_; }
    void setStartSize(float s) { startSize_ = s; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    void setEndSize(float s) { endSize_ = s; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float getStartSize() const { return startSize_; }
    float getEndSize() const { return endSize_; }
    void setStartSpin(float deg) { startSpin_ = deg; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    void setEndSpin(float deg) { endSpin_ = deg; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    const Color4F& getEndColor() const { return endColor_; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendAdditive(bool additive) { additive_ = additive; }
    bool isBlendAdditive() const { return additive_; }

    // --- state ---
    bool isActive() const { return active_; }
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Clears live particles and starts emitting again from time 0.
    void resetSystem();
    int getParticleCount() const { return particleCount_; }
    // Removes the emitter from its parent once it is inactive and has no live particle.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    float getElapsed() const { return elapsed_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

    // Seeds the engine's particle random numbers (kept apart from rand() so particles never
    // disturb the game's random sequence).
    static void seedRandom(uint32_t seed);

    // While on, particles move only when drawn (see the top of this file). Process-wide;
    // off by default. Turning it off lets systems catch up at their next update.
    static void setMotionDeferred(bool deferred);
    static bool isMotionDeferred();

    // Particle files are read each time a system is made from one, and parsed only when
    // their text differs from the last parse of that file: a screen makes dozens of
    // systems from a handful of files. Reads and parses `plistFile` ahead (a splash warms
    // the first screen's); false when it is missing or not a particle file.
    static bool preloadFile(const std::string& plistFile);
    static void purgeFileCache();
    // Brings every particle to where it would be had each frame moved it; drawing does this.
    void catchUpMotion();

private:
    struct Particle {
        Vec2 pos;       // relative to the emission anchor, node units
        Vec2 anchor;    // emission point: world (Free), parent (Relative) or node (Grouped) space
        Vec2 dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        uint32_t owedFrom;  // first entry of owedSteps_ this particle has not moved by
    };
    void addParticle();
    void move(Particle& p, float dt) const;
    Vec2 emissionAnchor() const;

    std::vector<Particle> pool_;
    int particleCount_ = 0;
    bool active_ = true;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
    bool autoRemove_ = false;

    float duration_ = kDurationInfinity;
    float emissionRate_ = 0.f;
    Vec2 sourcePosition_;
    Vec2 posVar_;
    PositionType positionType_ = PositionType::Free;
    Vec2 gravity_;
    float angle_ = 90.f, angleVar_ = 0.f;
    float speed_ = 0.f, speedVar_ = 0.f;
    float radialAccel_ = 0.f, radialAccelVar_ = 0.f;
    float tangentialAccel_ = 0.f, tangentialAccelVar_ = 0.f;
    float life_ = 1.f, lifeVar_ = 0.f;
    float startSize_ = 10.f, startSizeVar_ = 0.f;
    float endSize_ = -1.f, endSizeVar_ = 0.f;  // -1: same as the start size
    float startSpin_ = 0.f, startSpinVar_ = 0.f, endSpin_ = 0.f, endSpinVar_ = 0.f;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0};
    Color4F endColor_{1, 1, 1, 0}, endColorVar_{0, 0, 0, 0};
    RefPtr<Texture2D> texture_;
    bool additive_ = false;
    std::vector<Vertex> scratch_;
    // Time steps of the frames whose motion is still owed (deferred motion only).
    std::vector<float> owedSteps_;
};

// The quad particle system under its usual name.
using ParticleSystemQuad = ParticleSystem;

}  // namespace engine
