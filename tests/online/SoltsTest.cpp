// The slot machine's data: the weighted draw from the seeded C random source, the offers
// of a stage and their openings, replies sound and unsound (against the real event server
// on loopback), and a "Solts.db" that is not a database.
#include "OnlineTestSupport.h"

#include <cstdlib>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "game/bridge/HostBridge.h"
#include "game/content/Utils.h"
#include "game/online/ConfigManager.h"
#include "game/online/Solts.h"
#include "support/GameProcess.h"

using online_test::EventServerProcess;
using online_test::LogCapture;
using online_test::TempDir;
using online_test::writeFile;

namespace {

// Offers live in June 2030; the clock stands in the middle of it.
const char kGood[] = R"({
  "award": [{"type": 0, "number": 25, "weight": 1}, {"type": 1, "number": 7, "weight": 3}],
  "slots": [
    {"times": 1, "pos": 3, "stars": 0, "doubel": false, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00"},
    {"times": 2, "pos": 5, "stars": 10, "doubel": true, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00"},
    {"times": 2, "pos": 6, "begin": "2030-06-15-12-00", "end": "2030-06-30-00-00"},
    {"times": 2, "pos": 7, "begin": "2030-05-01-00-00", "end": "2030-05-30-00-00"}
  ]
})";

// The temporary directory and the fixed clock give each test its own empty store and the same
// "now", so that whether an offer is active depends on the rows alone. The fixture does not own
// the Solts pointer: it comes from getInstance().
class SoltsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::startFreshProcess(data.path());
        engine::Clock::setFixed(static_cast<double>(Utils::str2time("2030-06-15-12-00")));
        HostBridge::setChannelId("desktop");
        HostBridge::setClientVersion("1.0");
        solts = Solts::getInstance();
    }
    // The HTTP client and the clock are reached through static calls and outlive one test. Both
    // are put back here, or the next suite in the same binary would run with June 2030 as its
    // date.
    void TearDown() override {
        engine::HttpClient::resetInstance();
        engine::Clock::useSystemClock();
        gametest::stopProcess();
    }
    // Stores a reply body as a good download would.
    void store(const std::string& body) {
        // The body goes through the same two steps as a reply: parseDownload fills the rows
        // without storing them, then replaceRows stores them. The helper returns void because the
        // ASSERT macros need that.
        Solts::SoltsAward rows;
        std::string why;
        ASSERT_TRUE(Solts::parseDownload(body, rows, why)) << why;
        ASSERT_TRUE(solts->replaceRows(rows));
    }
    static Solts::AwardItem award(int type, int number, int weight) {
        Solts::AwardItem a;
        a.type = type;
        a.number = number;
        a.weight = weight;
        return a;
    }
    // The window runs from second 1 to second 4000000000, which is in 2096, so the fixed clock of
    // 2030 always falls inside it. The end is a long long literal because it does not fit a signed
    // 32-bit integer.
    static Solts::SoltsItem offer(int pos, int times) {
        Solts::SoltsItem s;
        s.pos = pos;
        s.times = times;
        s.begin = 1;
        s.end = 4000000000LL;
        return s;
    }

    // The directory has to outlive a restart within a test: the counts of used openings are
    // checked by starting a fresh process on this same path.
    TempDir data;
    Solts* solts = nullptr;
};

TEST_F(SoltsTest, EachAwardIsDrawnInProportionToItsWeight) {
    // The weights add up to 4, so type 0 should come in a quarter of the draws and type 1 in three
    // quarters. The type doubles as the index into counts, which is why its range is asserted
    // before it is used.
    ASSERT_TRUE(solts->replaceRows({{}, {award(0, 1, 1), award(1, 1, 3), award(2, 1, 0)}}));
    std::srand(20260614);
    int counts[3] = {0, 0, 0};
    constexpr int kDraws = 8000;
    for (int i = 0; i < kDraws; ++i) {
        const Solts::AwardItem a = solts->getAward();
        ASSERT_GE(a.type, 0);
        ASSERT_LE(a.type, 2);
        ++counts[a.type];
    }
    EXPECT_EQ(counts[2], 0) << "weight 0 is never drawn";
    // Chi-square with one degree of freedom; 10.83 is exceeded by chance one time in 1000.
    const double expected[2] = {kDraws / 4.0, kDraws * 3 / 4.0};
    // The expected counts are 2000 and 6000. A result of 2050 and 5950 gives 2500/2000 +
    // 2500/6000, about 1.67, and passes. The limit lets type 0 stray by 127 draws (10.75) but not
    // by 128 (10.92).
    double chi = 0;
    for (int i = 0; i < 2; ++i) chi += (counts[i] - expected[i]) * (counts[i] - expected[i]) / expected[i];
    EXPECT_LT(chi, 10.83) << counts[0] << " / " << counts[1];

    // The same seed replays the same draws.
    std::vector<int> first, second;
    // The seed is set again before each run, so the two lists can match only if a draw depends on
    // nothing but the C random source and the stored weights.
    for (std::vector<int>* run : {&first, &second}) {
        std::srand(7);
        for (int i = 0; i < 30; ++i) run->push_back(solts->getAward().type);
    }
    EXPECT_EQ(first, second);
}

