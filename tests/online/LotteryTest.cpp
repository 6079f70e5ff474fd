// The event database against the real event server on loopback: a download stored and
// queried by type, level and time window, the popups of a level-up and a stage pass fired
// once through the host, bad and failed downloads keeping the previous rows, and a file
// left by an earlier run read as it is.
#include "OnlineTestSupport.h"

#include <sqlite3.h>

#include <functional>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformHost.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/Utils.h"
#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"
#include "support/GameProcess.h"

using online_test::EventServerProcess;
using online_test::LogCapture;
using online_test::TempDir;
using online_test::writeFile;

namespace {

// Keeps the popups the game asks the host for.
class PopupHost : public PlatformHost {
public:
    void receivePlatformMessage(const std::string&, int, int) override {}
    bool showLotteryPopup(int type, int level, int award, int props, int share) override {
        popups.push_back({type, level, award, props, share});
        return true;
    }
    std::vector<std::vector<int>> popups;
};

// Rows live in June 2030; the clock stands in the middle of it.
const char kRows[] = R"([
  {"type": 0, "level": 5, "props": 1, "award": 10, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00"},
  {"type": 0, "level": 10, "props": 2, "award": 20, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00", "times": 7},
  {"type": 1, "level": 20, "props": 3, "award": 30, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00", "times": 2},
  {"type": 2, "award": 5, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00", "times": 4},
  {"type": 3, "level": 3000, "award": 1, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00", "times": 3},
  {"type": 7, "level": 1, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00"},
  {"type": 9, "level": 3, "award": 20, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00", "times": 0},
  {"type": 9, "level": 3, "award": 21, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00", "times": 2},
  {"type": 1, "level": 21, "begin": "2030-06-15-12-00", "end": "2030-06-30-00-00"},
  {"type": 0, "level": 1, "begin": "2030-05-01-00-00", "end": "2030-05-30-00-00"}
])";

class LotteryTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::startFreshProcess(data.path());
        engine::Clock::setFixed(static_cast<double>(Utils::str2time("2030-06-15-12-00")));
        PlatformMessage::setHost(&host);
        HostBridge::setChannelId("desktop");
        HostBridge::setClientVersion("1.0");
        server = std::make_unique<EventServerProcess>(events.path());
        ASSERT_GT(server->port(), 0) << server->process().output();
        config = ConfigManager::getInstance();
        config->serverAddress = server->base();
        config->shareId = 7;
        lottery = Lottery::getInstance();
    }
    void TearDown() override {
        engine::HttpClient::resetInstance();
        PlatformMessage::setHost(nullptr);
        engine::Clock::useSystemClock();
        gametest::stopProcess();
    }

    // Serves `body` and runs one announced download to its end (stored, refused or failed).
    void downloadWith(const std::string& body) {
        writeFile(events / "getLottery.json", body);
        download();
    }
    void download() {
        log.clear();
        ConfigManager::_checkStatus[ConfigManager::lottery] = 1;
        lottery->check();
        ASSERT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 2);
        for (int i = 0; i < 4000 && !handled(); ++i) {
            engine::Director::getInstance()->stepFrame(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(handled()) << "no reply handled";
    }
    bool handled() const {
        return ConfigManager::_checkStatus[ConfigManager::lottery] == 3 || log.contains("READ json!!! Error") ||
               log.contains("HttpRequest FAILD!!");
    }
    std::vector<int> awards(const std::vector<lotteryItem>& rows) const {
        std::vector<int> out;
        for (const lotteryItem& row : rows) out.push_back(row.AWARD);
        return out;
    }

    TempDir data;
    TempDir events;
    LogCapture log;
    PopupHost host;
    std::unique_ptr<EventServerProcess> server;
    ConfigManager* config = nullptr;
    Lottery* lottery = nullptr;
};

TEST_F(LotteryTest, ADownloadIsStoredAndQueriedByTypeLevelAndWindow) {
    downloadWith(kRows);
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 3);
    EXPECT_TRUE(server->process().waitForOutput("GET /getLottery?game_id=default&channel=desktop&dataVersion=1.0 -> 200"));
    const long long now = Lottery::now();

    // Task rows: TYPE below 4, active, TYPE descending; the May row and the row beginning
    // this afternoon are not active.
    std::vector<lotteryItem> tasks = lottery->getActiveData(0, true);
    std::vector<int> types;
    for (const lotteryItem& row : tasks) types.push_back(row.TYPE);
    EXPECT_EQ(types, (std::vector<int>{3, 2, 1, 0, 0}));
    // The login row is stored ready, with one claim, whatever the reply says.
    const lotteryItem login = lottery->getActiveData(2, true).at(0);
    EXPECT_EQ(login.COMPLETE, 1);
    EXPECT_EQ(login.TIMES, 1);
    // Level rows: the highest level not above the player's first.
    EXPECT_EQ(awards(lottery->db_query(0, 12, now)), (std::vector<int>{20, 10}));
    EXPECT_EQ(lottery->db_query(0, 12, now).at(0).TIMES, 1) << "a level row has one claim";
    EXPECT_EQ(awards(lottery->db_query(0, 7, now)), (std::vector<int>{10}));
    EXPECT_TRUE(lottery->db_query(0, 4, now).empty());
    // Stage rows match the stage exactly.
    EXPECT_EQ(awards(lottery->db_query(1, 20, now)), (std::vector<int>{30}));
    EXPECT_TRUE(lottery->db_query(1, 19, now).empty());
    // A row whose BEGIN is now is not active yet; a second later it is.
    EXPECT_TRUE(lottery->db_query(1, 21, now).empty());
    EXPECT_EQ(lottery->db_query(1, 21, now + 1).size(), 1u);
    // All rows of a type, by BEGIN, active or not.
    EXPECT_EQ(awards(lottery->getActiveData(9, false)), (std::vector<int>{20, 21}));
    EXPECT_EQ(lottery->getSkin(), 1);
    // The bonus gift skips the matching row with no uses left.
    EXPECT_EQ(lottery->getBonusGift(3).AWARD, 21);
    EXPECT_EQ(lottery->getBonusGift(4).ID, -1);

    // Updates of the active rows of a type.
    EXPECT_TRUE(lottery->db_setCount(3, 5000, true));
    EXPECT_EQ(lottery->db_query(3, now).at(0).LEVEL, 5000);
    EXPECT_TRUE(lottery->db_setCount(3, 1, false));
    EXPECT_EQ(lottery->db_query(3, now).at(0).TIMES, 1);
    EXPECT_TRUE(lottery->db_setComplete(3, 2));
    EXPECT_EQ(lottery->db_query(3, now).at(0).COMPLETE, 2);

    // Outside the window nothing is active.
    engine::Clock::setFixed(static_cast<double>(Utils::str2time("2030-07-02-00-00")));
    EXPECT_TRUE(lottery->getActiveData(0, true).empty());
    EXPECT_EQ(lottery->getSkin(), 0);
    EXPECT_EQ(lottery->getBonusGift(3).ID, -1);
}

TEST_F(LotteryTest, LevelAndStagePopupsFireOnceThroughTheHost) {
    downloadWith(kRows);
    lottery->LevelUp(12, 0, true);
    EXPECT_TRUE(host.popups.empty()) << "the profile's first report fires nothing";
    lottery->LevelUp(12, 0, false);
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], (std::vector<int>{0, 10, 20, 2, 7}));
    EXPECT_EQ(log.countExact("LevelUp 12"), 1);
    lottery->LevelUp(13, 0, false);  // the level 10 row is done
    EXPECT_EQ(host.popups.size(), 1u);

    lottery->passStage(19);
    EXPECT_EQ(host.popups.size(), 1u);
    lottery->passStage(20);
    ASSERT_EQ(host.popups.size(), 2u);
    EXPECT_EQ(host.popups[1], (std::vector<int>{1, 20, 30, 3, 7}));
    lottery->passStage(20);
    EXPECT_EQ(host.popups.size(), 2u);

    // Done rows stay done in the file: a new process fires none of them.
    gametest::startFreshProcess(data.path());
    engine::Clock::setFixed(static_cast<double>(Utils::str2time("2030-06-15-12-00")));
    PlatformMessage::setHost(&host);
    lottery->LevelUp(14, 0, false);
    lottery->passStage(20);
    EXPECT_EQ(host.popups.size(), 2u);
    // Without a host the popup is logged as failed and still marked shown.
    PlatformMessage::setHost(nullptr);
    LogCapture quiet;
    lottery->LevelUp(6, 0, false);
    EXPECT_EQ(quiet.countExact("call string show(string) FAILD"), 1);
    EXPECT_EQ(lottery->db_query(0, 6, Lottery::now()).at(0).COMPLETE, 1);
}

TEST_F(LotteryTest, BadAndFailedDownloadsKeepThePreviousRows) {
    downloadWith(kRows);
    ASSERT_EQ(lottery->getActiveData(0, true).size(), 5u);
    std::string many = "[";
    for (int i = 0; i < 10000; ++i) many += std::string(i ? "," : "") + R"({"type": 9, "level": 3, "times": 1})";
    many += "]";
    struct Case {
        const char* name;
        std::string body;  // empty: no data file (404)
        std::string line;
    };
    const Case cases[] = {
        {"not JSON", "[{\"type\": 1,", "READ json!!! Error"},
        {"an object", R"({"type": 1})", "READ json!!! Error"},
        {"trailing bytes", R"([{"type": 1}] [])", "READ json!!! Error"},
        {"too deep", std::string(100000, '[') + std::string(100000, ']'), "READ json!!! Error"},
        {"10000 rows", many, "READ json!!! Error"},
        {"mistyped member", R"([{"type": 1, "level": "20"}])", "READ json!!! Error"},
        {"negative count", R"([{"type": 9, "level": 3, "times": -1}])", "READ json!!! Error"},
        {"huge award", R"([{"type": 0, "award": 2000000000}])", "READ json!!! Error"},
        {"element not an object", R"([{"type": 1}, 3])", "READ json!!! Error"},
        {"server error", "", "HttpRequest FAILD!! err=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.body.empty()) {
            std::filesystem::remove(events / "getLottery.json");
            download();
        } else {
            downloadWith(c.body);
        }
        EXPECT_EQ(log.count({c.line}), 1);
        EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 2) << "the version must not be saved";
        EXPECT_EQ(lottery->getActiveData(0, true).size(), 5u);
        EXPECT_EQ(lottery->getBonusGift(3).AWARD, 21);
    }
    // The server gone: a refused connection changes nothing either.
    config->serverAddress = "http://127.0.0.1:" + std::to_string(online_test::unusedPort()) + "/";
    download();
    EXPECT_EQ(log.countExact("HttpRequest FAILD!! err=0"), 1);
    EXPECT_EQ(lottery->getActiveData(0, true).size(), 5u);
    // An empty list is a good reply: the rows are gone.
    config->serverAddress = server->base();
    downloadWith("[]");
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 3);
    EXPECT_TRUE(lottery->getActiveData(0, true).empty());
}

TEST_F(LotteryTest, AFileOfAnEarlierRunIsReadAsItIs) {
    const std::string path = engine::FileUtils::getInstance()->writablePathFor("lottery.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string begin = std::to_string(Utils::str2time("2030-06-01-00-00"));
    const std::string end = std::to_string(Utils::str2time("2030-06-30-00-00"));
    const std::string sql =
        "CREATE TABLE LOTTERY(ID INTEGER PRIMARY KEY   autoincrement ,TYPE          INT  NOT NULL,LEVEL         INT  NOT "
        "NULL,AWARD\t\t\tINT\t NOT NULL,BEGIN\t\t\tINT\t NOT NULL,END\t\t\tINT\t NOT NULL,COMPLETE      INT  NOT "
        "NULL,PROPS\t\t\tINT\t NOT NULL DEFAULT 0,TIMES\t\t\tINT\t NOT NULL DEFAULT 0);"
        "insert into LOTTERY(TYPE,LEVEL,AWARD,BEGIN,END,COMPLETE,PROPS,TIMES) values(7,1,0," + begin + "," + end + ",0,0,0);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(lottery->getSkin(), 1);
    EXPECT_EQ(lottery->getActiveData(7, false).size(), 1u);
}

}  // namespace
