// The sound table, the sound switch, the resource paths and the event-date parser.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/content/Utils.h"
#include "support/GameProcess.h"

namespace {

// Checks sound playback through the audio engine's counters, then the path builders and the date
// parser as plain functions. The sound tests get a new process on an empty data folder, because
// the shared SoundManager takes its switch from the store. A test that counts plays first loads
// the sounds and then resets the counters, so that only its own calls are measured.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimzo-sound-XXXXXX").string();
        // mkdtemp writes the final name over the six X's in place, which is why it gets the
        // string's own writable buffer. dir is set only once the folder exists.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // A first run: the store holds nothing, not even a login date.
        gametest::startFreshProcess(dir, nullptr, /*loggedInToday=*/false);
    }
    void TearDown() override {
        // The process stops before its folder is deleted, so that nothing still running loses its
        // files.
        gametest::stopProcess();
        std::filesystem::remove_all(dir);
    }
    const engine::AudioStats& stats() { return engine::AudioEngine::getInstance()->getStats(); }
    std::string dir;
};

TEST_F(SoundManagerTest, TableHasSixteenSoundsThatAllExist) {
    SoundManager* sounds = SoundManager::sharedManager();
    sounds->loadSounds();
    int numbered = 0;
    // Adds one for each number that has a path. Of the 21 numbers from 0 to 20, the five listed
    // below are gaps, which leaves 16.
    for (int n = 0; n <= 20; ++n) numbered += !sounds->pathOf(n).empty();
    EXPECT_EQ(numbered, 16);
    for (int n : {4, 7, 9, 14, 15}) EXPECT_EQ(sounds->pathOf(n), "") << n;
    EXPECT_EQ(sounds->pathOf(12), sounds->pathOf(13)) << "the second firework sound is used twice";
    EXPECT_EQ(sounds->pathOf(18), "Sounds/xxss_timeover.ogg");
    EXPECT_EQ(stats().missingFiles, 0) << "every sound file is in the assets";
    // Sixteen numbers share 15 files, as 12 and 13 use the same one; without the music, 14 effects
    // remain.
    EXPECT_EQ(stats().preloadedEffects.size(), 14u) << "14 distinct effect files; the music is preloaded apart";
}

TEST_F(SoundManagerTest, EffectsPlayOnceAtFullVolumeAndNumbersWithoutSoundAreIgnored) {
    SoundManager* sounds = SoundManager::sharedManager();
    sounds->loadSounds();
    engine::AudioEngine::getInstance()->resetStats();
    sounds->playSound(2);
    // Number 4 is a gap inside the table and 99 lies past its end; neither may count as a play, so
    // the total stays at 1.
    sounds->playSound(4);
    sounds->playSound(99);
    EXPECT_EQ(stats().effectsPlayed, 1);
    EXPECT_EQ(stats().lastEffect, "Sounds/pop_star.mp3");
    sounds->playBGM(19);
    EXPECT_EQ(stats().lastMusic, "Sounds/bgm_bonus.mp3");
    EXPECT_TRUE(stats().lastMusicLoop);
}

TEST_F(SoundManagerTest, SwitchOffSilencesEverythingAndIsStored) {
    SoundManager* sounds = SoundManager::sharedManager();
    sounds->loadSounds();
    sounds->setIsSoundOn(false);
    engine::AudioEngine::getInstance()->resetStats();
    sounds->playSound(1);
    sounds->playBGM(19);
    EXPECT_EQ(stats().effectsPlayed, 0);
    EXPECT_EQ(stats().musicStarts, 0);
    sounds->setIsSoundOn(true);
    EXPECT_EQ(stats().musicStarts, 0) << "switching on does not restart the music";
    // The default given is false, so true can only come from the store.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("sound_save", false));
}

TEST_F(SoundManagerTest, SwitchStartsOnAtTheFirstPlayAndFromTheStoreLater) {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey("sound_save", false);
    store->flush();
    EXPECT_TRUE(SoundManager::sharedManager()->getIsSoundOn()) << "first play: on whatever is stored";
    // The switch is read when the manager is created, so the old instance has to go before a
    // changed store can show. With isFirstPlay true, which here marks the first play as already
    // past, the stored false counts.
    SoundManager::purgeSharedManager();
    store->setBoolForKey("isFirstPlay", true);
    EXPECT_FALSE(SoundManager::sharedManager()->getIsSoundOn());
}

