// Challenges without a play layer: the weekly local draw by level band, the end of the week,
// and the online list downloaded from the real event server on loopback (its time windows,
// the file kept in the writable directory, bad and failed replies keeping what was there),
// and what a listener in the play scene's place is told and paid.
#include "support/Scratch.h"
#include "OnlineTestSupport.h"

#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>

#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "game/content/LanguageUtil.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/progression/PersonalProfile.h"
#include "support/GameProcess.h"

using online_test::EventServerProcess;
using online_test::LogCapture;
using online_test::readFile;
using online_test::TempDir;
using online_test::writeFile;

namespace {

using testsupport::localTime;

// Fixture that runs each test as one game process on an empty directory with the clock standing
// still. The server is not started here: a test that needs a download calls startServer first, and
// both helpers that assert must be wrapped in ASSERT_NO_FATAL_FAILURE, since a failed ASSERT
// returns from the helper alone and not from the test.
class ChallengeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In a POSIX zone string the sign counts west of Greenwich, so CST-8 is eight hours ahead
        // of UTC, without daylight saving. It must be in force before localTime is first used
        // below, or the dates would depend on the machine.
        setenv("TZ", "CST-8", 1);
        tzset();
        gametest::startFreshProcess(data.path());
        // With a fixed clock a window built as now plus or minus some seconds keeps its exact
        // edges, however long a download takes in real time.
        engine::Clock::setFixed(static_cast<double>(localTime(2030, 6, 12, 10, 15, 20)));  // a Wednesday
    }
    void TearDown() override {
        engine::HttpClient::resetInstance();
        engine::Clock::useSystemClock();
        gametest::stopProcess();
    }

    // Runs the server on the events directory and points the configuration at its address. A port
    // of 0 or less counts as a failed start, and the server's own output is then the failure
    // message.
    void startServer() {
        server = std::make_unique<EventServerProcess>(events.path());
        ASSERT_GT(server->port(), 0) << server->process().output();
        ConfigManager::getInstance()->serverAddress = server->base();
    }
    // Serves `body` as the challenge list and runs one announced download to its end.
    void downloadWith(const std::string& body) {
        // The body has to be in place before check() starts the request, as the server answers
        // from this file.
        writeFile(events / "public/static/challenge.json", body);
        // An earlier download may have logged a failure or a refusal. Left in the log, it would
        // make handled() true before the new reply has arrived.
        log.clear();
        // The status goes from 1 (a download is announced) to 2 (started, by check()) to 3 (the
        // list was kept). Setting 1 by hand takes the place of the server's announcement, also
        // after an earlier download left 2 or 3.
        ConfigManager::_checkStatus[ConfigManager::challenge] = 1;
        Challenge::GetInstance()->check();
        ASSERT_EQ(ConfigManager::_checkStatus[ConfigManager::challenge], 2);
        ASSERT_TRUE(log.contains("Challenge::getCCData"));
        // A reply that is not kept leaves the status at 2, the same as one still on its way, so
        // the two failure messages in the log have to end the wait as well.
        auto handled = [&] {
            return ConfigManager::_checkStatus[ConfigManager::challenge] == 3 || log.contains("HttpRequest FAILD!!") ||
                   log.contains("challenge list refused");
        };
        // The reply is handled while the director steps, and no main loop runs in these tests, so
        // the loop steps it by hand. 4000 rounds with a pause of 2 ms give the server at least 8
        // seconds.
        for (int i = 0; i < 4000 && !handled(); ++i) {
            engine::Director::getInstance()->stepFrame(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(handled()) << "no reply handled";
    }
    static void setLevel(unsigned level) { PersonalProfile::getInstance()->setLvAndExp(level, 0); }
    // The game's clock and not the system's: it stands where SetUp or the test has put it.
    long long now() const { return engine::Clock::nowSeconds(); }

    // Members are destroyed in reverse order, so the server object goes before the events
    // directory it was given. All of them outlive TearDown.
    TempDir data;
    TempDir events;
    LogCapture log;
    std::unique_ptr<EventServerProcess> server;
};

}  // namespace

