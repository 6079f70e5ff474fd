/*
 * Plays effects and music through SDL_mixer, and can close the sound device and later reopen it
 * with sounds taken up where they stood. Effects are decoded to whole chunks and started on mixer
 * channels, where a byte count kept by the mixer's thread tells how far each has got.
 * suspendOutput() turns live sounds into kept records before it closes the device, and
 * resumeOutput() reopens it, reloads what was deferred and starts the records that are not paused.
 * While suspended_ is set, calls work on the kept and deferred lists instead of the mixer, so that
 * flag must match the device's real state.
 */
#include "engine/platform/SdlAudioBackend.h"

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

const char* kTag = "audio";
constexpr int kRate = 44100;
// Every sound the game ships is mono (the asset generator makes them so): a stereo mixer
// would decode each effect into twice the memory and mix twice the samples for the same
// sound. SDL spreads the one channel over the speakers.
constexpr int kOutputChannels = 1;
// At 44100 frames a second a buffer of 1024 frames lasts about 23 ms, a lower bound on how late a
// sound can start.
constexpr int kBufferFrames = 1024;

// Maps 0..1 onto the mixer's integer scale, rounding to nearest: with a maximum of 128, 0.3 gives
// 38.4 and so 38. The negated test also sends NaN to silence, and values above 1 are capped.
int mixVolume(float volume) {
    if (!(volume > 0.0f)) return 0;
    if (volume >= 1.0f) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// The mixer's thread passes every stretch of a channel's sound through here before mixing
// it: the running count is where in its sound the channel stands.
void SDLCALL countMixed(int, void*, int len, void* counter) {
    // Relaxed order is enough because the count stands alone: no other data is published through
    // it.
    if (len > 0) static_cast<std::atomic<uint64_t>*>(counter)->fetch_add(static_cast<uint64_t>(len), std::memory_order_relaxed);
}

// Empties the list by swapping it into the result, so a caller can walk the entries while the
// functions it calls see, and may refill, an empty member.
template <typename T>
std::vector<T> takeAll(std::vector<T>& from) {
    std::vector<T> taken;
    taken.swap(from);
    return taken;
}

}  // namespace

// An engine that already has sound keeps its backend, so calling this again does not open the
// device a second time.
bool useSdlAudioBackend(AudioEngine& audio) {
    if (!audio.isSilent()) return true;
    return audio.useBackend(SdlAudioBackend::create());
}

// Bytes for one sample on all channels: 16-bit mono gives 2, 16-bit stereo 4. An unset channel
// count gives 0, which callers must check before dividing.
uint32_t SdlAudioBackend::DeviceFormat::frameBytes() const {
    const auto sampleBytes = static_cast<uint32_t>((format & SDL_AUDIO_MASK_BITSIZE) / 8);
    return sampleBytes * static_cast<uint32_t>(channels > 0 ? channels : 0);
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    // The decoders load on demand; a missing one only means that format will not play.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    backend->suspended_ = true;  // nothing to close yet if the device does not open
    if (!backend->openDevice()) return nullptr;
    backend->suspended_ = false;
    return backend;
}

// On failure the audio subsystem is released again and device_ keeps its former value, so a later
// attempt starts from the same state.
bool SdlAudioBackend::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logTagged(LogLevel::Warn, kTag, "no audio: %s", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        logTagged(LogLevel::Warn, kTag, "no audio device: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const int allocated = Mix_AllocateChannels(kChannels);
    // The mixer may grant fewer channels than asked for; channels_ follows the real number, since
    // its indexes are used as mixer channel numbers.
    channels_.resize(static_cast<size_t>(std::clamp(allocated, 0, kChannels)));
    DeviceFormat format;
    // Records what the mixer reports rather than what was requested, because chunk lengths and
    // byte offsets are in the opened format.
    Mix_QuerySpec(&format.rate, &format.format, &format.channels);
    device_ = format;
    return true;
}

// Playback is halted first, then pieces go before chunks, as a piece may point into its chunk's
// samples. When suspended, the device and subsystem have already been given up and must not be
// closed twice.
SdlAudioBackend::~SdlAudioBackend() {
    if (!suspended_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& state : channels_) releasePiece(state);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, music] : musics_) Mix_FreeMusic(music);
    if (!suspended_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
}

