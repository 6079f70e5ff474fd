// Sound through SDL2_mixer: effects as decoded chunks on mixer channels, one streamed music.
// WAV, MP3 and Ogg Vorbis files are decoded by SDL_mixer. Part of the SDL backend library
// (glimzo_engine_sdl), not of the engine core. Depends on: SDL2, SDL2_mixer, AudioEngine.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioEngine;

// Puts the audio engine on SDL_mixer unless it already plays through a device; false (and
// silent) when no audio device opens.
bool useSdlAudioBackend(AudioEngine& audio);

// The real audio output; create() fails when no audio device can be opened.
class SdlAudioBackend final : public AudioBackend {
public:
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;

    bool isSilent() const override { return false; }
    bool preloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

private:
    static constexpr int kChannels = 32;
    struct ChannelState {
        unsigned id = 0;
        Mix_Chunk* chunk = nullptr;
        float gain = 1.0f;
    };

    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> musics_;
    std::vector<ChannelState> channels_;
    float effectsVolume_ = 1.0f;
    bool musicPaused_ = false;
};

}  // namespace engine