// Draws 40 times at both edges of each level band, for example 9 and 10, where the candidates
// change from 0 to 4 to the set 2, 4, 5, 6, 8. Besides staying in its band, a draw must differ
// from the one before it.
TEST_F(ChallengeTest, TheWeeklyDrawPicksFromTheLevelsBandAndNeverRepeatsItself) {
    struct Case {
        unsigned level;
        std::set<int> band;
    };
    const Case cases[] = {{1, {0, 1, 2, 3, 4}},    {9, {0, 1, 2, 3, 4}},     {10, {2, 4, 5, 6, 8}},
                          {29, {2, 4, 5, 6, 8}},   {30, {3, 5, 7, 9, 10}},   {49, {3, 5, 7, 9, 10}},
                          {50, {4, 6, 9, 10, 12}}, {69, {4, 6, 9, 10, 12}},  {70, {5, 7, 10, 12, 13}},
                          {99, {5, 7, 10, 12, 13}}};
    Challenge* challenge = Challenge::GetInstance();
    // A fixed seed for std::rand, set once for all ten levels.
    std::srand(11);
    for (const Case& c : cases) {
        setLevel(c.level);
        std::set<int> seen;
        for (int week = 0; week < 40; ++week) {
            // Read before each draw, so the comparison also holds across two cases: an index 4
            // drawn last at level 9 may not come first at level 10, though both bands contain it.
            const int before = challenge->challengeIndex();
            challenge->MakeNewChallenge();
            const int drawn = challenge->challengeIndex();
            EXPECT_TRUE(c.band.count(drawn)) << "level " << c.level << " drew " << drawn;
            EXPECT_NE(drawn, before) << "level " << c.level << " week " << week;
            EXPECT_EQ(challenge->challengeState(), Challenge::kLocalActive);
            seen.insert(drawn);
        }
        // Comparing the whole sets finds a candidate that is never drawn; the check inside the
        // loop finds a draw from outside the band and names its level.
        EXPECT_EQ(seen, c.band) << "level " << c.level << ": 40 weeks reach every candidate";
        // Every index the draw can pick is in the shipped table.
        for (int index : c.band) EXPECT_TRUE(challenge->localChallenges().count(index)) << index;
    }
}

