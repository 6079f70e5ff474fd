// The challenge notice's count and the challenge windows under a clock that moves: the hours
// until the goal on offer is replaced at the edges of the week and of a downloaded window,
// with the sample server's list and without a server; and a clock set back and forward again
// neither renews the weekly goal early, nor pays a claimed goal twice, nor loses a reached one.
#include "support/Scratch.h"
#include "OnlineTestSupport.h"

#include <stdlib.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/base/Clock.h"
#include "game/content/LanguageUtil.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/progression/PersonalProfile.h"
#include "support/GameProcess.h"

using online_test::TempDir;
using testsupport::localTime;

namespace {

// Stands in for the play scene: counts what the claims pay.
class Payee : public ChallengeListener {
public:
    int stagesPassed() const override { return 0; }
    void newGoalUnread() override {}
    void claimReady() override {}
    void awardClaimed(int award) override {
        paid += award;
        ++claims;
    }
    void stepTaken(const std::string&, const char*, int) override {}
    int paid = 0;
    int claims = 0;
};

class ChallengeClockTest : public ::testing::Test {
protected:
    void SetUp() override { start("CST-8"); }
    void TearDown() override {
        Challenge::dropListener(&payee);
        engine::Clock::useSystemClock();
        gametest::stopProcess();
    }
    void start(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
        gametest::startFreshProcess(data.path());
        Challenge::GetInstance()->setListener(&payee);
    }
    static void at(long long t) { engine::Clock::setFixed(static_cast<double>(t)); }
    // The list as a download brings it (no server: the reply handed over as it arrives).
    static void download(const std::string& body) {
        ConfigManager::_checkStatus[ConfigManager::challenge] = 2;
        Challenge::GetInstance()->handleDownload(true, body);
        ASSERT_EQ(ConfigManager::_checkStatus[ConfigManager::challenge], 3) << body;
    }
    static std::string entry(int stage, int award, long long begin, long long end) {
        return stringFormat(R"({"level": 1, "stage": %d, "award": %d, "begin": %lld, "end": %lld})", stage, award, begin,
                            end);
    }
    TempDir data;
    Payee payee;
};

}  // namespace

TEST_F(ChallengeClockTest, TheNoticeCountsToTheNextChangeOfTheGoalAtTheWeeksEdges) {
    Challenge* challenge = Challenge::GetInstance();
    const long long monday = localTime(2030, 6, 17, 0, 0, 0);  // the midnight that ends Sunday 16 June
    // A window from Saturday noon to Tuesday noon, across the week's boundary, and one later in
    // the list opening on Monday at 06:00 inside it.
    const long long opens = localTime(2030, 6, 15, 12, 0, 0);
    const long long closes = localTime(2030, 6, 18, 12, 0, 0);
    const long long takeover = localTime(2030, 6, 17, 6, 0, 0);
    struct Case {
        const char* name;
        long long now;
        bool online;  // the list is downloaded
        long long hours;
        int award;  // of the goal on offer; 0 for the local one
    };
    const Case cases[] = {
        {"no server, Wednesday morning", localTime(2030, 6, 12, 10, 15, 20), false, 110, 0},
        {"no server, Sunday's last second", monday - 1, false, 1, 0},
        {"no server, Monday's first second", monday, false, 168, 0},
        {"no server, Monday a minute in", monday + 60, false, 168, 0},
        {"an hour before the window opens", opens - 3600, true, 1, 0},
        {"a second before it opens", opens - 1, true, 1, 0},
        {"as it opens: until the later entry opens", opens, true, 42, 20},
        {"a second before the week ends", monday - 1, true, 7, 20},
        {"as the week ends", monday, true, 6, 20},
        {"as the later entry opens: until the window closes", takeover, true, 30, 40},
        {"a second before the window closes", closes - 1, true, 1, 40},
        {"as it closes: the local goal until the week's renewal", closes, true, 132, 0},
    };
    const std::string list = "[" + entry(4, 20, opens, closes) + "," + entry(5, 40, takeover, closes) + "]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = data.path();
        gametest::stopProcess();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        start("CST-8");
        challenge = Challenge::GetInstance();
        at(c.now);
        if (c.online) {
            ASSERT_NO_FATAL_FAILURE(download(list));
        }
        challenge->checkChallenge();  // what opening the notice does first
        EXPECT_EQ(challenge->hoursUntilNextNew(), c.hours);
        if (c.award == 0) {
            EXPECT_EQ(challenge->onlineState(), Challenge::kOnlineNone);
            EXPECT_EQ(challenge->CurrentState(), Challenge::kLocalActive);
        } else {
            EXPECT_EQ(challenge->CurrentChallenge().award, c.award);
        }
    }
}

