// The audio engine with the silent backend (what the game asked for is recorded) and with
// SDL_mixer on the dummy audio driver (files really decode; bad files are logged and skipped).
#include "PlatformTestSupport.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/SdlAudioBackend.h"

#include <cmath>
#include <cstdint>

using engine::AudioEngine;
using platform_test::LogCapture;
using platform_test::TempDir;
using platform_test::writeFile;

namespace {

// A mono 16-bit PCM WAV file holding a short tone.
std::string makeWav(double seconds, int rate = 22050) {
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate))));
    return out;
}

class AudioEngineTest : public platform_test::FreshDataDir {
protected:
    void SetUp() override {
        FreshDataDir::SetUp();
        AudioEngine::resetInstance();
        writeFile(assets / "Sounds/pop_star.wav", makeWav(0.2));
        writeFile(assets / "Sounds/bgm_bonus.wav", makeWav(1.0));
        writeFile(assets / "Sounds/broken.mp3", "this is no sound at all");
        engine::FileUtils::getInstance()->setAssetRoot(assets.path());
    }
    void TearDown() override {
        AudioEngine::resetInstance();
        FreshDataDir::TearDown();
    }
    TempDir assets;
};

TEST_F(AudioEngineTest, SilentBackendRecordsWhatWasPlayed) {
    auto* audio = AudioEngine::getInstance();
    EXPECT_TRUE(audio->isSilent()) << "a new engine starts silent";
    audio->preloadEffect("Sounds/pop_star.wav");
    unsigned first = audio->playEffect("Sounds/pop_star.wav");
    unsigned second = audio->playEffect("Sounds/pop_star.wav", false, 0.5f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();

    const auto& stats = audio->getStats();
    EXPECT_EQ(stats.lastEffect, "Sounds/pop_star.wav");
    EXPECT_EQ(stats.effectsPlayed, 2);
    EXPECT_EQ(stats.effectPlays.at("Sounds/pop_star.wav"), 2);
    EXPECT_EQ(stats.preloadedEffects.count("Sounds/pop_star.wav"), 1u);
    EXPECT_EQ(stats.pauseAllEffectsCalls, 1);
    EXPECT_EQ(stats.resumeAllEffectsCalls, 1);
    EXPECT_EQ(stats.stopAllEffectsCalls, 1);

    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("Sounds/bgm_bonus.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(stats.lastMusic, "Sounds/bgm_bonus.wav");
    EXPECT_TRUE(stats.lastMusicLoop) << "music loops unless asked otherwise";
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "resume does not restart stopped music";
}

TEST_F(AudioEngineTest, VolumesAreClampedToZeroToOne) {
    auto* audio = AudioEngine::getInstance();
    struct Case {
        float set;
        float expected;
    };
    const Case cases[] = {{0.5f, 0.5f}, {100.0f, 1.0f}, {-3.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        audio->setEffectsVolume(c.set);
        audio->setBackgroundMusicVolume(c.set);
        EXPECT_EQ(audio->getEffectsVolume(), c.expected);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.expected);
    }
}

TEST_F(AudioEngineTest, MissingFilesAreLoggedOnceAndIgnored) {
    auto* audio = AudioEngine::getInstance();
    LogCapture log;
    EXPECT_EQ(audio->playEffect("Sounds/nothing.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("Sounds/nothing.mp3"), 0u);
    audio->preloadBackgroundMusic("Sounds/no_music.mp3");
    audio->playBackgroundMusic("Sounds/no_music.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(log.count({"Sounds/nothing.mp3"}), 1) << "one line per missing name";
    EXPECT_EQ(log.count({"Sounds/no_music.mp3"}), 1);
    EXPECT_EQ(audio->getStats().effectsPlayed, 0);
    EXPECT_EQ(audio->getStats().missingFiles, 4);
}

TEST_F(AudioEngineTest, SdlBackendPlaysWavAndSkipsUndecodableFiles) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto* audio = AudioEngine::getInstance();
    audio->setEffectsVolume(0.8f);
    if (!engine::useSdlAudioBackend(*audio)) GTEST_SKIP() << "no audio device, not even the dummy driver";
    EXPECT_FALSE(audio->isSilent());
    EXPECT_EQ(audio->getEffectsVolume(), 0.8f) << "volumes carry over to the new backend";

    audio->preloadEffect("Sounds/pop_star.wav");
    unsigned id = audio->playEffect("Sounds/pop_star.wav", false, 1.0f);
    EXPECT_NE(id, 0u);
    unsigned looping = audio->playEffect("Sounds/pop_star.wav", true, 0.3f);
    EXPECT_NE(looping, 0u);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopEffect(looping);
    audio->stopAllEffects();
    audio->unloadEffect("Sounds/pop_star.wav");
    EXPECT_NE(audio->playEffect("Sounds/pop_star.wav"), 0u) << "an unloaded effect loads again";

    LogCapture log;
    EXPECT_EQ(audio->playEffect("Sounds/broken.mp3"), 0u);
    EXPECT_GE(log.count({"broken.mp3"}), 1) << "an undecodable file is named in the log";
    audio->playBackgroundMusic("Sounds/broken.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("Sounds/bgm_bonus.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->useSilentBackend();
    EXPECT_TRUE(audio->isSilent());
}

// MP3 and Ogg decoding, with the sounds the asset generator makes (when they are built).
TEST_F(AudioEngineTest, SdlBackendDecodesGeneratedMp3AndOgg) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string generated = GLIMZO_TEST_ASSETS;
    engine::FileUtils::getInstance()->setAssetRoot(generated);
    const std::string names[] = {"Sounds/pop_star.mp3", "Sounds/xxss_timeover.ogg"};
    for (const auto& name : names)
        if (!engine::FileUtils::getInstance()->isFileExist(name)) GTEST_SKIP() << "generated assets lack " << name;
    auto* audio = AudioEngine::getInstance();
    if (!engine::useSdlAudioBackend(*audio)) GTEST_SKIP() << "no audio device";
    LogCapture log;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(audio->playEffect(name), 0u);
    }
    audio->playBackgroundMusic("Sounds/pop_star.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(log.problems(), 0);
}

}  // namespace