// The week's end is strictly later than the time asked about. Monday 17 June at 00:00:00 gives 24
// June and not itself, otherwise a goal drawn at that moment would be due for renewal at once.
TEST_F(ChallengeTest, TheRenewalComesAtTheMidnightThatEndsSunday) {
    struct Case {
        const char* name;
        long long at;
        long long next;
    };
    const Case cases[] = {
        {"Wednesday morning", localTime(2030, 6, 12, 10, 15, 20), localTime(2030, 6, 17, 0, 0, 0)},
        {"Sunday noon", localTime(2030, 6, 16, 12, 0, 0), localTime(2030, 6, 17, 0, 0, 0)},
        {"Monday midnight", localTime(2030, 6, 17, 0, 0, 0), localTime(2030, 6, 24, 0, 0, 0)},
        {"Saturday last second", localTime(2030, 6, 22, 23, 59, 59), localTime(2030, 6, 24, 0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(Challenge::endOfWeek(c.at), c.next) << c.name;
}

TEST_F(ChallengeTest, TheLocalChallengeIsRenewedOnlyOnceTheWeekIsOverAndSurvivesARestart) {
    Challenge* challenge = Challenge::GetInstance();
    // Before the first checkChallenge nothing is drawn: the state is still the initial one, and
    // the call below makes the draw.
    EXPECT_EQ(challenge->CurrentState(), Challenge::kLocalInitial);
    // Cleared first, so that the mark found set below must come from the draw.
    challenge->setUnread(false);
    challenge->checkChallenge();
    const int first = challenge->challengeIndex();
    ASSERT_NE(first, -1);
    EXPECT_EQ(challenge->nextChallengeTime(), localTime(2030, 6, 17, 0, 0, 0));
    EXPECT_TRUE(challenge->hasUnread());
    EXPECT_EQ(challenge->CurrentState(), Challenge::kLocalActive);
    EXPECT_EQ(challenge->CurrentChallenge(), challenge->localChallenges().at(first));

    // One second before the renewal time, the last moment at which the old goal must still stand.
    engine::Clock::setFixed(static_cast<double>(localTime(2030, 6, 16, 23, 59, 59)));
    challenge->checkChallenge();
    EXPECT_EQ(challenge->challengeIndex(), first) << "still the same week";

    // A new process reads the five keys back.
    const std::string dir = data.path();
    gametest::stopProcess();
    gametest::startFreshProcess(dir);
    challenge = Challenge::GetInstance();
    EXPECT_EQ(challenge->challengeIndex(), first);
    EXPECT_EQ(challenge->CurrentState(), Challenge::kLocalActive);
    // The fallback values (-1, 0, 1 and false) all differ from what is expected, so a key that was
    // not stored fails the check. The plain integer getter is enough for the time here, as 2030
    // lies before the limit of an int.
    auto* store = engine::UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("challengeindex", -1), first);
    EXPECT_EQ(store->getIntegerForKey("nextChallengeTime", 0), localTime(2030, 6, 17, 0, 0, 0));
    EXPECT_EQ(store->getIntegerForKey("challengeState", 1), 2);
    EXPECT_TRUE(store->getBoolForKey("hasUnreadNews", false));

    // The renewal time itself already belongs to the new week, so the goal changes at exactly
    // midnight and the next end is seven days on.
    engine::Clock::setFixed(static_cast<double>(localTime(2030, 6, 17, 0, 0, 0)));
    challenge->checkChallenge();
    EXPECT_NE(challenge->challengeIndex(), first);
    EXPECT_EQ(challenge->nextChallengeTime(), localTime(2030, 6, 24, 0, 0, 0));
}

// Past January 2038 the week's end no longer fits an int: a wrapped one would lie in the
// past and renew the challenge at every look.
TEST_F(ChallengeTest, AWeekPast2038IsRenewedOnceAndItsEndSurvivesARestart) {
    engine::Clock::setFixed(static_cast<double>(localTime(2040, 6, 13, 12, 0, 0)));  // a Wednesday
    Challenge* challenge = Challenge::GetInstance();
    challenge->checkChallenge();
    const int first = challenge->challengeIndex();
    ASSERT_NE(first, -1);
    EXPECT_EQ(challenge->nextChallengeTime(), localTime(2040, 6, 18, 0, 0, 0));
    engine::Clock::setFixed(static_cast<double>(localTime(2040, 6, 17, 23, 0, 0)));
    challenge->checkChallenge();
    EXPECT_EQ(challenge->challengeIndex(), first) << "still the same week";

    const std::string dir = data.path();
    gametest::stopProcess();
    gametest::startFreshProcess(dir);
    challenge = Challenge::GetInstance();
    // Read with the 64-bit getter, since seconds since 1970 for a date in 2040 are above
    // 2147483647.
    EXPECT_EQ(engine::UserDefault::getInstance()->getInteger64ForKey("nextChallengeTime", 0),
              localTime(2040, 6, 18, 0, 0, 0));
    // The check after the restart works on the end read back from the store. If that value had
    // been cut to 32 bits, this call would draw a new goal.
    challenge->checkChallenge();
    EXPECT_EQ(challenge->challengeIndex(), first) << "still the same week after a restart";
    engine::Clock::setFixed(static_cast<double>(localTime(2040, 6, 18, 0, 0, 0)));
    challenge->checkChallenge();
    EXPECT_NE(challenge->challengeIndex(), first);
    EXPECT_EQ(challenge->nextChallengeTime(), localTime(2040, 6, 25, 0, 0, 0));
}

TEST_F(ChallengeTest, AnOnlineChallengeTakesPrecedenceOnlyInsideItsWindow) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    Challenge* challenge = Challenge::GetInstance();
    // Drawn before any list arrives, so the test can later tell that the same local goal comes
    // back and not a fresh draw.
    challenge->checkChallenge();  // the local one of this week
    const ChallengeEntry local = challenge->CurrentChallenge();
    const long long t = now();
    // Seen from t, the first entry ended a minute ago, the second is open for another hour, the
    // third for two hours, and the fourth opens in an hour. That gives one to drop, two to choose
    // from and one to keep for later.
    const std::string list = "[" +
        stringFormat(R"({"level": 1, "stage": 9, "award": 10, "begin": %lld, "end": %lld},)", t - 7200, t - 60) +
        stringFormat(R"({"level": 2, "stage": 4, "award": 20, "begin": %lld, "end": %lld},)", t - 3600, t + 3600) +
        stringFormat(R"({"level": 3, "stage": 5, "award": 30, "begin": %lld, "end": %lld},)", t - 60, t + 7200) +
        stringFormat(R"({"level": 4, "stage": 6, "award": 40, "begin": %lld, "end": %lld}])", t + 3600, t + 9000);
    ASSERT_NO_FATAL_FAILURE(downloadWith(list));
    EXPECT_TRUE(server->process().waitForOutput("GET /public/static/challenge.json -> 200"));
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::challenge], 3);
    // Both active entries are found; the later in the list is current.
    EXPECT_TRUE(log.contains("checkOnlineChallenge=4"));
    EXPECT_TRUE(log.contains("Found new cha=20"));
    EXPECT_TRUE(log.contains("Found new cha=30"));
    // Found means on offer but not yet accepted; ActiveChallenge below makes the step to accepted.
    EXPECT_EQ(challenge->onlineState(), Challenge::kOnlineFound);
    EXPECT_EQ(challenge->CurrentState(), Challenge::kOnlineFound);
    EXPECT_EQ(challenge->CurrentChallenge().award, 30);
    // The goal on offer changes when the entry later in the list opens, before its own end.
    EXPECT_EQ(challenge->getNextNewTime(), t + 3600);
    EXPECT_TRUE(challenge->hasUnread());
    // The ended entry is gone from the file, written compactly.
    const std::string saved = readFile(challenge->savePath());
    // The searches for an award below rely on this compact form, with no space after the colon.
    EXPECT_EQ(saved.find('\n'), std::string::npos) << saved;
    EXPECT_EQ(saved.find(" "), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\"award\":10"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"award\":40"), std::string::npos) << saved;
    // Awards 20, 30 and 40 remain: an entry whose window has not opened yet is kept, and just the
    // ended one is removed.
    EXPECT_EQ(challenge->onlineChallenges().size(), 3u);

    // Accepted; an hour later the entry beginning then is the last active one and current.
    challenge->ActiveChallenge();
    EXPECT_EQ(challenge->CurrentState(), Challenge::kOnlineAccepted);
    // This second is the end of the entry with award 20 and the beginning of the one with award
    // 40. A window includes its beginning but not its end, so 20 is dropped, 40 is open, and with
    // 30 two entries are left.
    engine::Clock::setFixed(static_cast<double>(t + 3600));
    challenge->checkChallenge();
    EXPECT_EQ(challenge->CurrentChallenge().award, 40);
    EXPECT_EQ(challenge->onlineChallenges().size(), 2u);
    // Once every window has ended, the local challenge is current again.
    engine::Clock::setFixed(static_cast<double>(t + 9000));
    // The last window ends at this very second. It is 12:45:20 on the same Wednesday, so the
    // weekly goal is not due for renewal and must equal the one saved at the start.
    challenge->checkChallenge();
    EXPECT_EQ(challenge->onlineState(), Challenge::kOnlineNone);
    EXPECT_EQ(challenge->CurrentChallenge(), local);
    EXPECT_EQ(readFile(challenge->savePath()), "[]");
}

