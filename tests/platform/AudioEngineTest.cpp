// The audio engine with the silent backend (what the game asked for is recorded) and with
// SDL_mixer on the dummy audio driver (files really decode; bad files are logged and skipped;
// a closed device keeps music and effects where they were).
#include "PlatformTestSupport.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <functional>

using engine::AudioEngine;
using platform_test::LogCapture;
using platform_test::TempDir;
using platform_test::writeFile;

namespace {

// A mono 16-bit PCM WAV file holding a short tone.
std::string makeWav(double seconds, int rate = 22050) {
    // The count is cut to a whole number. At the default rate 0.2 s gives 0.2 * 22050 = 4410
    // samples, which at two bytes each make 8820 bytes of sound after a 44-byte header.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::string out;
    // RIFF numbers are little-endian, so the bytes go out lowest first by shifting, whatever the
    // byte order of the host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // This size covers what follows the field itself: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36, plus the samples. The 0.2 s tone gives 36 + 8820 = 8856.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    // Bytes per second: one channel of two-byte samples, so 44100 at the default rate. The next
    // two fields, 2 bytes per frame and 16 bits per sample, have to agree with it.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // A 440 Hz sine at about a quarter of full scale. The value passes through int16_t first
    // because converting a negative double straight to an unsigned type is undefined.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate))));
    return out;
}

// Each test starts with a new engine and a temporary asset folder holding three decodable tones
// and one file that exists but is not sound. Sounds are then asked for by names relative to that
// folder.
class AudioEngineTest : public platform_test::FreshDataDir {
protected:
    // The engine is a process-wide singleton, so it is reset here; otherwise statistics, volumes
    // and names already logged as missing would carry over from the test before.
    void SetUp() override {
        FreshDataDir::SetUp();
        AudioEngine::resetInstance();
        writeFile(assets / "Sounds/pop_star.wav", makeWav(0.2));
        writeFile(assets / "Sounds/bgm_bonus.wav", makeWav(1.0));
        // The file is found by the lookup and fails only when decoded, which keeps this case apart
        // from that of a missing file.
        writeFile(assets / "Sounds/broken.mp3", "this is no sound at all");
        // Four seconds leave room for the tests that wait past 0.1 s, close the device and compare
        // positions before the sound ends or wraps.
        writeFile(assets / "Sounds/long.wav", makeWav(4.0));
        engine::FileUtils::getInstance()->setAssetRoot(assets.path());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the engine goes before the base fixture's state, and while the
        // assets member still exists.
        AudioEngine::resetInstance();
        FreshDataDir::TearDown();
    }
    TempDir assets;
};

TEST_F(AudioEngineTest, SilentBackendRecordsWhatWasPlayed) {
    auto* audio = AudioEngine::getInstance();
    EXPECT_TRUE(audio->isSilent()) << "a new engine starts silent";
    audio->preloadEffect("Sounds/pop_star.wav");
    // An id of 0 means that nothing was started. Two plays of one file must still get different
    // ids, because stopEffect picks a single play by its id.
    unsigned first = audio->playEffect("Sounds/pop_star.wav");
    unsigned second = audio->playEffect("Sounds/pop_star.wav", false, 0.5f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();

    // Held by reference on purpose: the music checks further down read the same object after more
    // calls, so a copy taken here would still show no music.
    const auto& stats = audio->getStats();
    EXPECT_EQ(stats.lastEffect, "Sounds/pop_star.wav");
    // Preloading is recorded separately, so one preload and two plays count as two.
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
    // Stopping forgets the music, whereas pausing keeps it. This second resume therefore has
    // nothing to act on.
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "resume does not restart stopped music";
}

TEST_F(AudioEngineTest, VolumesAreClampedToZeroToOne) {
    auto* audio = AudioEngine::getInstance();
    struct Case {
        float set;
        float expected;
    };
    // NaN compares false with every number, so a plain range check can let it through; it has to
    // come out as 0. The expected values are exact in a float, which is why the checks can use
    // equality.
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
    // The log counts names while the statistics count requests. Two plays of the missing effect
    // give one line, and the preload and the play of the missing music share another.
    EXPECT_EQ(log.count({"Sounds/nothing.mp3"}), 1) << "one line per missing name";
    EXPECT_EQ(log.count({"Sounds/no_music.mp3"}), 1);
    EXPECT_EQ(audio->getStats().effectsPlayed, 0);
    // Two effect requests plus one music preload and one music play make 4.
    EXPECT_EQ(audio->getStats().missingFiles, 4);
}

TEST_F(AudioEngineTest, SdlBackendPlaysWavAndSkipsUndecodableFiles) {
    // The last argument 0 keeps a driver already chosen in the environment. The variable must be
    // set before the backend opens SDL audio, which is when it is read.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto* audio = AudioEngine::getInstance();
    // Set while the engine is still silent, so that the check after the switch shows the value
    // being handed over.
    audio->setEffectsVolume(0.8f);
    if (!engine::useSdlAudioBackend(*audio)) GTEST_SKIP() << "no audio device, not even the dummy driver";
    EXPECT_FALSE(audio->isSilent());
    EXPECT_EQ(audio->getEffectsVolume(), 0.8f) << "volumes carry over to the new backend";

    audio->preloadEffect("Sounds/pop_star.wav");
    unsigned id = audio->playEffect("Sounds/pop_star.wav", false, 1.0f);
    EXPECT_NE(id, 0u);
    // A looping effect does not run out by itself, so it is still there when stopEffect gets its
    // id; the 0.2 s one-shot might already have ended.
    unsigned looping = audio->playEffect("Sounds/pop_star.wav", true, 0.3f);
    EXPECT_NE(looping, 0u);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopEffect(looping);
    // Stopping everything first means the unload meets no play of this sound still running.
    audio->stopAllEffects();
    audio->unloadEffect("Sounds/pop_star.wav");
    EXPECT_NE(audio->playEffect("Sounds/pop_star.wav"), 0u) << "an unloaded effect loads again";

    // Opened only now, so that the count below covers the broken file alone.
    LogCapture log;
    // A game plays the same sound at every pop: a file that does not decode is said once.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(audio->playEffect("Sounds/broken.mp3"), 0u);
    EXPECT_EQ(log.count({"cannot decode sound", "broken.mp3"}), 1) << "an undecodable file is named in the log once";
    audio->playBackgroundMusic("Sounds/broken.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // Music must still start after the failed attempt above. Looping keeps the one-second file
    // from ending between the checks.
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
    // Replaces the root chosen in SetUp, so the names below resolve in the built assets and not in
    // the temporary folder.
    engine::FileUtils::getInstance()->setAssetRoot(generated);
    const std::string names[] = {"Sounds/pop_star.mp3", "Sounds/xxss_timeover.ogg"};
    for (const auto& name : names)
        if (!engine::FileUtils::getInstance()->isFileExist(name)) GTEST_SKIP() << "generated assets lack " << name;
    auto* audio = AudioEngine::getInstance();
    if (!engine::useSdlAudioBackend(*audio)) GTEST_SKIP() << "no audio device";
    // Starts after the backend is open, so messages from opening the device do not count as
    // decoding problems.
    LogCapture log;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(audio->playEffect(name), 0u);
    }
    audio->playBackgroundMusic("Sounds/pop_star.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(log.problems(), 0);
}

// The dummy driver takes sound at the pace of a real card, on SDL's audio thread: waits
// (at most 10 s) until the mixer has taken what the test needs.
bool mixerReaches(const std::function<bool()>& reached) {
    // The condition is asked again after the loop, so the answer reflects the state at the end
    // even on a timeout. It may be called many times and should therefore only read.
    for (int i = 0; i < 5000 && !reached(); ++i) SDL_Delay(2);
    return reached();
}

// Drives the backend directly instead of through the engine, because these tests choose their own
// effect ids and read positions. They also close and reopen the device themselves.
class SdlBackendOverClosedDevice : public AudioEngineTest {
protected:
    void SetUp() override {
        AudioEngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The result is null when no audio device opens, so each test checks it first and skips.
        backend = engine::SdlAudioBackend::create();
    }
    void TearDown() override {
        // The backend is destroyed here by hand; left to the member's destructor it would outlive
        // the base tear-down.
        backend.reset();
        AudioEngineTest::TearDown();
    }
    std::string file(const char* name) const { return assets / name; }
    // The game's music is MP3, which SDL_mixer places to the sample (WAV only to the second).
    static std::string music() { return std::string(GLIMZO_TEST_ASSETS) + "/Sounds/bgm_bonus.mp3"; }
    std::unique_ptr<engine::SdlAudioBackend> backend;
};

// Hidden with paused music, a paused effect and a looping one still sounding: the device and
// SDL's audio (with its thread) are shut, and the sound goes on from the same places after.
TEST_F(SdlBackendOverClosedDevice, KeepsMusicAndEffectsWhereTheyWere) {
    if (!backend) GTEST_SKIP() << "no audio device, not even the dummy driver";
    const std::string sound = file("Sounds/long.wav");
    ASSERT_TRUE(backend->playMusic(music(), true, 0.7f)) << "generated assets lack the music";
    // Starting well into the music makes a restart visible: a position near 0 after the device
    // reopens would fail the later comparison.
    ASSERT_EQ(Mix_SetMusicPosition(1.5), 0) << Mix_GetError();
    ASSERT_TRUE(backend->playEffect(7, sound, false, 1.0f));
    ASSERT_TRUE(mixerReaches([&] { return backend->effectPosition(7) > 0.1; }));
    backend->pauseMusic();
    // Effect 8 is started after this call so that it stays sounding while 7 is paused. Pausing
    // later would stop both and lose one of the two cases.
    backend->pauseAllEffects();
    ASSERT_TRUE(backend->playEffect(8, sound, true, 0.5f));
    ASSERT_TRUE(mixerReaches([&] { return backend->effectPosition(8) > 0.1; }));
    // Paused positions stand still, so they can be read now and compared exactly later. Effect 8
    // is still moving on the audio thread and is read only once the output is suspended.
    const double musicAt = backend->musicPosition();
    const double paused = backend->effectPosition(7);
    ASSERT_GE(musicAt, 1.5);

    backend->suspendOutput();
    EXPECT_TRUE(backend->isOutputSuspended());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio is shut while the output is suspended";
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer's device is closed";
    const double looping = backend->effectPosition(8);
    EXPECT_GT(looping, 0.1);
    EXPECT_EQ(backend->musicPosition(), musicAt);
    EXPECT_EQ(backend->effectPosition(7), paused);
    EXPECT_FALSE(backend->isMusicPlaying());
    // A new effect is refused while suspended, unlike new music, which is accepted and kept for
    // the reopening, as the next test shows.
    EXPECT_FALSE(backend->playEffect(9, sound, false, 1.0f)) << "nothing new starts on a closed device";

    ASSERT_TRUE(backend->resumeOutput());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_FALSE(backend->isMusicPlaying()) << "paused music stays paused";
    EXPECT_EQ(backend->musicPosition(), musicAt);
    EXPECT_FALSE(backend->isEffectSounding(7)) << "a paused effect stays paused";
    EXPECT_EQ(backend->effectPosition(7), paused);
    EXPECT_TRUE(backend->isEffectSounding(8)) << "a sounding effect sounds again";
    // The audio thread may already have moved the effect on, so only a lower bound holds here,
    // while the paused ones must match exactly.
    EXPECT_GE(backend->effectPosition(8), looping) << "from where it stood, not from its start";

    backend->resumeMusic();
    backend->resumeAllEffects();
    EXPECT_TRUE(backend->isMusicPlaying());
    EXPECT_GE(backend->musicPosition(), musicAt) << "the music goes on from its place";
    EXPECT_TRUE(backend->isEffectSounding(7));
    EXPECT_GE(backend->effectPosition(7), paused);
}

// What the game asks while the device is closed is what plays when it opens again.
TEST_F(SdlBackendOverClosedDevice, RequestsWhileSuspendedShapeWhatResumes) {
    if (!backend) GTEST_SKIP() << "no audio device, not even the dummy driver";
    const std::string sound = file("Sounds/long.wav");
    ASSERT_TRUE(backend->playMusic(music(), true, 1.0f)) << "generated assets lack the music";
    // Two looping effects: 3 is stopped while the device is closed, and 4 is left alone to show
    // that the stop touches nothing else.
    ASSERT_TRUE(backend->playEffect(3, sound, true, 1.0f));
    ASSERT_TRUE(backend->playEffect(4, sound, true, 1.0f));
    backend->suspendOutput();

    backend->stopEffect(3);
    // True here means accepted, not audible. The new request replaces the old music together with
    // its loop flag and volume, and isMusicPlaying already answers for it.
    EXPECT_TRUE(backend->playMusic(sound, false, 0.25f)) << "another music, to start when the device opens";
    EXPECT_TRUE(backend->isMusicPlaying());
    // Even a broken file is accepted, since decoding waits for the device. The failure can only
    // appear in the log, so the capture has to start before resumeOutput.
    EXPECT_TRUE(backend->preloadEffect(file("Sounds/broken.mp3"))) << "decoded once the device opens";
    LogCapture log;
    ASSERT_TRUE(backend->resumeOutput());

    // A position of -1 stands for an effect the backend no longer has.
    EXPECT_EQ(backend->effectPosition(3), -1.0) << "stopped while the device was closed";
    EXPECT_TRUE(backend->isEffectSounding(4));
    EXPECT_TRUE(backend->isMusicPlaying());
    EXPECT_GE(backend->musicPosition(), 0.0);
    // Passing -1 only queries the volume. The 0.25 asked for with the second music gives 128 / 4 =
    // 32, not the full volume of the first.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    EXPECT_GE(log.count({"broken.mp3"}), 1) << "the deferred preload ran and named the bad file";
}

}  // namespace
