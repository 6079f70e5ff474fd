// Sound through SDL2_mixer: effects as decoded chunks on mixer channels, one streamed music.
// WAV, MP3 and Ogg Vorbis files are decoded by SDL_mixer. Depends on: SDL2, SDL2_mixer.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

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

    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<std::string, Mix_Music*> _musics;
    std::vector<ChannelState> _channels;
    float _effectsVolume = 1.0f;
    bool _musicPaused = false;
};

}  // namespace engine