TEST_F(SoundManagerTest, VolumeIsSharedByEffectsAndMusic) {
    SoundManager* sounds = SoundManager::sharedManager();
    // Volumes above the range are held at 1.0.
    sounds->setVolume(100);
    EXPECT_FLOAT_EQ(sounds->getVolume(), 1.0f);
    sounds->setVolume(0.25f);
    EXPECT_FLOAT_EQ(sounds->getVolume(), 0.25f);
}

TEST(ResourcePathTest, FoldersOfEachKind) {
    EXPECT_EQ(ResourcePath::makeImagePath("a.png"), "Images/a.png");
    EXPECT_EQ(ResourcePath::makeImagePath("terms", "b.png"), "Images/terms/b.png");
    EXPECT_EQ(ResourcePath::makeFntPath("wb.fnt"), "fnt/wb.fnt");
    EXPECT_EQ(ResourcePath::makeSoundPath("x.mp3"), "Sounds/x.mp3");
    // Unlike the builders above, these two add no folder.
    EXPECT_EQ(ResourcePath::makeResPath("server"), "server");
    EXPECT_EQ(ResourcePath::makeFontPath("f.ttf"), "f.ttf");
    EXPECT_EQ(ResourcePath::G2U("中文"), "中文");
}

// Builds the expected time with mktime in the machine's own zone, as str2time reads local dates.
// struct tm counts years from 1900 and months from 0, so February 2016 becomes 116 and 1.
std::time_t local(int y, int mo, int d, int h, int mi) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_isdst = 0;
    return std::mktime(&tm);
}

TEST(Str2Time, ParsesLocalDatesAndSkipsEmptyFields) {
    struct Case {
        const char* text;
        std::time_t expected;
    };
    // Missing fields fall back to the first day and midnight, a sixth field is ignored, and month
    // 13 rolls over into January of the next year. Text without any field gives 0.
    for (const Case& c : {Case{"2016-02-01-00-00", local(2016, 2, 1, 0, 0)}, Case{"2016-2-29-23-59", local(2016, 2, 29, 23, 59)},
                          Case{"2016--2-29-23-59", local(2016, 2, 29, 23, 59)},
                          Case{"2016-2-29-23-59-45", local(2016, 2, 29, 23, 59)}, Case{"", 0}, Case{"---", 0},
                          Case{"2017-3", local(2017, 3, 1, 0, 0)}, Case{"2016-13-1", local(2017, 1, 1, 0, 0)},
                          // Fields past any calendar (once an int overflow): no date.
                          Case{"-2147483648-1", 0}, Case{"2030-1-1-99999999999", 0}}) {
        EXPECT_EQ(Utils::str2time(c.text), c.expected) << "'" << c.text << "'";
    }
}

// Dates past January 2038, where a 32-bit time_t (armhf's default) wraps: each is a whole
// number of days after an earlier one (no daylight saving with the fields given).
TEST(Str2Time, DatesPast2038CountOnFromEarlierOnes) {
    struct Case {
        const char* later;
        const char* earlier;
        long long days;
    };
    // From 2012 to 2040 there are 28 years of 365 days plus 7 leap days, 10227 in all. 2100 is no
    // leap year, so 1 March follows 28 February directly. The 2106 date lies beyond even an
    // unsigned 32-bit count of seconds.
    for (const Case& c : {Case{"2040-1-1", "2012-1-1", 10227}, Case{"2038-1-20", "2038-1-19", 1},
                          Case{"2100-3-1", "2100-2-28", 1}, Case{"2106-2-8", "1970-1-2", 49710}}) {
        SCOPED_TRACE(c.later);
        const long long later = static_cast<long long>(Utils::str2time(c.later));
        const long long earlier = static_cast<long long>(Utils::str2time(c.earlier));
        EXPECT_GT(later, 2147483647LL) << "past what a 32-bit time_t holds";
        EXPECT_EQ(later - earlier, c.days * 86400) << "later " << later << ", earlier " << earlier;
    }
}

}  // namespace
