// Sound through SDL2_mixer: effects as decoded chunks on mixer channels, one streamed music.
// WAV, MP3 and Ogg Vorbis files are decoded by SDL_mixer. While the game is hidden the
// device is closed (SDL's audio thread would otherwise wake every buffer to play silence)
// and what was playing is kept, to go on from the same sample when it opens again.
// Part of the SDL backend library (glimzo_engine_sdl), not of the engine core.
// Depends on: SDL2, SDL2_mixer, AudioEngine.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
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

    void suspendOutput() override;
    bool resumeOutput() override;
    bool isOutputSuspended() const override { return suspended_; }

    // Seconds into the current music, -1 without music or when its format cannot tell.
    double musicPosition() const;
    // Seconds into the effect's sound, -1 when the effect has ended or was stopped.
    double effectPosition(unsigned id) const;
    // The effect is on a mixer channel and not paused.
    bool isEffectSounding(unsigned id) const;

private:
    static constexpr int kChannels = 32;
    // The device's sample format; decoded chunks are in it.
    struct DeviceFormat {
        int rate = 0;
        uint16_t format = 0;
        int channels = 0;
        uint32_t frameBytes() const;
        bool operator==(const DeviceFormat&) const = default;
    };
    struct ChannelState {
        unsigned id = 0;
        std::string path;
        Mix_Chunk* source = nullptr;  // the decoded sound, owned by chunks_
        Mix_Chunk* piece = nullptr;   // what plays instead when resumed part-way; owned here
        std::vector<uint8_t> pieceData;  // a looping piece's samples, rotated to its start
        uint32_t startOffset = 0;     // byte of source where the piece begins
        bool loop = false;
        float gain = 1.0f;
    };
    // An effect that is not on a channel: kept over a closed device, or paused when the
    // device opened again (it starts on resumeAllEffects()).
    struct KeptEffect {
        unsigned id = 0;
        std::string path;
        uint32_t offset = 0;  // bytes into the decoded sound
        bool loop = false;
        float gain = 1.0f;
        bool paused = false;
    };
    struct KeptMusic {
        std::string path;
        bool loop = false;
        double position = 0.0;
        bool paused = false;
    };

    SdlAudioBackend() = default;
    // Opens SDL's audio and the mixer on it; false (logged) when no device opens.
    bool openDevice();
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);
    // Starts a sound on a free channel from `offset` bytes in; false when none is free.
    bool startEffect(unsigned id, const std::string& path, Mix_Chunk* source, uint32_t offset, bool loop, float gain);
    void releasePiece(ChannelState& state);
    // The channel still plays what its state says.
    bool channelHolds(size_t channel) const;
    uint32_t channelOffset(size_t channel) const;
    void startKeptEffects();
    void startKeptMusic();
    double secondsOf(uint32_t bytes) const;

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> musics_;
    // Files that did not decode: said once, not tried again at every play.
    std::set<std::string> undecodable_;
    std::vector<ChannelState> channels_;
    // Bytes of its sound each channel has mixed since it started; the mixer's thread counts.
    std::array<std::atomic<uint64_t>, kChannels> mixedBytes_{};
    std::vector<KeptEffect> keptEffects_;
    std::optional<KeptMusic> keptMusic_;
    // Loads waiting for the device to open again: preloads asked for while it was closed,
    // and the music that was loaded when it closed.
    std::vector<std::string> deferredEffects_;
    std::vector<std::string> deferredMusic_;
    std::string musicPath_;                   // what Mix_PlayMusic last started
    bool musicLoop_ = false;
    DeviceFormat device_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    bool musicPaused_ = false;
    bool suspended_ = false;
};

}  // namespace engine