// The cache is consulted before the suspended check, so chunks decoded earlier can still be found
// while the device is closed. A failed path is remembered, so the file is not read and the warning
// not logged on each play; unloadEffect() lifts that.
Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    if (suspended_) return nullptr;  // decoding needs the device's format
    if (undecodable_.count(path)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        undecodable_.insert(path);
        logTagged(LogLevel::Warn, kTag, "cannot decode sound %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

Mix_Music* SdlAudioBackend::musicFor(const std::string& path) {
    auto it = musics_.find(path);
    if (it != musics_.end()) return it->second;
    if (suspended_) return nullptr;
    if (undecodable_.count(path)) return nullptr;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        undecodable_.insert(path);
        logTagged(LogLevel::Warn, kTag, "cannot decode music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    musics_[path] = music;
    return music;
}

// While the device is closed, true only means the path has been queued; resumeOutput() decodes it,
// and a failure then shows only in the log.
bool SdlAudioBackend::preloadEffect(const std::string& path) {
    if (suspended_) {
        if (!chunks_.count(path)) deferredEffects_.push_back(path);
        return true;
    }
    return chunkFor(path) != nullptr;
}

// An effect asked for while output is closed is refused rather than kept, unlike music: a short
// sound would come too late after reopening.
bool SdlAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float gain) {
    if (suspended_) {
        logTagged(LogLevel::Debug, kTag, "sound output closed, %s not played", path.c_str());
        return false;
    }
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return false;
    if (!startEffect(id, path, chunk, 0, loop, gain)) {
        logTagged(LogLevel::Debug, kTag, "no free channel for %s", path.c_str());
        return false;
    }
    return true;
}

// Starts a sound at a byte offset, which the mixer cannot do for a chunk, by playing a temporary
// piece instead. With 1000 bytes and offset 300, a one-shot plays the last 700 bytes in place,
// while a loop gets a copy holding bytes 300 to 999 and then 0 to 299. An offset at or past the
// end starts from the beginning.
bool SdlAudioBackend::startEffect(unsigned id, const std::string& path, Mix_Chunk* source, uint32_t offset, bool loop,
                                  float gain) {
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || static_cast<size_t>(channel) >= channels_.size()) return false;
    ChannelState& state = channels_[static_cast<size_t>(channel)];
    // The channel is free, but the piece from its previous sound may still be held, as nothing
    // releases it when a sound ends by itself.
    releasePiece(state);
    Mix_Chunk* chunk = source;
    if (offset > 0 && offset < source->alen) {
        const uint32_t rest = source->alen - offset;
        if (loop) {
            // A loop taken up part-way plays on to its end and then round again: the same
            // samples rotated, so that the piece starts where the sound stood.
            state.pieceData.resize(source->alen);
            std::memcpy(state.pieceData.data(), source->abuf + offset, rest);
            std::memcpy(state.pieceData.data() + rest, source->abuf, offset);
            state.piece = Mix_QuickLoad_RAW(state.pieceData.data(), source->alen);
        } else {
            // The raw chunk does not copy the samples, so the source must outlive this piece.
            state.piece = Mix_QuickLoad_RAW(source->abuf + offset, rest);
        }
        if (state.piece) {
            chunk = state.piece;
        } else {
            // Without a piece the whole source is played, so the offset must return to 0 or the
            // reported position would be wrong.
            releasePiece(state);
            offset = 0;
        }
    } else {
        offset = 0;
    }
    state.id = id;
    state.path = path;
    state.source = source;
    state.startOffset = offset;
    state.loop = loop;
    state.gain = gain;
    std::atomic<uint64_t>& counter = mixedBytes_[static_cast<size_t>(channel)];
    counter.store(0, std::memory_order_relaxed);
    // A chunk freed while it played leaves the channel's effects registered; count once.
    while (Mix_UnregisterEffect(channel, countMixed) != 0) {
    }
    // The mixer drops a channel's effects when its sound ends, so the counter is registered anew
    // for each play, and before playback so that the first stretch is counted.
    Mix_RegisterEffect(channel, countMixed, nullptr, &counter);
    Mix_Volume(channel, mixVolume(gain * effectsVolume_));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) {
        Mix_UnregisterEffect(channel, countMixed);
        releasePiece(state);
        state = ChannelState{};
        return false;
    }
    return true;
}

