// The player profile: experience per removal, the experience table, and level changes as
// the listeners hear them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/progression/PersonalProfile.h"
#include "support/GameProcess.h"

namespace {

// Checks the profile without a play layer, on a fresh data directory for each test. Removals go in
// through `AddExpByBlocks`, and results are read from the getters, the settings store and a
// listener that records the calls it gets. Listeners matter to the outcome: with none attached,
// experience piles up but the level stays. The profile is a singleton, so the steps within a test
// build on each other.
class RecordingListener : public ILevelListener {
public:
    void addExp(unsigned exp) override { exps.push_back(exp); }
    void LevelUp(unsigned level, unsigned exp, bool initial) override { ups.push_back({level, exp, initial}); }
    struct Up {
        unsigned level, exp;
        bool initial;
    };
    std::vector<unsigned> exps;
    std::vector<Up> ups;
};

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // `mkdtemp` overwrites the X's in place, so the string has to be writable and afterwards
        // holds the real directory name.
        std::string pattern = (std::filesystem::temp_directory_path() / "glimzo-profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        gametest::startFreshProcess(dir, nullptr, /*loggedInToday=*/false);
    }
    void TearDown() override {
        gametest::stopProcess();
        std::error_code ec;
        // The overload with an error code does not throw if the directory cannot be removed.
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

}  // namespace

TEST_F(Profile, ExperienceTableGrowsByItsThreeFactors) {
    const auto& table = PersonalProfile::getInstance()->getExpTable();
    ASSERT_EQ(table.size(), 99u);
    // Entry i is what level i + 1 needs. Each entry is the rounded one before it times a factor,
    // rounded again: 1.3 up to entry 9 (742 × 1.3 = 964.6, so 965), 1.05 from entry 10, and 1.2
    // from entry 50 (14940 × 1.2 = 17928).
    const unsigned first[] = {200, 260, 338, 439, 571, 742, 965, 1255, 1632, 2122, 2228, 2339};
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(table[i], first[i]) << "entry " << i;
    EXPECT_EQ(table[49], 14940u);
    EXPECT_EQ(table[50], 17928u);
    EXPECT_EQ(table[98], 113302008u);
}

TEST_F(Profile, GainPerRemovalSize) {
    RecordingListener listener;
    PersonalProfile* profile = PersonalProfile::getInstance();
    profile->AddListener(&listener);
    // The totals add up over the rows, so the gains are 3, 7, 21, 41 and 81. The sum stays under
    // 200, which keeps a level-up from resetting the count.
    const struct { unsigned blocks, total; } cases[] = {{3, 3}, {5, 10}, {11, 31}, {21, 72}, {31, 153}};
    for (const auto& c : cases) {
        profile->AddExpByBlocks(c.blocks);
        EXPECT_EQ(profile->getExp(), c.total) << "after removing " << c.blocks;
    }
    // Listeners receive the new total, not the gain of 81.
    EXPECT_EQ(listener.exps.back(), 153u);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("profile_exp", -1), 153);
    profile->RemoveListener(&listener);
}

TEST_F(Profile, LevelUpKeepsTheSurplusAndTellsTheListeners) {
    PersonalProfile* profile = PersonalProfile::getInstance();
    profile->setLvAndExp(1, 190);
    RecordingListener listener;
    profile->AddListener(&listener);
    // Attaching a listener reports the current state at once, marked as initial, so the real
    // level-up is the second record.
    ASSERT_EQ(listener.ups.size(), 1u);
    EXPECT_TRUE(listener.ups[0].initial);
    profile->AddExpByBlocks(10);  // 12 experience
    ASSERT_EQ(listener.ups.size(), 2u);
    EXPECT_EQ(listener.ups[1].level, 2u);
    EXPECT_EQ(listener.ups[1].exp, 2u);
    EXPECT_FALSE(listener.ups[1].initial);
    // Dropping both singletons forces the next reads to come from saved data, not from memory.
    PersonalProfile::resetInstance();
    engine::UserDefault::resetInstance();
    EXPECT_EQ(PersonalProfile::getInstance()->getLevel(), 2u) << "saved";
    EXPECT_EQ(PersonalProfile::getInstance()->getExp(), 2u);
}

TEST_F(Profile, NoLevelChangeWithoutListenersAndNoneAbove98) {
    PersonalProfile* profile = PersonalProfile::getInstance();
    profile->setLvAndExp(1, 199);
    profile->AddExpByBlocks(10);
    EXPECT_EQ(profile->getLevel(), 1u);
    // 199 + 12 = 211 is past the 200 needed, yet it is kept whole at level 1.
    EXPECT_EQ(profile->getExp(), 211u);
    profile->setLvAndExp(99, 5);
    // Experience did grow above without a listener, so the unchanged 5 here is due to level 99.
    profile->AddExpByBlocks(40);
    EXPECT_EQ(profile->getExp(), 5u);
}

// A play layer that goes after its successor was made must not take the successor's pause
// away with it: only the owner that installed the query removes it.
TEST_F(Profile, TheGainPauseBelongsToTheOwnerThatSetItLast) {
    RecordingListener listener;
    PersonalProfile* profile = PersonalProfile::getInstance();
    profile->AddListener(&listener);
    // Owners are told apart by address; the numbers are irrelevant.
    const int first = 1, second = 2;
    bool firstPaused = true, secondPaused = true;
    PersonalProfile::setGainPaused(&first, [&] { return firstPaused; });
    PersonalProfile::setGainPaused(&second, [&] { return secondPaused; });
    // The rows share state and depend on their order: each change stays in force for the rows
    // after it.
    const struct {
        const char* step;
        std::function<void()> change;
        bool gains;
    } cases[] = {
        {"the later owner's query pauses", [] {}, false},
        {"the earlier owner's query is no longer asked", [&] { firstPaused = false; }, false},
        {"the earlier owner leaving keeps the later query", [&] { PersonalProfile::setGainPaused(&first, nullptr); }, false},
        {"the later query resumes", [&] { secondPaused = false; }, true},
        {"paused again", [&] { secondPaused = true; }, false},
        {"the later owner leaving ends the pause", [&] { PersonalProfile::setGainPaused(&second, nullptr); }, true},
    };
    for (const auto& c : cases) {
        c.change();
        const unsigned before = profile->getExp();
        profile->AddExpByBlocks(3);
        EXPECT_EQ(profile->getExp(), c.gains ? before + 3 : before) << c.step;
    }
    // By now both owners have withdrawn, so no query refers to the local flags, and the local
    // listener is detached before it goes out of scope.
    profile->RemoveListener(&listener);
}
