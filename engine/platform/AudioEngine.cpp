/*
 * Passes the game's sound requests to the current backend, after turning names into full paths and
 * clamping volumes. A request that starts a sound also updates the statistics, which keep names as
 * the caller gave them, not the resolved paths. The volumes are held here as well as sent to the
 * backend, so that a newly adopted backend can be given them. The constructor sets backend_, and
 * the forwarding methods rely on it being non-null.
 */
#include "engine/platform/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>

namespace engine {
namespace {

std::unique_ptr<AudioEngine> g_instance;
const char* kTag = "audio";

// 1.7 gives 1 and -0.2 gives 0; a NaN fails the comparison and gives 0 too.
float clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!g_instance) g_instance.reset(new AudioEngine());
    return g_instance.get();
}

void AudioEngine::resetInstance() { g_instance.reset(); }

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioEngine::~AudioEngine() = default;

void AudioEngine::useSilentBackend() {
    // An engine that is already silent keeps its backend, and with it the record of whether music
    // is playing or paused.
    if (backend_ && backend_->isSilent()) return;
    backend_ = std::make_unique<SilentAudioBackend>();
}

bool AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        logTagged(LogLevel::Warn, kTag, "sound is off: no audio device could be opened");
        backend_ = std::make_unique<SilentAudioBackend>();
        return false;
    }
    // The volumes are handed over before the swap, so they are set before the engine sends the new
    // output its first play request.
    backend->setEffectsVolume(effectsVolume_);
    backend->setMusicVolume(musicVolume_);
    backend_ = std::move(backend);
    return true;
}

bool AudioEngine::isSilent() const { return backend_->isSilent(); }

std::string AudioEngine::resolve(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        ++stats_.missingFiles;
        // insert() tells whether the name was new, so a repeated miss raises the count again but
        // is not logged again.
        if (reportedMissing_.insert(path).second)
            logTagged(LogLevel::Warn, kTag, "sound file not found: %s", path.c_str());
    }
    return full;
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) return;
    if (backend_->preloadEffect(full)) stats_.preloadedEffects.insert(path);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float volume) {
    std::string full = resolve(path);
    if (full.empty()) return 0;
    unsigned id = nextEffectId_++;
    // 0 means that nothing was started, so the counter skips it when it wraps: after the largest
    // unsigned value comes 1. An id is used up even when the backend then refuses the effect.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    if (!backend_->playEffect(id, full, loop, clamp01(volume))) return 0;
    stats_.lastEffect = path;
    ++stats_.effectsPlayed;
    ++stats_.effectPlays[path];
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (id != 0) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    ++stats_.stopAllEffectsCalls;
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    ++stats_.pauseAllEffectsCalls;
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    ++stats_.resumeAllEffectsCalls;
    backend_->resumeAllEffects();
}

void AudioEngine::unloadEffect(const std::string& path) {
    // Asks FileUtils directly instead of resolve(), so unloading an unknown name is neither
    // counted nor logged as missing.
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (!full.empty()) backend_->unloadEffect(full);
    stats_.preloadedEffects.erase(path);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string full = resolve(path);
    if (!full.empty()) backend_->preloadMusic(full);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    if (full.empty()) return;
    // When the backend refuses the file, the statistics go on describing the music started before.
    if (!backend_->playMusic(full, loop, musicVolume_)) return;
    stats_.lastMusic = path;
    stats_.lastMusicLoop = loop;
    ++stats_.musicStarts;
}

void AudioEngine::stopBackgroundMusic() { backend_->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { backend_->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend_->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::suspendOutput() { backend_->suspendOutput(); }
bool AudioEngine::resumeOutput() { return backend_->resumeOutput(); }
bool AudioEngine::isOutputSuspended() const { return backend_->isOutputSuspended(); }

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

float AudioEngine::getEffectsVolume() const { return effectsVolume_; }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    backend_->setMusicVolume(musicVolume_);
}

float AudioEngine::getBackgroundMusicVolume() const { return musicVolume_; }

}  // namespace engine