// The piece is freed before its sample buffer, since it points into pieceData. Swapping with an
// empty vector gives the memory back, which clear() would not.
void SdlAudioBackend::releasePiece(ChannelState& state) {
    if (state.piece) Mix_FreeChunk(state.piece);  // halts a channel still playing it
    state.piece = nullptr;
    std::vector<uint8_t>().swap(state.pieceData);
}

// A ChannelState outlives its sound, so a matching id proves nothing by itself; the mixer must
// also be playing the chunk this state started. A paused channel still counts as held.
bool SdlAudioBackend::channelHolds(size_t channel) const {
    const ChannelState& state = channels_[channel];
    if (suspended_ || !state.source) return false;
    const int index = static_cast<int>(channel);
    return Mix_Playing(index) && Mix_GetChunk(index) == (state.piece ? state.piece : state.source);
}

// Gives a place in the original sound, even when a rotated piece is playing. For a loop of 1000
// bytes started at 300 with 900 mixed since, 1200 % 1000 gives 200; a one-shot stops at its
// length.
uint32_t SdlAudioBackend::channelOffset(size_t channel) const {
    const ChannelState& state = channels_[channel];
    const uint64_t length = state.source ? state.source->alen : 0;
    if (length == 0) return 0;
    const uint64_t at = state.startOffset + mixedBytes_[channel].load(std::memory_order_relaxed);
    return static_cast<uint32_t>(state.loop ? at % length : std::min(at, length));
}

// Works from device_, which keeps the last opened format while output is closed, so kept offsets
// can still be converted. In 16-bit mono at 44100 Hz, 88200 bytes are 1 second.
double SdlAudioBackend::secondsOf(uint32_t bytes) const {
    const uint32_t frameBytes = device_.frameBytes();
    if (frameBytes == 0 || device_.rate <= 0) return 0.0;
    return static_cast<double>(bytes / frameBytes) / device_.rate;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    std::erase_if(keptEffects_, [id](const KeptEffect& kept) { return kept.id == id; });
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].id != id || !channelHolds(i)) continue;
        Mix_HaltChannel(static_cast<int>(i));
        releasePiece(channels_[i]);
    }
}

void SdlAudioBackend::stopAllEffects() {
    keptEffects_.clear();
    if (suspended_) return;
    Mix_HaltChannel(-1);
    for (auto& state : channels_) releasePiece(state);
}

// Both sets are marked because paused effects can stay in the kept list after the device has
// reopened.
void SdlAudioBackend::pauseAllEffects() {
    for (auto& kept : keptEffects_) kept.paused = true;
    if (!suspended_) Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    for (auto& kept : keptEffects_) kept.paused = false;
    if (suspended_) return;
    Mix_Resume(-1);
    // Effects that were paused when the device reopened have no channel yet; this is where they
    // get one.
    startKeptEffects();
}

// Needs an open device. Paused entries go back on the list; the others are started once and
// dropped, including those that cannot be decoded, have already reached their end or find no free
// channel.
void SdlAudioBackend::startKeptEffects() {
    std::vector<KeptEffect> stillPaused;
    for (auto& kept : takeAll(keptEffects_)) {
        if (kept.paused) {
            stillPaused.push_back(std::move(kept));
            continue;
        }
        Mix_Chunk* source = chunkFor(kept.path);
        if (!source || (!kept.loop && kept.offset >= source->alen)) continue;
        if (!startEffect(kept.id, kept.path, source, kept.offset, kept.loop, kept.gain))
            logTagged(LogLevel::Debug, kTag, "no free channel to go on with %s", kept.path.c_str());
    }
    keptEffects_ = std::move(stillPaused);
}

