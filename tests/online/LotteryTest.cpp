// The event database against the real event server on loopback: a download stored and
// queried by type, level and time window, the popups of a level-up and a stage pass fired
// once through the host, bad and failed downloads keeping the previous rows, and a file
// left by an earlier run read as it is.
#include "OnlineTestSupport.h"

#include <sqlite3.h>

#include <functional>
#include <filesystem>
#include <memory>
#include <thread>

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
#include "game/online/Solts.h"
#include "engine/platform/UserDefault.h"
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
        {"element not an object", R"([3])", "READ json!!! Error"},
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

namespace {

// A database the game left, damaged in one of the ways a disk or a person damages files.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
};

std::vector<Damage> damages() {
    auto writeBytes = [](const std::string& path, const std::string& bytes) { online_test::writeFile(path, bytes); };
    auto tableDb = [](const std::string& path, const char* sql) {
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    return {
        {"random bytes",
         [=](const std::string& path) {
             std::string bytes(8192, '\0');
             unsigned x = 12345;
             for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
             writeBytes(path, bytes);
         }},
        {"truncated copy",
         [=](const std::string& path) {
             const std::string bytes = online_test::readFile(path);
             ASSERT_GT(bytes.size(), 8192u) << "the database should have several pages";
             writeBytes(path, bytes.substr(0, bytes.size() / 2 + 100));
         }},
        {"valid header, then garbage",
         [=](const std::string& path) {
             std::string bytes = online_test::readFile(path);
             for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
             writeBytes(path, bytes);
         }},
        {"zero length", [=](const std::string& path) { writeBytes(path, ""); }},
        {"wrong table shape",
         [=](const std::string& path) {
             tableDb(path, "CREATE TABLE LOTTERY(ID INTEGER, KIND TEXT); CREATE TABLE SOLTS(ID INTEGER);"
                           "CREATE TABLE AWARD(ID INTEGER, TYPE INT); INSERT INTO LOTTERY VALUES(1, 'x');");
         }},
        {"no tables of the game", [=](const std::string& path) { tableDb(path, "CREATE TABLE OTHER(A INT);"); }},
    };
}

// Both event databases, as the game fills, opens and downloads them.
struct EventDb {
    const char* file;
    const char* versionKey;
    ConfigManager::CheckItems item;
    std::function<void()> fill;   // stores enough rows for several pages
    std::function<size_t()> use;  // a query that opens the database; the rows it finds
    std::function<void()> reset;
};

std::vector<EventDb> eventDbs() {
    return {
        {"lottery.db", "lottery", ConfigManager::lottery,
         [] {
             std::vector<lotteryItem> rows(300);
             for (lotteryItem& r : rows) {
                 r.TYPE = 9;
                 r.LEVEL = 3;
                 r.AWARD = 20;
                 r.BEGIN = Utils::str2time("2030-06-01-00-00");
                 r.END = Utils::str2time("2030-06-30-00-00");
                 r.TIMES = 1;
             }
             ASSERT_TRUE(Lottery::getInstance()->replaceRows(rows));
         },
         [] { return Lottery::getInstance()->getActiveData(9, false).size(); }, [] { Lottery::getInstance()->reset(); }},
        {"Solts.db", "solts", ConfigManager::slots,
         [] {
             Solts::SoltsAward data;
             data.slots.resize(300);
             for (Solts::SoltsItem& s : data.slots) {
                 s.times = 3;
                 s.pos = 2;
                 s.begin = Utils::str2time("2030-06-01-00-00");
                 s.end = Utils::str2time("2030-06-30-00-00");
             }
             data.awards.push_back({0, 0, 10, 1});
             ASSERT_TRUE(Solts::getInstance()->replaceRows(data));
         },
         [] { return Solts::getInstance()->offers(2).size(); }, [] { Solts::getInstance()->reset(); }},
    };
}

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            verdict = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

// A damaged event database is kept aside under a dated name, made anew, said in the log,
// and its stored version forgotten, so that the next announcement downloads the rows again.
TEST_F(LotteryTest, ADamagedEventDatabaseIsKeptAsideMadeAnewAndDownloadedAgain) {
    for (const EventDb& edb : eventDbs()) {
        for (const Damage& damage : damages()) {
            SCOPED_TRACE(std::string(edb.file) + ": " + damage.name);
            const std::string path = engine::FileUtils::getInstance()->writablePathFor(edb.file);
            const std::string aside = path + ".bad-20300615";
            edb.reset();  // SQLite refuses writes to a file removed under it
            for (const std::string& p : {path, aside}) std::filesystem::remove(p);
            ASSERT_NO_FATAL_FAILURE(edb.fill());
            ASSERT_EQ(edb.use(), 300u);
            auto* store = engine::UserDefault::getInstance();
            store->setIntegerForKey(edb.versionKey, 1);
            store->flush();
            config->reload();
            edb.reset();
            ASSERT_NO_FATAL_FAILURE(damage.apply(path));
            const std::string damagedBytes = online_test::readFile(path);

            log.clear();
            EXPECT_EQ(edb.use(), 0u) << "the new database is empty";
            EXPECT_EQ(log.count({edb.file, "kept it as"}), 1) << "one line says what became of the file";
            EXPECT_EQ(online_test::readFile(aside), damagedBytes) << "the damaged file is kept as " << aside;
            EXPECT_EQ(integrityOf(path), "ok");
            EXPECT_EQ(store->getIntegerForKey(edb.versionKey, -1), 0) << "the download status is reset";
            // The server's next announcement of the same version is downloaded.
            ConfigManager::_checkStatus[edb.item] = 0;
            config->handleConfigReply(true, std::string(R"({")") + (edb.item == ConfigManager::lottery ? "lottery" : "slots") +
                                                R"(": 1})");
            EXPECT_EQ(ConfigManager::_checkStatus[edb.item], 1);
            ConfigManager::_checkStatus[edb.item] = 0;

            // The second start finds a sound database and leaves it alone.
            ASSERT_NO_FATAL_FAILURE(edb.fill());
            edb.reset();
            log.clear();
            EXPECT_EQ(edb.use(), 300u);
            EXPECT_FALSE(log.contains("kept it as"));
            std::filesystem::remove(aside);
        }
    }
}