TEST_F(ChallengeTest, TheServerSwitchingChallengesOffLeavesTheLocalOneCurrent) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    Challenge* challenge = Challenge::GetInstance();
    const long long t = now();
    ASSERT_NO_FATAL_FAILURE(downloadWith(
        stringFormat(R"([{"level": 1, "stage": 4, "award": 20, "begin": %lld, "end": %lld}])", t - 60, t + 3600)));
    ASSERT_EQ(challenge->CurrentChallenge().award, 20);
    // The window is open for another hour, so nothing but this switch can take the online goal
    // away at the next check.
    ConfigManager::getInstance()->closeAllChallenge = true;
    challenge->checkChallenge();
    EXPECT_NE(challenge->CurrentChallenge().award, 20);
    EXPECT_EQ(challenge->CurrentState(), Challenge::kLocalActive);
}

TEST_F(ChallengeTest, BadOrFailedDownloadsKeepTheListThatWasThere) {
    ASSERT_NO_FATAL_FAILURE(startServer());
    Challenge* challenge = Challenge::GetInstance();
    const long long t = now();
    const std::string good =
        stringFormat(R"([{"level": 1, "stage": 4, "award": 20, "begin": %lld, "end": %lld}])", t - 60, t + 3600);
    ASSERT_NO_FATAL_FAILURE(downloadWith(good));
    // The saved file is compared as text after each bad reply, which shows a rewrite even where
    // the goal on offer stays the same.
    const std::string savedBefore = readFile(challenge->savePath());
    struct Case {
        const char* name;
        std::string body;
        const char* logged;
    };
    // Text that does not parse is logged as a failed request; text that parses but is not a list
    // of proper entries is logged as refused, with the reason or the number of the entry.
    const Case cases[] = {
        {"not JSON", "[{\"level\": 1,", "HttpRequest FAILD!! err=HasParseError"},
        {"an object", R"({"level": 1})", "challenge list refused (not an array"},
        {"a string stage", R"([{"level": 1, "stage": "4", "award": 5}])", "challenge list refused (entry 0"},
        {"a fractional award", R"([{"level": 1, "stage": 4, "award": 2.5}])", "challenge list refused (entry 0"},
        {"a bare number", R"([7])", "challenge list refused (entry 0"},
        // Refused by its count of values before any tree is built.
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "challenge list refused (more than"},
        // What a Content-Length shorter than the body leaves of a good list.
        {"a truncated list", good.substr(0, good.size() / 2), "HttpRequest FAILD!! err=HasParseError"},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(downloadWith(c.body)) << c.name;
        // Only a list that was parsed and kept uses up its version: the next run asks again.
        EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::challenge], 2) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        // Both copies must survive: the list in memory, from which the current goal comes, and the
        // file that the next process reads.
        EXPECT_EQ(challenge->CurrentChallenge().award, 20) << c.name;
        EXPECT_EQ(readFile(challenge->savePath()), savedBefore) << c.name;
    }
    // A missing file is a failed transfer: the download stays started and is not stored.
    std::filesystem::remove(events / "public/static/challenge.json");
    // The last case above logged the same failure message, which would end the wait below before
    // the request is answered.
    log.clear();
    // This download is driven by hand because downloadWith would write the file again.
    ConfigManager::_checkStatus[ConfigManager::challenge] = 1;
    challenge->check();
    for (int i = 0; i < 4000 && !log.contains("HttpRequest FAILD!!"); ++i) {
        engine::Director::getInstance()->stepFrame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The code after err= tells the two failures apart: 0 here for the transfer, HasParseError
    // above for a body that arrived but could not be parsed.
    EXPECT_TRUE(log.contains("HttpRequest FAILD!! err=0"));
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::challenge], 2);
    EXPECT_EQ(challenge->CurrentChallenge().award, 20);
}