TEST_F(SoltsTest, NothingToDrawOffersNoMachine) {
    // Three ways of having nothing to draw: no rows, a total weight of 0, and a negative weight
    // beside a zero one. The negative weight must count neither as a chance nor as a reduction of
    // the total.
    const std::vector<std::vector<Solts::AwardItem>> tables = {
        {}, {award(0, 5, 0)}, {award(0, 5, -3), award(1, 2, 0)}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.size());
        // The offer itself is active and has two openings left, so an invalid answer for stage 3
        // can come only from the award table.
        ASSERT_TRUE(solts->replaceRows({{offer(3, 2)}, table}));
        const Solts::AwardItem a = solts->getAward();
        EXPECT_EQ(a.type, 0);
        // Number 0 is the mark of an empty draw. Type 0 alone would not tell, since real awards
        // have that type too.
        EXPECT_EQ(a.number, 0);
        EXPECT_FALSE(solts->getSoltData(3).valid);
    }
}

TEST_F(SoltsTest, AStageIsOfferedWhileItsRowIsActiveAndHasOpeningsLeft) {
    store(kGood);
    const Solts::SoltsData three = solts->getSoltData(3);
    ASSERT_TRUE(three.valid);
    EXPECT_EQ(three.stars, 0);
    EXPECT_FALSE(three.isDouble);
    EXPECT_EQ(three.complete, 0);
    // Which award comes is random, so either row of the table is accepted.
    EXPECT_TRUE(three.award.number == 25 || three.award.number == 7);
    const Solts::SoltsData five = solts->getSoltData(5);
    ASSERT_TRUE(five.valid);
    EXPECT_EQ(five.stars, 10);
    EXPECT_TRUE(five.isDouble);
    // Not yet begun (BEGIN is now), already over, no row at all.
    for (int stage : {6, 7, 4}) EXPECT_FALSE(solts->getSoltData(stage).valid) << stage;

    // TIMES 1: one opening and the offer is used up; TIMES 2 lasts two.
    EXPECT_TRUE(solts->finishOnce(3));
    EXPECT_FALSE(solts->getSoltData(3).valid);
    EXPECT_TRUE(solts->finishOnce(5));
    // Asking for the data does not use up an opening; finishOnce does. Stage 5 has TIMES 2, so
    // complete goes from 0 to 1 and the offer stays, and the second finishOnce ends it.
    EXPECT_EQ(solts->getSoltData(5).complete, 1);
    EXPECT_TRUE(solts->finishOnce(5));
    EXPECT_FALSE(solts->getSoltData(5).valid);

    // The file keeps the counts for the next run.
    gametest::startFreshProcess(data.path());
    // The clock is fixed again after the restart, as in SetUp. Stage 3 is then inside its dates,
    // and its stored count of one opening out of one is what makes it invalid.
    engine::Clock::setFixed(static_cast<double>(Utils::str2time("2030-06-15-12-00")));
    EXPECT_FALSE(solts->getSoltData(3).valid);
    EXPECT_EQ(solts->awards().size(), 2u);
}

