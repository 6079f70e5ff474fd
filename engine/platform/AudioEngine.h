// The audio engine: sound effects and one music channel, played through a backend chosen at
// start-up (SDL_mixer, or silent when headless or without a device); the game never knows
// which. It resolves sound names with FileUtils, keeps the volumes, and counts what was
// played so tests can check what the game asked for. Main thread only.
// Depends on: AudioBackend, FileUtils, engine/base/Log.h; not on SDL (the SDL_mixer backend
// lives in the SDL backend library and is handed in).
#pragma once

#include "engine/platform/AudioBackend.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

// What the game asked of the audio engine since the last resetStats() (any backend).
struct AudioStats {
    std::string lastEffect;                  // name as passed to playEffect
    int effectsPlayed = 0;                   // playEffect calls that started a sound
    std::map<std::string, int> effectPlays;  // per name
    std::set<std::string> preloadedEffects;
    std::string lastMusic;                   // name passed to the last playBackgroundMusic
    bool lastMusicLoop = false;
    int musicStarts = 0;
    int stopAllEffectsCalls = 0;
    int pauseAllEffectsCalls = 0;
    int resumeAllEffectsCalls = 0;
    int missingFiles = 0;                    // plays or preloads of names that did not resolve
};

// The process-wide sound player.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Stops everything and closes the device; the next getInstance() starts silent again.
    static void resetInstance();

    ~AudioEngine();

    // Backend choice. A new instance starts silent. useBackend() adopts a sound output with
    // the current volumes (the desktop runner passes the SDL one through useSdlAudioBackend()
    // in SdlAudioBackend.h); a null backend, one whose device did not open, leaves the
    // engine silent and returns false. Only one device is open at a time: drop a playing
    // backend with useSilentBackend() before opening another.
    void useSilentBackend();
    bool useBackend(std::unique_ptr<AudioBackend> backend);
    bool isSilent() const;

    void preloadEffect(const std::string& path);
    // Returns the effect's id, or 0 when nothing was started (missing or undecodable file).
    unsigned playEffect(const std::string& path, bool loop = false, float volume = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void unloadEffect(const std::string& path);

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while music plays and is not paused.
    bool isBackgroundMusicPlaying() const;

    // While the window is hidden: closes the sound device (see AudioBackend::suspendOutput)
    // and opens it again, continuing where it was; false when it did not open again.
    void suspendOutput();
    bool resumeOutput();
    bool isOutputSuspended() const;

    // Volumes are clamped to 0..1.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

    const AudioStats& getStats() const { return stats_; }
    void resetStats() { stats_ = AudioStats{}; }

private:
    AudioEngine();
    // The full path of a sound name, or "" (logged once per name) when it does not exist.
    std::string resolve(const std::string& path);

    std::unique_ptr<AudioBackend> backend_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
    std::set<std::string> reportedMissing_;
    AudioStats stats_;
};

}  // namespace engine