// Puts a bad saved list and a leftover online state in place, then starts a new process on them.
// The online goal must go, while the table of local goals stays usable.
TEST_F(ChallengeTest, ADamagedLocalTableOrSavedListLeavesNoChallengeButTheKeys) {
    const std::string dir = data.path();
    const long long t = now();
    const std::string saved[] = {
        "{not json",
        // An award no server sends (at level 10 and above its total overflowed an int).
        stringFormat(R"([{"level":1,"stage":3,"award":2147483647,"begin":%lld,"end":%lld}])", t - 60, t + 3600),
    };
    for (const std::string& text : saved) {
        writeFile(std::filesystem::path(dir) / "challenge.json", text);
        // A state left over from an earlier goal. Without it the check for kOnlineNone below would
        // pass even if loading cleared nothing; the flush gets it to the store before the process
        // stops.
        engine::UserDefault::getInstance()->setIntegerForKey("onlineState", 2);
        engine::UserDefault::getInstance()->flush();
        gametest::stopProcess();
        gametest::startFreshProcess(dir);
        // The saved list is read when GetInstance first runs in the new process, so the log is
        // cleared and the level set before that call.
        log.clear();
        setLevel(12);
        Challenge* challenge = Challenge::GetInstance();
        EXPECT_TRUE(log.contains("is damaged, no online challenge")) << text;
        // Nothing active is left, so the online state is cleared.
        EXPECT_EQ(challenge->onlineState(), Challenge::kOnlineNone) << text;
        EXPECT_FALSE(challenge->localChallenges().empty());
        // A tenth of the level is added to an award, so at level 12 the damaged entry would give
        // 2147483647 plus 1. A small total shows that it comes from the local table.
        EXPECT_LT(challenge->TotalAward(), 1000) << text;
    }
}

