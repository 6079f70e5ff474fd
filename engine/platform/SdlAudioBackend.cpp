#include "engine/platform/SdlAudioBackend.h"

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace engine {
namespace {

const char* kTag = "audio";

int mixVolume(float volume) {
    if (!(volume > 0.0f)) return 0;
    if (volume >= 1.0f) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

bool useSdlAudioBackend(AudioEngine& audio) {
    if (!audio.isSilent()) return true;
    return audio.useBackend(SdlAudioBackend::create());
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logTagged(LogLevel::Warn, kTag, "no audio: %s", SDL_GetError());
        return nullptr;
    }
    // The decoders load on demand; a missing one only means that format will not play.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logTagged(LogLevel::Warn, kTag, "no audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    int channels = Mix_AllocateChannels(kChannels);
    backend->channels_.resize(static_cast<size_t>(channels > 0 ? channels : 0));
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, music] : musics_) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        logTagged(LogLevel::Warn, kTag, "cannot decode sound %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

Mix_Music* SdlAudioBackend::musicFor(const std::string& path) {
    auto it = musics_.find(path);
    if (it != musics_.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        logTagged(LogLevel::Warn, kTag, "cannot decode music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    musics_[path] = music;
    return music;
}

bool SdlAudioBackend::preloadEffect(const std::string& path) { return chunkFor(path) != nullptr; }

bool SdlAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float gain) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return false;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= channels_.size()) {
        if (channel >= 0) Mix_HaltChannel(channel);
        logTagged(LogLevel::Debug, kTag, "no free channel for %s", path.c_str());
        return false;
    }
    channels_[static_cast<size_t>(channel)] = ChannelState{id, chunk, gain};
    Mix_Volume(channel, mixVolume(gain * effectsVolume_));
    return true;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    for (size_t i = 0; i < channels_.size(); ++i) {
        ChannelState& state = channels_[i];
        int channel = static_cast<int>(i);
        if (state.id == id && Mix_Playing(channel) && Mix_GetChunk(channel) == state.chunk) Mix_HaltChannel(channel);
    }
}

void SdlAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }
void SdlAudioBackend::pauseAllEffects() { Mix_Pause(-1); }
void SdlAudioBackend::resumeAllEffects() { Mix_Resume(-1); }

void SdlAudioBackend::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].chunk != it->second) continue;
        if (Mix_GetChunk(static_cast<int>(i)) == it->second) Mix_HaltChannel(static_cast<int>(i));
        channels_[i] = ChannelState{};
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    for (size_t i = 0; i < channels_.size(); ++i)
        Mix_Volume(static_cast<int>(i), mixVolume(channels_[i].gain * effectsVolume_));
}

bool SdlAudioBackend::preloadMusic(const std::string& path) { return musicFor(path) != nullptr; }

bool SdlAudioBackend::playMusic(const std::string& path, bool loop, float volume) {
    Mix_Music* music = musicFor(path);
    if (!music) return false;
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logTagged(LogLevel::Warn, kTag, "cannot play music %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    musicPaused_ = false;
    return true;
}

void SdlAudioBackend::stopMusic() {
    Mix_HaltMusic();
    musicPaused_ = false;
}

void SdlAudioBackend::pauseMusic() {
    if (Mix_PlayingMusic()) {
        Mix_PauseMusic();
        musicPaused_ = true;
    }
}

void SdlAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
    musicPaused_ = false;
}

bool SdlAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() != 0 && !musicPaused_ && !Mix_PausedMusic(); }

void SdlAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }

}  // namespace engine