TEST_F(SoltsTest, RepliesAreTakenWholeOrNotAtAll) {
    struct Case {
        const char* name;
        std::string body;
        std::string line;  // "" when the reply is taken
        size_t offers;
        size_t awards;
    };
    std::string many = R"({"award": [)";
    for (int i = 0; i < 200; ++i) many += std::string(i ? "," : "") + R"({"type": 0, "number": 1, "weight": 1})";
    many += "]}";
    const Case cases[] = {
        {"good", kGood, "", 4, 2},
        {"no award: the asset's table", R"({"slots": [{"times": 1, "pos": 2}]})", "", 1, 10},
        {"empty award: the asset's table", R"({"award": [], "slots": []})", "", 0, 10},
        {"empty object", "{}", "", 0, 0},
        {"not JSON", "{ broken", "solt json format Error", 0, 0},
        {"an array", "[]", "solt json format Error", 0, 0},
        {"award not an array", R"({"award": {"type": 0}, "slots": []})", "solts parse error", 0, 0},
        {"slots not an array", R"({"award": [], "slots": 3})", "solts parse error", 0, 0},
        {"mistyped number", R"({"award": [{"type": 0, "number": "5", "weight": 1}]})", "solts parse error", 0, 0},
        {"type the reel cannot show", R"({"award": [{"type": 5, "number": 1, "weight": 1}]})", "solts parse error", 0, 0},
        {"nothing to pay", R"({"award": [{"type": 0, "number": 0, "weight": 1}]})", "solts parse error", 0, 0},
        {"three digits", R"({"award": [{"type": 0, "number": 100, "weight": 1}]})", "solts parse error", 0, 0},
        {"huge weight", R"({"award": [{"type": 0, "number": 1, "weight": 2000000000}]})", "solts parse error", 0, 0},
        {"200 awards", many, "solts parse error", 0, 0},
        {"doubel not a bool", R"({"slots": [{"times": 1, "pos": 2, "doubel": 1}]})", "solts parse error", 0, 0},
        {"date not a string", R"({"slots": [{"times": 1, "pos": 2, "begin": 5}]})", "solts parse error", 0, 0},
        {"negative price", R"({"slots": [{"times": 1, "pos": 2, "stars": -5}]})", "solts parse error", 0, 0},
        // One row that cannot be used costs only that row.
        {"awards the reel cannot show or that pay nothing among good ones",
         R"({"award": [{"type": 5, "number": 1, "weight": 1}, {"type": 0, "number": 3, "weight": 1},)"
         R"( {"type": 1, "number": 0, "weight": 1}], "slots": [{"times": 1, "pos": 2}]})",
         "", 1, 1},
        {"a bad offer among good ones",
         R"({"award": [{"type": 0, "number": 3, "weight": 1}], "slots": [{"times": 1, "pos": 2, "stars": -5},)"
         R"( {"times": 1, "pos": 3}, {"times": 1, "pos": 4, "doubel": 1}]})",
         "", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Solts::SoltsAward rows;
        std::string why;
        const bool taken = Solts::parseDownload(c.body, rows, why);
        EXPECT_EQ(taken, c.line.empty()) << why;
        if (!c.line.empty()) {
            EXPECT_EQ(why.rfind(c.line, 0), 0u) << why;
        }
        EXPECT_EQ(rows.slots.size(), c.offers);
        EXPECT_EQ(rows.awards.size(), c.awards);
    }
}

// Downloads through the real event server.
class SoltsDownloadTest : public SoltsTest {
protected:
    // The base SetUp comes first, then the server, and the address last, because base() is of use
    // only once the server has a port. The assertion prints the server's output if it did not
    // start.
    void SetUp() override {
        SoltsTest::SetUp();
        server = std::make_unique<EventServerProcess>(events.path());
        ASSERT_GT(server->port(), 0) << server->process().output();
        ConfigManager::getInstance()->serverAddress = server->base();
    }
    // Serves `body` (none: the server answers 404) and runs one announced download to its end.
    void downloadWith(const std::string& body) {
        if (body.empty()) {
            std::filesystem::remove(events / "getSlots.json");
        } else {
            writeFile(events / "getSlots.json", body);
        }
        // The status tells how far a download is: 1 is announced, check() makes it 2 when the
        // request is under way, and 3 means the rows were stored. After a failure it stays at 2.
        ConfigManager::_checkStatus[ConfigManager::slots] = 1;
        solts->check();
        ASSERT_EQ(ConfigManager::_checkStatus[ConfigManager::slots], 2);
        log.clear();  // the request's own lines
        // The reply is handled while frames are stepped, so the loop has to drive the director
        // itself. With 2 ms of sleep per frame, 4000 frames give the server at least 8 seconds.
        for (int i = 0; i < 4000 && !handled(); ++i) {
            engine::Director::getInstance()->stepFrame(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(handled()) << "no reply handled";
    }
    // Success shows in the status, failure only in the log. The three spellings match the three
    // failures tested below: "solts parse error", "solt json format Error" and "HttpRequest
    // FAILD!!". The log must be cleared before waiting, or an older failure would end the wait at
    // once.
    bool handled() const {
        return ConfigManager::_checkStatus[ConfigManager::slots] == 3 || log.contains("error") ||
               log.contains("Error") || log.contains("FAILD");
    }

    TempDir events;
    LogCapture log;
    std::unique_ptr<EventServerProcess> server;
};

TEST_F(SoltsDownloadTest, AGoodReplyIsStoredAndABadOneKeepsIt) {
    downloadWith(kGood);
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::slots], 3);
    // The channel and the version in the request are the values SetUp gave to HostBridge.
    EXPECT_TRUE(server->process().waitForOutput("GET /getSlots?channel=desktop&game_id=default&dataVersion=1.0 -> 200"));
    ASSERT_TRUE(solts->getSoltData(3).valid);

    const std::pair<std::string, std::string> bad[] = {
        {R"({"award": 1, "slots": []})", "solts parse error"},
        {"{ broken", "solt json format Error"},
        {"", "HttpRequest FAILD!! err=404"},
    };
    for (const auto& [body, line] : bad) {
        SCOPED_TRACE(line);
        // Each pass announces the download anew, which sets the status back to 1, so the 2 checked
        // below belongs to this reply and not to the one before.
        downloadWith(body);
        EXPECT_EQ(log.count({line}), 1);
        EXPECT_EQ(log.lines().size(), 1u) << "one line says what went wrong";
        EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::slots], 2) << "the version must not be saved";
        EXPECT_TRUE(solts->getSoltData(3).valid) << "the stored offers stay";
    }
    // An empty object is a good reply: the machine is gone.
    downloadWith("{}");
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::slots], 3);
    EXPECT_EQ(log.countExact("Solt zero!!!"), 1);
    EXPECT_FALSE(solts->getSoltData(3).valid);
}