void SdlAudioBackend::unloadEffect(const std::string& path) {
    undecodable_.erase(path);  // a file put back in its place is tried again
    std::erase_if(keptEffects_, [&path](const KeptEffect& kept) { return kept.path == path; });
    std::erase(deferredEffects_, path);
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel still plays it or a piece of it.
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].source != it->second) continue;
        if (channelHolds(i)) Mix_HaltChannel(static_cast<int>(i));
        releasePiece(channels_[i]);
        // Cleared even if the sound had already ended, so no state keeps a pointer to the freed
        // chunk, whose address a later chunk could receive.
        channels_[i] = ChannelState{};
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (suspended_) return;
    for (size_t i = 0; i < channels_.size(); ++i)
        Mix_Volume(static_cast<int>(i), mixVolume(channels_[i].gain * effectsVolume_));
}

// Kept effects are looked up first, so a position stays readable while output is closed or the
// effect waits paused. The result is -1 when the id is neither kept nor on a channel.
double SdlAudioBackend::effectPosition(unsigned id) const {
    for (const auto& kept : keptEffects_)
        if (kept.id == id) return secondsOf(kept.offset);
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].id == id && channelHolds(i)) return secondsOf(channelOffset(i));
    return -1.0;
}

bool SdlAudioBackend::isEffectSounding(unsigned id) const {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].id == id && channelHolds(i)) return Mix_Paused(static_cast<int>(i)) == 0;
    return false;
}

bool SdlAudioBackend::preloadMusic(const std::string& path) {
    if (suspended_) {
        if (std::find(deferredMusic_.begin(), deferredMusic_.end(), path) == deferredMusic_.end())
            deferredMusic_.push_back(path);
        return true;
    }
    return musicFor(path) != nullptr;
}

bool SdlAudioBackend::playMusic(const std::string& path, bool loop, float volume) {
    musicVolume_ = volume;
    keptMusic_.reset();
    if (suspended_) {
        // Recorded as a start from 0 seconds, so resumeOutput() begins it; true here does not mean
        // the file could be opened.
        keptMusic_ = KeptMusic{path, loop, 0.0, false};
        return true;
    }
    Mix_Music* music = musicFor(path);
    if (!music) return false;
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logTagged(LogLevel::Warn, kTag, "cannot play music %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    musicPath_ = path;
    musicLoop_ = loop;
    musicPaused_ = false;
    return true;
}

// Requires keptMusic_ to be set and the device open. The record is copied and cleared first, so a
// failure leaves no kept music behind.
void SdlAudioBackend::startKeptMusic() {
    const KeptMusic kept = *keptMusic_;
    keptMusic_.reset();
    Mix_Music* music = musicFor(kept.path);
    if (!music) return;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    const int loops = kept.loop ? -1 : 1;
    // Started at its place in one step, so that no stretch from the beginning is heard.
    if (Mix_FadeInMusicPos(music, loops, 0, kept.position) != 0) {
        logTagged(LogLevel::Warn, kTag, "cannot go on with music %s at %.2f s (%s); it starts again", kept.path.c_str(),
                  kept.position, Mix_GetError());
        if (Mix_PlayMusic(music, loops) != 0) {
            logTagged(LogLevel::Warn, kTag, "cannot play music %s: %s", kept.path.c_str(), Mix_GetError());
            return;
        }
    }
    musicPath_ = kept.path;
    musicLoop_ = kept.loop;
    musicPaused_ = false;
}

void SdlAudioBackend::stopMusic() {
    keptMusic_.reset();
    if (!suspended_) Mix_HaltMusic();
    musicPaused_ = false;
}

// Kept music has no mixer playback to pause, so only its record changes; resumeOutput() then
// leaves it waiting for resumeMusic().
void SdlAudioBackend::pauseMusic() {
    if (keptMusic_) {
        keptMusic_->paused = true;
    } else if (!suspended_ && Mix_PlayingMusic()) {
        Mix_PauseMusic();
        musicPaused_ = true;
    }
}

void SdlAudioBackend::resumeMusic() {
    if (keptMusic_) {
        keptMusic_->paused = false;
        if (!suspended_) startKeptMusic();
        return;
    }
    if (!suspended_) Mix_ResumeMusic();
    musicPaused_ = false;
}

// Kept music that is not paused counts as playing even with the device closed, since it will go on
// when output returns.
bool SdlAudioBackend::isMusicPlaying() const {
    if (keptMusic_) return !keptMusic_->paused;
    if (suspended_) return false;
    return Mix_PlayingMusic() != 0 && !musicPaused_ && !Mix_PausedMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (!suspended_) Mix_VolumeMusic(mixVolume(volume));
}

// Gives -1 when nothing plays, and passes on the mixer's negative result when the decoder cannot
// tell its place.
double SdlAudioBackend::musicPosition() const {
    if (keptMusic_) return keptMusic_->position;
    if (suspended_ || !Mix_PlayingMusic()) return -1.0;
    auto it = musics_.find(musicPath_);
    return it == musics_.end() ? -1.0 : Mix_GetMusicPosition(it->second);
}

// Takes its records while suspended_ is still false, because channelHolds() and musicPosition()
// give no live answer once it is set. Decoded chunks stay in memory for reuse if the device
// returns with the same format.
void SdlAudioBackend::suspendOutput() {
    if (suspended_) return;
    // Where each effect stands and whether the game had paused it; pausing first stops the
    // mixer's count.
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (!channelHolds(i)) continue;
        const int channel = static_cast<int>(i);
        const bool paused = Mix_Paused(channel) != 0;
        Mix_Pause(channel);
        const ChannelState& state = channels_[i];
        keptEffects_.push_back(KeptEffect{state.id, state.path, channelOffset(i), state.loop, state.gain, paused});
    }
    // Music already kept, such as a track left paused since an earlier suspension, holds the right
    // place and must not be overwritten.
    if (!keptMusic_ && Mix_PlayingMusic()) {
        const bool paused = musicPaused_ || Mix_PausedMusic() != 0;
        Mix_PauseMusic();
        double position = musicPosition();
        if (position < 0.0) {
            logTagged(LogLevel::Debug, kTag, "music %s cannot tell its place; it starts again", musicPath_.c_str());
            position = 0.0;
        }
        keptMusic_ = KeptMusic{musicPath_, musicLoop_, position, paused};
    }
    Mix_HaltChannel(-1);
    for (auto& state : channels_) {
        releasePiece(state);
        state = ChannelState{};
    }
    // Music decoders are set up for the device; they are made again when it opens.
    Mix_HaltMusic();
    for (auto& [path, music] : musics_) {
        Mix_FreeMusic(music);
        if (std::find(deferredMusic_.begin(), deferredMusic_.end(), path) == deferredMusic_.end())
            deferredMusic_.push_back(path);
    }
    musics_.clear();
    musicPaused_ = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    suspended_ = true;
    logTagged(LogLevel::Debug, kTag, "sound device closed");
}

