#include "engine/platform/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>

namespace engine {
namespace {

std::unique_ptr<AudioEngine> g_instance;
const char* kTag = "audio";

float clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!g_instance) g_instance.reset(new AudioEngine());
    return g_instance.get();
}

void AudioEngine::resetInstance() { g_instance.reset(); }

AudioEngine::AudioEngine() : _backend(std::make_unique<SilentAudioBackend>()) {}

AudioEngine::~AudioEngine() = default;

void AudioEngine::useSilentBackend() {
    if (_backend && _backend->isSilent()) return;
    _backend = std::make_unique<SilentAudioBackend>();
}

bool AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        logTagged(LogLevel::Warn, kTag, "sound is off: no audio device could be opened");
        _backend = std::make_unique<SilentAudioBackend>();
        return false;
    }
    backend->setEffectsVolume(_effectsVolume);
    backend->setMusicVolume(_musicVolume);
    _backend = std::move(backend);
    return true;
}

bool AudioEngine::isSilent() const { return _backend->isSilent(); }

std::string AudioEngine::resolve(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        ++_stats.missingFiles;
        if (_reportedMissing.insert(path).second)
            logTagged(LogLevel::Warn, kTag, "sound file not found: %s", path.c_str());
    }
    return full;
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (full.empty()) return;
    if (_backend->preloadEffect(full)) _stats.preloadedEffects.insert(path);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float volume) {
    std::string full = resolve(path);
    if (full.empty()) return 0;
    unsigned id = _nextEffectId++;
    if (_nextEffectId == 0) _nextEffectId = 1;
    if (!_backend->playEffect(id, full, loop, clamp01(volume))) return 0;
    _stats.lastEffect = path;
    ++_stats.effectsPlayed;
    ++_stats.effectPlays[path];
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (id != 0) _backend->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    ++_stats.stopAllEffectsCalls;
    _backend->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    ++_stats.pauseAllEffectsCalls;
    _backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    ++_stats.resumeAllEffectsCalls;
    _backend->resumeAllEffects();
}

void AudioEngine::unloadEffect(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (!full.empty()) _backend->unloadEffect(full);
    _stats.preloadedEffects.erase(path);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string full = resolve(path);
    if (!full.empty()) _backend->preloadMusic(full);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    if (full.empty()) return;
    if (!_backend->playMusic(full, loop, _musicVolume)) return;
    _stats.lastMusic = path;
    _stats.lastMusicLoop = loop;
    ++_stats.musicStarts;
}

void AudioEngine::stopBackgroundMusic() { _backend->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { _backend->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { _backend->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return _backend->isMusicPlaying(); }

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    _backend->setEffectsVolume(_effectsVolume);
}

float AudioEngine::getEffectsVolume() const { return _effectsVolume; }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clamp01(volume);
    _backend->setMusicVolume(_musicVolume);
}

float AudioEngine::getBackgroundMusicVolume() const { return _musicVolume; }

}  // namespace engine