TEST_F(SoltsTest, AFileThatIsNotADatabaseIsKeptAsideAndTheMachineComesBack) {
    const std::string path = engine::FileUtils::getInstance()->writablePathFor("Solts.db");
    writeFile(path, std::string(4096, 'x'));
    LogCapture log;
    for (int stage = 1; stage < 5; ++stage) EXPECT_FALSE(solts->getSoltData(stage).valid);
    EXPECT_EQ(log.count({"Solts.db", "kept it as Solts.db.bad-20300615"}), 1) << "said once";
    EXPECT_EQ(online_test::readFile(path + ".bad-20300615"), std::string(4096, 'x')) << "the file is kept";
    ConfigManager::_checkStatus[ConfigManager::slots] = 2;
    solts->handleDownload(true, kGood);
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::slots], 3) << "the new database takes the download";
    EXPECT_TRUE(solts->getSoltData(3).valid);
}

// A file that cannot be opened at all (here a folder in its place) is neither moved nor
// written over: the game runs on without the machine, said once.
TEST_F(SoltsTest, AFileThatCannotBeOpenedLeavesTheGameWithoutTheMachine) {
    const std::string path = engine::FileUtils::getInstance()->writablePathFor("Solts.db");
    std::filesystem::create_directories(path);
    LogCapture log;
    for (int stage = 1; stage < 5; ++stage) EXPECT_FALSE(solts->getSoltData(stage).valid);
    EXPECT_EQ(solts->getAward().number, 0);
    EXPECT_FALSE(solts->finishOnce(2));
    EXPECT_EQ(log.count({"SQL error"}), 1) << "said once";
    ConfigManager::_checkStatus[ConfigManager::slots] = 2;
    solts->handleDownload(true, kGood);
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::slots], 2) << "nothing was stored";
    EXPECT_TRUE(std::filesystem::is_directory(path)) << "left as it was";
}

}  // namespace