// If the device does not open, output stays suspended with its kept records untouched, so the call
// can be repeated.
bool SdlAudioBackend::resumeOutput() {
    if (!suspended_) return true;
    const DeviceFormat before = device_;
    if (!openDevice()) return false;
    // Must be cleared before the reloads below, as chunkFor() and musicFor() load nothing while it
    // is set.
    suspended_ = false;
    if (!(device_ == before)) {
        // Decoded sounds are in the old device's format: decode them again, and move the kept
        // effects' places over by time.
        const uint32_t oldFrame = before.frameBytes();
        for (auto& kept : keptEffects_) {
            // Going through whole frames keeps the new offset on a frame boundary. From 44100 Hz
            // mono to 48000 Hz stereo, both 16-bit, 88200 bytes are 44100 frames, which become
            // 48000 frames and 192000 bytes.
            const uint64_t frames = oldFrame ? kept.offset / oldFrame : 0;
            const uint64_t moved = before.rate > 0 ? frames * static_cast<uint64_t>(device_.rate) /
                                                         static_cast<uint64_t>(before.rate)
                                                   : 0;
            kept.offset = static_cast<uint32_t>(moved * device_.frameBytes());
        }
        for (auto& [path, chunk] : chunks_) {
            Mix_FreeChunk(chunk);
            deferredEffects_.push_back(path);
        }
        chunks_.clear();
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    for (const auto& path : takeAll(deferredEffects_)) chunkFor(path);
    for (const auto& path : takeAll(deferredMusic_)) musicFor(path);
    startKeptEffects();
    // Paused music stays in keptMusic_ until resumeMusic() starts it.
    if (keptMusic_ && !keptMusic_->paused) startKeptMusic();
    logTagged(LogLevel::Debug, kTag, "sound device open again");
    return true;
}

}  // namespace engine
