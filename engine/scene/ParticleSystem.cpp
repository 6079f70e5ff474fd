/*
 * Turns emitter settings into drawn quads. Setup sizes a fixed pool and fills in the settings,
 * update emits into the pool, ages the particles and drops the dead, and draw builds one batch of
 * triangles from the live ones. Live particles occupy the first particleCount_ entries of pool_,
 * so the loops stop there and the rest is free space. In deferred mode update records its time
 * step in owedSteps_, and catchUpMotion has to replay the record before positions are drawn or
 * gravity changes. The random state, the deferral switch and the cache of parsed files are shared
 * by all systems.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

// Must never be 0: the shifts and xors below would keep it at 0 forever, and every draw would then
// return -1.
uint32_t g_randomState = 0x9E3779B9u;
bool g_motionDeferred = false;

// Frames of motion a system may owe before it moves its particles anyway: bounds the record
// of a long-lived emitter that is never drawn. Short bursts die long before.
constexpr size_t kMaxOwedSteps = 256;

// -1..1, from the engine's own generator so particles never consume the game's rand().
float randomMinus1To1() {
    // A 32-bit xorshift step; from a nonzero state it cannot reach 0. The result is scaled to 0..1
    // and then stretched, so a state of 2^31 gives 0.5 * 2 - 1 = 0.
    uint32_t x = g_randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    g_randomState = x;
    return float(x) / float(UINT32_MAX) * 2.f - 1.f;
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// The last parse of each particle file, by its full path, with the text it was made from.
struct ParsedFile {
    // Tells a fresh entry from a parsed one. A new entry's text is empty, so without this flag an
    // empty file would look already parsed and leave no error.
    bool made = false;
    std::string text;
    PlistValue dict;
    std::string error;
};
// Built on first use. Map entries keep their address when others are added, so a returned
// ParsedFile pointer lasts until purgeFileCache.
std::map<std::string, ParsedFile>& parsedFiles() {
    static std::map<std::string, ParsedFile> files;
    return files;
}

// The file's dictionary (not a dictionary when it does not parse, `error` saying why); null
// when the file is missing.
const ParsedFile* parseParticleFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(plistFile);
    if (full.empty()) return nullptr;
    // The text is read on every call, so an edited file is noticed; only the parse is saved. A
    // failed parse is kept as well and is not tried again until the text changes.
    std::string text = files->getStringFromFile(plistFile);
    ParsedFile& parsed = parsedFiles()[full];
    if (!parsed.made || parsed.text != text) {
        parsed.made = true;
        parsed.error.clear();
        parsed.dict = parsePlist(text, &parsed.error);
        parsed.text = std::move(text);
    }
    return &parsed;
}

}  // namespace

bool ParticleSystem::preloadFile(const std::string& plistFile) {
    const ParsedFile* parsed = parseParticleFile(plistFile);
    // True means only that the file holds a dictionary. initWithDictionary can still refuse it,
    // for instance when maxParticles is not positive.
    return parsed && parsed->dict.isDict();
}

void ParticleSystem::purgeFileCache() { parsedFiles().clear(); }

// A seed of 0 is replaced by the starting state, because the generator cannot leave 0.
void ParticleSystem::seedRandom(uint32_t seed) { g_randomState = seed ? seed : 0x9E3779B9u; }

void ParticleSystem::setMotionDeferred(bool deferred) { g_motionDeferred = deferred; }
bool ParticleSystem::isMotionDeferred() { return g_motionDeferred; }

// Of the motion settings, move reads only gravity_ from the system. Angle, speed and the radial
// and tangential accelerations are copied into each particle at birth, so changing those leaves
// live particles and their owed steps alone.
void ParticleSystem::setGravity(const Vec2& g) {
    // Owed steps were taken under the old gravity.
    catchUpMotion();
    gravity_ = g;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        // A pool of 0 can never emit, and stopping it makes the system inactive, so callers get a
        // usable node that draws nothing.
        system->initWithTotalParticles(0);
        system->stopSystem();
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* system = new ParticleSystem();
    system->initWithTotalParticles(count);
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() = default;

// Gives room for 150 particles but leaves emissionRate_ alone; at its default of 0 nothing is
// emitted until a rate is set.
bool ParticleSystem::init() { return initWithTotalParticles(150); }

bool ParticleSystem::initWithTotalParticles(int count) {
    setTotalParticles(count);
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    positionType_ = PositionType::Free;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// Discards all live particles, and with them the steps they owed. Negative counts become 0.
void ParticleSystem::setTotalParticles(int count) {
    count = std::max(0, count);
    pool_.assign(size_t(count), Particle{});
    particleCount_ = 0;
    // Six vertices for each particle, as draw writes two triangles per quad: a pool of 100
    // reserves 600, so drawing a full pool does not reallocate.
    scratch_.reserve(size_t(count) * 6);
    owedSteps_.clear();
    // update catches up before the record would grow past this size, so adding a step never
    // reallocates.
    owedSteps_.reserve(kMaxOwedSteps);
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const ParsedFile* parsed = parseParticleFile(plistFile);
    if (!parsed) {
        log("ParticleSystem: file not found: %s", plistFile.c_str());
        return false;
    }
    const PlistValue& dict = parsed->dict;
    if (!dict.isDict()) {
        log("ParticleSystem: bad particle file %s: %s", plistFile.c_str(), parsed->error.c_str());
        return false;
    }
    // Keeps the slash, so that the texture name can simply be appended: "fx/boom.plist" gives
    // "fx/", and "boom.plist" gives an empty folder.
    auto slash = plistFile.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : plistFile.substr(0, slash + 1);
    if (!initWithDictionary(dict, folder)) {
        log("ParticleSystem: unusable particle file %s", plistFile.c_str());
        return false;
    }
    return true;
}

namespace {
// Particle files are outside input. Bounds far beyond what any effect of the game uses, but
// small enough that a pool, a quad or a frame's emission loop stays cheap.
constexpr int kMaxParticlesPerSystem = 10000;
constexpr float kMaxParticleSize = 4096.f;
constexpr float kMaxMagnitude = 1.0e6f;

// The default passes through the clamp too, so it has to lie within lo..hi to survive.
float bounded(const PlistValue& v, float def, float lo, float hi) {
    return std::clamp(v.asFloat(def), lo, hi);
}
}  // namespace

bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& folder) {
    int maxParticles = d["maxParticles"].asInt(0);
    if (maxParticles <= 0) return false;
    if (maxParticles > kMaxParticlesPerSystem) {
        log("ParticleSystem: maxParticles %d clamped to %d", maxParticles, kMaxParticlesPerSystem);
        maxParticles = kMaxParticlesPerSystem;
    }
    // Comes before the settings are read: it empties the pool, so gravity_ can be assigned
    // directly below with no owed steps to replay first. It also resets the position type to Free.
    initWithTotalParticles(maxParticles);

    auto any = [&d](const std::string& key, float def = 0.f) {
        return bounded(d[key], def, -kMaxMagnitude, kMaxMagnitude);
    };
    // Builds four keys from one prefix: "startColor" reads startColorRed, startColorGreen,
    // startColorBlue and startColorAlpha.
    auto color = [&any](const std::string& p) {
        return Color4F(any(p + "Red"), any(p + "Green"), any(p + "Blue"), any(p + "Alpha"));
    };
    duration_ = any("duration", kDurationInfinity);
    angle_ = any("angle");
    angleVar_ = any("angleVariance");
    speed_ = any("speed");
    speedVar_ = any("speedVariance");
    gravity_ = Vec2(any("gravityx"), any("gravityy"));
    radialAccel_ = any("radialAcceleration");
    radialAccelVar_ = any("radialAccelVariance");
    tangentialAccel_ = any("tangentialAcceleration");
    tangentialAccelVar_ = any("tangentialAccelVariance");
    life_ = any("particleLifespan", 1.f);
    lifeVar_ = any("particleLifespanVariance");
    startSize_ = bounded(d["startParticleSize"], 10.f, -kMaxParticleSize, kMaxParticleSize);
    startSizeVar_ = bounded(d["startParticleSizeVariance"], 0.f, -kMaxParticleSize, kMaxParticleSize);
    // The default of -1 makes addParticle keep the start size for the whole life; any negative
    // value does the same.
    endSize_ = bounded(d["finishParticleSize"], -1.f, -kMaxParticleSize, kMaxParticleSize);
    endSizeVar_ = bounded(d["finishParticleSizeVariance"], 0.f, -kMaxParticleSize, kMaxParticleSize);
    startSpin_ = any("rotationStart");
    startSpinVar_ = any("rotationStartVariance");
    endSpin_ = any("rotationEnd");
    endSpinVar_ = any("rotationEndVariance");
    startColor_ = color("startColor");
    startColorVar_ = color("startColorVariance");
    endColor_ = color("finishColor");
    endColorVar_ = color("finishColorVariance");
    posVar_ = Vec2(any("sourcePositionVariancex"), any("sourcePositionVariancey"));
    additive_ = d["blendFuncDestination"].asInt(771) == 1;
    if (d["emitterType"].asInt(0) != 0)
        log("ParticleSystem: only gravity emitters are supported; treating emitter type %d as gravity",
            d["emitterType"].asInt(0));
    // Without an explicit rate, keep the pool full over one lifespan.
    emissionRate_ = d.has("emissionRate") ? any("emissionRate")
                                          : (life_ > 0.f ? float(maxParticles) / life_ : float(maxParticles));

    std::string textureName = d["textureFileName"].asString();
    if (!textureName.empty()) {
        FileUtils* files = FileUtils::getInstance();
        // The folder of the particle file is tried first, then the bare name. A missing texture is
        // only logged and the load still succeeds; with no texture set, draw returns early while
        // update keeps running.
        std::string name = folder + textureName;
        if (files->fullPathForFilename(name).empty()) name = textureName;
        texture_ = TextureCache::getInstance()->addImage(name);
        if (!texture_) log("ParticleSystem: texture missing: %s", textureName.c_str());
    }
    return true;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.f;
}

// Dropping the live particles also drops what they owed; old steps left here would have no
// particle to apply to.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    particleCount_ = 0;
    owedSteps_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Taken once at birth and stored in the particle. A Free particle keeps its world point when the
// emitter moves on, while a Grouped one uses the node's origin and is carried along by the world
// transform in draw.
Vec2 ParticleSystem::emissionAnchor() const {
    switch (positionType_) {
    case PositionType::Free: return convertToWorldSpace(Vec2());
    case PositionType::Relative: return getPosition();
    case PositionType::Grouped: return Vec2();
    }
    return Vec2();
}

// The caller must make sure that particleCount_ is below the pool size; nothing is checked here.
void ParticleSystem::addParticle() {
    Particle& p = pool_[size_t(particleCount_++)];
    float life = std::max(0.f, life_ + lifeVar_ * randomMinus1To1());
    // The lower limit keeps the divisions by timeToLive below finite when the variance brings a
    // life down to 0.
    p.timeToLive = std::max(life, 1e-4f);
    p.pos = sourcePosition_ + Vec2(posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1());
    p.anchor = emissionAnchor();

    Color4F start(clamp01(startColor_.r + startColorVar_.r * randomMinus1To1()),
                  clamp01(startColor_.g + startColorVar_.g * randomMinus1To1()),
                  clamp01(startColor_.b + startColorVar_.b * randomMinus1To1()),
                  clamp01(startColor_.a + startColorVar_.a * randomMinus1To1()));
    Color4F end(clamp01(endColor_.r + endColorVar_.r * randomMinus1To1()),
                clamp01(endColor_.g + endColorVar_.g * randomMinus1To1()),
                clamp01(endColor_.b + endColorVar_.b * randomMinus1To1()),
                clamp01(endColor_.a + endColorVar_.a * randomMinus1To1()));
    p.color = start;
    // Rates of change per second that reach the end value as the life runs out: from size 10 to 30
    // over 2 seconds is 10 per second.
    p.deltaColor = Color4F((end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive,
                           (end.b - start.b) / p.timeToLive, (end.a - start.a) / p.timeToLive);

    float startSize = std::max(0.f, startSize_ + startSizeVar_ * randomMinus1To1());
    p.size = startSize;
    if (endSize_ < 0.f) {
        p.deltaSize = 0.f;
    } else {
        float endSize = std::max(0.f, endSize_ + endSizeVar_ * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / p.timeToLive;
    }
    float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / p.timeToLive;

    float angle = (angle_ + angleVar_ * randomMinus1To1()) * kDegToRad;
    float speed = speed_ + speedVar_ * randomMinus1To1();
    p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
    // Steps already recorded predate this particle, so it starts after them. update records the
    // current step after emitting, so a newborn still makes its first move in the frame of its
    // birth, as it does without deferral.
    p.owedFrom = uint32_t(owedSteps_.size());
}

void ParticleSystem::move(Particle& p, float dt) const {
    // pos is measured from the emission anchor, so radial points away from the emission point, and
    // tangential is radial turned a quarter turn counter-clockwise.
    Vec2 radial = p.pos.normalized();
    Vec2 tangential(-radial.y, radial.x);
    Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
    // Velocity changes before position, so the result depends on how time is cut up. From rest, an
    // acceleration of -100 over two steps of 0.1 moves -1 and then -2, in total -3; one step of
    // 0.2 would move -4.
    p.dir += accel * dt;
    p.pos += p.dir * dt;
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::catchUpMotion() {
    if (owedSteps_.empty()) return;
    const size_t owed = owedSteps_.size();
    for (int i = 0; i < particleCount_; ++i) {
        Particle& p = pool_[size_t(i)];
        // Steps are replayed one at a time and never summed, since move gives different results
        // for merged steps.
        for (size_t k = p.owedFrom; k < owed; ++k) move(p, owedSteps_[k]);
        p.owedFrom = 0;
    }
    owedSteps_.clear();
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0.f) {
        const float rate = 1.f / emissionRate_;
        // While the pool is full no time is saved up, so freed places are not filled in a burst
        // afterwards.
        if (particleCount_ < int(pool_.size())) emitCounter_ += dt;
        // A little slack so that a rate of exactly n per frame emits n despite rounding.
        while (particleCount_ < int(pool_.size()) && emitCounter_ >= rate * (1.f - 1e-4f)) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // Checked after emitting, so the frame that passes the duration still emits. A negative
        // duration never ends.
        if (duration_ >= 0.f && duration_ < elapsed_) stopSystem();
    } else if (active_) {
        elapsed_ += dt;
        if (duration_ >= 0.f && duration_ < elapsed_) stopSystem();
    }

    // Deferred or not, ageing is done every frame: it decides the count and the end. An
    // empty system owes nothing and touches nothing more of itself (most of a board's
    // pooled explosions are idle at any time).
    if (particleCount_ > 0) {
        const bool defer = g_motionDeferred;
        // Also settles steps left over from before deferral was turned off, which must precede
        // this frame's move.
        if (!defer || owedSteps_.size() >= kMaxOwedSteps) catchUpMotion();
        if (defer) owedSteps_.push_back(dt);
        for (int i = 0; i < particleCount_;) {
            Particle& p = pool_[size_t(i)];
            p.timeToLive -= dt;
            if (p.timeToLive <= 0.f) {
                // The last live particle fills the gap, bringing its own owedFrom with it. The
                // index stays put so that the moved particle is aged in this frame too; pool order
                // is therefore not emission order.
                pool_[size_t(i)] = pool_[size_t(particleCount_ - 1)];
                --particleCount_;
                continue;
            }
            if (!defer) move(p, dt);
            ++i;
        }
        if (particleCount_ == 0) owedSteps_.clear();
    }

    if (!active_ && particleCount_ == 0 && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);  // may destroy this object: nothing may follow
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    // Leaving here keeps the owed steps on record, so an undrawn frame costs no motion.
    if (particleCount_ == 0 || !texture_ || opacity == 0) return;
    const Texture* backend = texture_->getBackendTexture();
    if (!backend) return;
    catchUpMotion();
    AffineTransform linear = world;
    // Without translation, this turns and scales offsets and quad edges but does not shift them.
    linear.tx = linear.ty = 0.f;
    AffineTransform local = getNodeToParentTransform();
    // world is the parent's transform times local, so multiplying by the inverse of local leaves
    // the parent's. Relative particles need it because their anchors are in parent space.
    AffineTransform parentWorld = world * local.inverted();
    AffineTransform localLinear = local;
    localLinear.tx = localLinear.ty = 0.f;
    const Color3B tint = drawColor();
    const float opacityScale = float(opacity) / 255.f;

    scratch_.clear();
    for (int i = 0; i < particleCount_; ++i) {
        const Particle& p = pool_[size_t(i)];
        Vec2 center;
        switch (positionType_) {
        case PositionType::Free: center = p.anchor + linear.apply(p.pos); break;
        case PositionType::Relative: center = parentWorld.apply(p.anchor + localLinear.apply(p.pos)); break;
        case PositionType::Grouped: center = world.apply(p.pos); break;
        }
        float half = p.size * 0.5f;
        // Negated so that positive degrees turn clockwise with y pointing up. For size 10 and
        // rotation 90, ex starts as (0, -5) and ey as (5, 0), before the world transform.
        float rad = -p.rotation * kDegToRad;
        float c = std::cos(rad), s = std::sin(rad);
        Vec2 ex = linear.apply(Vec2(c * half, s * half));
        Vec2 ey = linear.apply(Vec2(-s * half, c * half));
        // Colours are clamped here because move lets them drift outside 0..1. Adding 0.5 rounds to
        // nearest: 0.5 with a tint of 255 gives 127.5 and is stored as 128.
        Color4B col(uint8_t(clamp01(p.color.r) * float(tint.r) + 0.5f), uint8_t(clamp01(p.color.g) * float(tint.g) + 0.5f),
                    uint8_t(clamp01(p.color.b) * float(tint.b) + 0.5f),
                    uint8_t(clamp01(p.color.a) * opacityScale * 255.f + 0.5f));
        Vertex bl{center - ex - ey, col, {0.f, 1.f}}, br{center + ex - ey, col, {1.f, 1.f}};
        Vertex tl{center - ex + ey, col, {0.f, 0.f}}, tr{center + ex + ey, col, {1.f, 0.f}};
        // Two triangles sharing the edge from br to tl.
        scratch_.push_back(bl);
        scratch_.push_back(br);
        scratch_.push_back(tl);
        scratch_.push_back(br);
        scratch_.push_back(tr);
        scratch_.push_back(tl);
    }
    // One call covers the whole system, since its particles share a texture and a blend mode.
    renderer.drawTriangles(backend, scratch_.data(), int(scratch_.size()),
                           additive_ ? BlendMode::Additive : BlendMode::Normal);
}

}  // namespace engine