TEST_F(ChallengeClockTest, TheWeeksRenewalIsAtMidnightInAWeekWithADaylightSavingChange) {
    gametest::stopProcess();
    start("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* name;
        long long at;
        long long next;
    };
    const Case cases[] = {
        // Clocks go forward on Sunday 31 March 2030: that week is an hour short.
        {"spring, Wednesday", localTime(2030, 3, 27, 10, 0, 0), localTime(2030, 4, 1, 0, 0, 0)},
        // And back on Sunday 27 October: an hour long.
        {"autumn, Friday", localTime(2030, 10, 25, 18, 30, 0), localTime(2030, 10, 28, 0, 0, 0)},
        {"autumn, Sunday after the change", localTime(2030, 10, 27, 4, 0, 0), localTime(2030, 10, 28, 0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(Challenge::endOfWeek(c.at), c.next) << c.name;
}

TEST_F(ChallengeClockTest, WithTheSampleServersListTheNoticeCountsToItsWindowsEnd) {
    // The sample's list as the server sends it: one window that ended in 2020 and one open
    // until the last second of 2035.
    std::ifstream file(std::string(GLIMZO_SOURCE_DIR) + "/tools/sample-events/public/static/challenge.json");
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    Challenge* challenge = Challenge::GetInstance();
    at(localTime(2027, 1, 4, 8, 0, 0));  // Monday 4 January 2027, 00:00 UTC
    ASSERT_NO_FATAL_FAILURE(download(text.str()));
    challenge->checkChallenge();
    EXPECT_EQ(challenge->CurrentChallenge().award, 30);
    EXPECT_EQ(challenge->getNextNewTime(), 2082758399);
    // What the window says: its goal stays on offer for nine more years.
    EXPECT_EQ(challenge->hoursUntilNextNew(), 78816);
    // Once it is claimed the weekly goal is on offer, renewed at the week's end.
    challenge->ActiveChallenge();
    challenge->checkComplete(1, 3);
    ASSERT_TRUE(challenge->claimReward());
    EXPECT_EQ(payee.paid, 30);
    challenge->checkChallenge();
    EXPECT_EQ(challenge->CurrentState(), Challenge::kLocalActive);
    EXPECT_EQ(challenge->hoursUntilNextNew(), 160);
}

TEST_F(ChallengeClockTest, AClockSetBackAndForwardNeitherRenewsNorPaysTwiceNorLosesAReachedGoal) {
    Challenge* challenge = Challenge::GetInstance();
    const long long wednesday = localTime(2030, 6, 12, 10, 0, 0);
    const long long weekBefore = wednesday - 7 * 86400;
    at(wednesday);
    challenge->checkChallenge();
    const int drawn = challenge->challengeIndex();
    const long long renewal = challenge->nextChallengeTime();
    ASSERT_EQ(renewal, localTime(2030, 6, 17, 0, 0, 0));
    // The local goal finished and claimed this week.
    challenge->ActiveChallenge();
    const ChallengeEntry goal = challenge->CurrentChallenge();
    challenge->checkComplete(1, goal.stage);
    ASSERT_TRUE(challenge->claimReward());
    const int paid = payee.paid;
    // Back a week and forward again, twice: the same goal, no claim, the same renewal.
    for (long long t : {weekBefore, wednesday, weekBefore + 86400, wednesday + 3600}) {
        at(t);
        challenge->checkChallenge();
        EXPECT_EQ(challenge->challengeIndex(), drawn) << t;
        EXPECT_EQ(challenge->nextChallengeTime(), renewal) << t;
        EXPECT_FALSE(challenge->claimReward()) << t;
    }
    EXPECT_EQ(payee.paid, paid);

    // An online goal claimed inside its window pays once, the clock moved back inside the
    // window or before it and forward again.
    const long long opens = wednesday + 3600 * 2;
    const long long closes = wednesday + 86400;
    at(opens + 60);
    ASSERT_NO_FATAL_FAILURE(download("[" + entry(4, 333, opens, closes) + "," + entry(6, 555, opens, closes + 1) + "]"));
    ASSERT_EQ(challenge->CurrentChallenge().award, 555);
    challenge->ActiveChallenge();
    challenge->checkComplete(1, 6);
    ASSERT_TRUE(challenge->claimReward());
    EXPECT_EQ(payee.paid, paid + 555);
    for (long long t : {opens + 30, opens - 600, opens + 120}) {
        at(t);
        challenge->checkChallenge();
        EXPECT_NE(challenge->CurrentChallenge().award, 555) << t;
        // The other entry is on offer again inside the window, never the claimed one.
        if (challenge->CurrentChallenge().award == 333) {
            challenge->ActiveChallenge();
            challenge->checkComplete(1, 4);
            challenge->claimReward();
        }
    }
    EXPECT_EQ(payee.claims, 3) << "the local goal, the 555 and the 333, each once";
    EXPECT_EQ(payee.paid, paid + 555 + 333);

    // A goal reached but not claimed yet keeps its claim when the clock goes back before its
    // window and when it goes past the window's end.
    const long long later = closes + 3600;
    at(later);
    ASSERT_NO_FATAL_FAILURE(download("[" + entry(7, 777, later - 60, later + 3600) + "]"));
    challenge->ActiveChallenge();
    challenge->checkComplete(1, 7);
    ASSERT_TRUE(challenge->isClaimPending());
    for (long long t : {later - 7200, later + 7200}) {
        at(t);
        challenge->checkChallenge();
        EXPECT_TRUE(challenge->isClaimPending()) << t;
        EXPECT_EQ(challenge->CurrentChallenge().award, 777) << t;
    }
    ASSERT_TRUE(challenge->claimReward());
    EXPECT_EQ(payee.paid, paid + 555 + 333 + 777);
    at(later);
    challenge->checkChallenge();
    EXPECT_FALSE(challenge->claimReward());
    EXPECT_EQ(payee.paid, paid + 555 + 333 + 777);
}