// One row the game cannot use costs that row only: the others are stored and the version
// of the reply is used.
TEST_F(LotteryTest, OneUnusableRowAmongGoodOnesIsSkippedAndTheOthersKept) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<int> props;  // the stored rows' props, in order
    };
    const std::string good = R"({"type": 9, "level": 3, "props": 1, "award": 5, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00"})";
    const Case cases[] = {
        {"props 200 means lucky stars",
         "[" + good + R"(, {"type": 9, "level": 3, "props": 200, "award": 6, "begin": "2030-06-01-00-00", "end": "2030-06-30-00-00"}])",
         {1, 0}},
        {"a mistyped row", "[" + good + R"(, {"type": 9, "level": "3"}, )" + good + "]", {1, 1}},
        {"a negative count", R"([{"type": 9, "level": 3, "times": -1}, )" + good + "]", {1}},
        {"an element that is no object", "[7, " + good + "]", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        downloadWith(c.body);
        EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 3) << "the reply was used";
        std::vector<int> props;
        for (const lotteryItem& row : lottery->getActiveData(9, false)) props.push_back(row.PROPS);
        EXPECT_EQ(props, c.props);
        const bool skipped = c.props.size() < 2 || std::string(c.name) != "props 200 means lucky stars";
        EXPECT_EQ(log.count({"getLottery:", "skipped"}), skipped ? 1 : 0);
    }
    // Nothing usable at all is no reply: the rows stay.
    downloadWith(R"([{"type": 9, "level": "3"}, 5])");
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 2);
    EXPECT_EQ(lottery->getActiveData(9, false).size(), 1u);
}

// A version other than the stored one is downloaded, also a lower one after an absurd one,
// and the version stored is the one the download was asked for.
TEST_F(LotteryTest, AnyOtherVersionIsDownloadedAndTheStoredOneIsTheDownloadsOwn) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey("lottery", 2147483647);
    store->flush();
    config->reload();
    config->serverAddress = server->base();
    writeFile(events / "getLottery.json", kRows);
    config->handleConfigReply(true, R"({"lottery": 50})");
    ASSERT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 1) << "50 differs from the stored version";
    log.clear();
    lottery->check();
    // Another reply announces 60 while the download of 50 is on its way.
    config->handleConfigReply(true, R"({"lottery": 60})");
    ConfigManager::_checkStatus[ConfigManager::lottery] = 2;
    for (int i = 0; i < 4000 && !handled(); ++i) {
        engine::Director::getInstance()->stepFrame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::string said;
    for (const auto& line : log.lines()) said += line.message + "\n";
    ASSERT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 3) << said;
    config->saveAfterDownload(ConfigManager::lottery);
    EXPECT_EQ(store->getIntegerForKey("lottery", 0), 50) << "the rows came with version 50";
}

}  // namespace
