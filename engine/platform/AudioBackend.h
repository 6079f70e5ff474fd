// The seam between the audio engine and what makes sound: the SDL_mixer backend on a real
// (or dummy) audio device, and the silent backend used headless or when no device opens.
// Paths given to a backend are already resolved full paths; volumes are already 0..1.
#pragma once

#include <string>

namespace engine {

// What the audio engine asks of a sound output.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool isSilent() const = 0;

    // False when the file cannot be decoded (the backend logs why).
    virtual bool preloadEffect(const std::string& path) = 0;
    // Starts an effect under the engine's id; gain = effect volume x effects volume.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // The effects master volume changed; effects already playing follow it.
    virtual void setEffectsVolume(float volume) = 0;

    virtual bool preloadMusic(const std::string& path) = 0;
    virtual bool playMusic(const std::string& path, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Playing and not paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Closes the output device while the game is away, so that no audio thread runs on,
    // keeping what plays where it is (music position, effects and whether they were paused,
    // volumes). Requests made meanwhile change that kept state; effects started meanwhile
    // are dropped. resumeOutput() opens the device again and continues exactly there; false
    // when it does not open (logged): the output stays closed, its state kept, and a later
    // resumeOutput() may succeed.
    virtual void suspendOutput() = 0;
    virtual bool resumeOutput() = 0;
    virtual bool isOutputSuspended() const = 0;
};

// Makes no sound and accepts everything; the engine records what was asked of it.
class SilentAudioBackend final : public AudioBackend {
public:
    bool isSilent() const override { return true; }
    bool preloadEffect(const std::string&) override { return true; }
    bool playEffect(unsigned, const std::string&, bool, float) override { return true; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}
    bool preloadMusic(const std::string&) override { return true; }
    bool playMusic(const std::string&, bool, float) override {
        playing_ = true;
        paused_ = false;
        return true;
    }
    void stopMusic() override { playing_ = paused_ = false; }
    void pauseMusic() override { paused_ = playing_; }
    void resumeMusic() override { paused_ = false; }
    bool isMusicPlaying() const override { return playing_ && !paused_; }
    void setMusicVolume(float) override {}
    void suspendOutput() override { suspended_ = true; }
    bool resumeOutput() override {
        suspended_ = false;
        return true;
    }
    bool isOutputSuspended() const override { return suspended_; }

private:
    bool playing_ = false;
    bool paused_ = false;
    bool suspended_ = false;
};

}  // namespace engine