TEST_F(ChallengeTest, TheSampleListOffersItsCurrentChallengeAndDropsTheEndedOne) {
    std::vector<ChallengeEntry> entries;
    std::string why;
    // Parsed here directly as well, to learn how many entries the sample has; the count at the end
    // is then one less, for the ended entry, without a fixed number in the test.
    ASSERT_TRUE(Challenge::parseList(readFile(std::string(GLIMZO_SOURCE_DIR) + "/tools/sample-events/public/static/challenge.json"),
                                     entries, why))
        << why;
    ASSERT_NO_FATAL_FAILURE(startServer());
    writeFile(events / "public/static/challenge.json",
              readFile(std::string(GLIMZO_SOURCE_DIR) + "/tools/sample-events/public/static/challenge.json"));
    ConfigManager::_checkStatus[ConfigManager::challenge] = 1;
    Challenge* challenge = Challenge::GetInstance();
    challenge->check();
    // Waits for status 3 alone. If the list were refused, the loop would run out and the checks
    // below would fail.
    for (int i = 0; i < 4000 && ConfigManager::_checkStatus[ConfigManager::challenge] != 3; ++i) {
        engine::Director::getInstance()->stepFrame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(challenge->CurrentState(), Challenge::kOnlineFound);
    EXPECT_EQ(challenge->CurrentChallenge().stage, 3);
    EXPECT_EQ(challenge->onlineChallenges().size(), entries.size() - 1);
}

namespace {
// The play scene as the challenge state sees it: what it was told, and the stage it reports.
struct RecordingListener final : ChallengeListener {
    // The challenge holds a bare pointer to its listener, so a scene must take itself off before
    // it is gone, also when a failed ASSERT leaves the test early.
    ~RecordingListener() { Challenge::dropListener(this); }
    // The challenge asks for this value when it needs it, so a test sets stage and then triggers a
    // look at it.
    int stagesPassed() const override { return stage; }
    void newGoalUnread() override { ++unread; }
    void claimReady() override { ++ready; }
    // Each payment is kept as its own element, so an award paid twice shows even if a sum would
    // hide how it came about.
    void awardClaimed(int award) override { paid.push_back(award); }
    void stepTaken(const std::string& id, const char* action, int reward) override {
        // One line for a step, for example "local-7 claim 23" for goal 7 with a total of 23.
        steps.push_back(id + " " + action + " " + std::to_string(reward));
    }
    int stage = 0;
    int unread = 0;
    int ready = 0;
    std::vector<int> paid;
    std::vector<std::string> steps;
};
}  // namespace

TEST_F(ChallengeTest, TheListenerHearsEachStepOfALocalGoalAndIsPaidItsAwardOnce) {
    // Level 35 adds 35 / 10 = 3 to the award, which is the 3 in the total below.
    setLevel(35);
    Challenge* challenge = Challenge::GetInstance();
    RecordingListener scene;
    challenge->setListener(&scene);
    challenge->checkChallenge();
    const ChallengeEntry goal = challenge->CurrentChallenge();
    // A goal above stage 1 leaves a passed stage below it to report, and a goal level of at most
    // 35 means that the player's level does not hold the goal back.
    ASSERT_GT(goal.stage, 1);
    ASSERT_LE(goal.level, 35);
    EXPECT_EQ(scene.unread, 1) << "a new goal lights the indicator's dot";
    const std::string id = "local-" + std::to_string(challenge->challengeIndex());
    const int total = goal.award + 3;
    EXPECT_EQ(challenge->TotalAward(), total);
    challenge->ActiveChallenge();

    // A level-up completes the goal only once the scene reports its stage as passed.
    scene.stage = goal.stage - 1;
    // Adding no experience still makes the challenge compare the goal with the scene's stage, so
    // the stage is the one thing that differs between this call and the next.
    challenge->addExp(0);
    EXPECT_EQ(scene.ready, 0);
    scene.stage = goal.stage;
    challenge->addExp(0);
    EXPECT_EQ(scene.ready, 1);
    ASSERT_TRUE(challenge->isClaimPending());

    // With no scene there is no balance to pay into: the claim waits for the next one.
    challenge->setListener(nullptr);
    EXPECT_FALSE(challenge->claimReward());
    EXPECT_TRUE(challenge->isClaimPending());
    challenge->setListener(&scene);
    EXPECT_TRUE(challenge->claimReward());
    EXPECT_FALSE(challenge->claimReward());
    EXPECT_EQ(scene.paid, std::vector<int>{total});
    const std::vector<std::string> steps = {id + " accept " + std::to_string(total),
                                            id + " complete " + std::to_string(total),
                                            id + " claim " + std::to_string(total)};
    // Comparing the full list fixes the order and shows that the refused claims, before and after
    // the paid one, added no step.
    EXPECT_EQ(scene.steps, steps);

    // A scene that has gone is forgotten only by itself.
    RecordingListener other;
    // The other listener was never set, so dropping it must leave the scene in place. This lets an
    // old scene be destroyed after a new one has registered without cutting the new one off.
    Challenge::dropListener(&other);
    EXPECT_EQ(challenge->listener(), &scene);
    Challenge::dropListener(&scene);
    EXPECT_EQ(challenge->listener(), nullptr);
}
