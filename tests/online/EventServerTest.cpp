// The event-server program: its routes over a folder of JSON files, per-channel answers,
// refusals of paths that leave the folder and of other methods, its command line, and the
// sample folder that ships with it.
#include "OnlineTestSupport.h"

#include <httplib.h>
#include <json/json.h>

#include <ctime>
#include <set>
#include <memory>

#include "event-server/EventServer.h"

using online_test::EventServerProcess;
using online_test::Process;
using online_test::TempDir;
using online_test::writeFile;

namespace {

// Each test gets its own pair of folders and its own server process, so a test may rewrite the
// served files without affecting another. Members are destroyed in reverse order, so the client
// and the server object go before the folders they use.
class EventServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two config files differ only in their number, so a reply body tells which one
        // answered: 1 for the general file, 2 for the oppo one.
        writeFile(dir / "getConfig.json", R"({"lottery": 1})");
        writeFile(dir / "getConfig.oppo.json", R"({"lottery": 2})");
        writeFile(dir / "getLottery.json", "[]");
        // Broken on purpose: the server is expected to pass the text on unchanged and to report it
        // in its output.
        writeFile(dir / "getSlots.json", "{ broken");
        writeFile(dir / "public/static/challenge.json", R"([{"stage": 3}])");
        // The word "secret" occurs in no served file, so finding it in a reply means this file
        // outside the folder was read.
        writeFile(outside / "secret.json", R"({"secret": true})");
        // The link's parent folder must exist by now, so this comes after challenge.json has been
        // written into it.
        std::filesystem::create_symlink(outside / "secret.json", dir / "public/static/link.json");
        // A directory with a .json name has an acceptable path but cannot be read as a file, which
        // separates the 500 answer from 404 and 403.
        std::filesystem::create_directories(dir / "public/static/folder.json");
        server = std::make_unique<EventServerProcess>(dir.path());
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
        // client.
        ASSERT_GT(server->port(), 0) << "server output: " << server->process().output();
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        // The time limits turn a server that hangs into a failed request instead of a test that
        // never ends.
        client->set_connection_timeout(5, 0);
        client->set_read_timeout(5, 0);
    }

    TempDir dir;
    TempDir outside;
    std::unique_ptr<EventServerProcess> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(EventServerTest, RoutesAnswerFromTheFolderAndRefuseTheRest) {
    struct Case {
        std::string target;
        int status;
        std::string body;  // expected body for 200, "" when not checked
    };
    // Refusal depends on the form of the path, not on whether the file exists:
    // "/public/static/./challenge.json" names a served file and still gets 403. A bad channel is
    // not refused but falls back to the general config, so "oppo.json%00" must give 1 and not 2.
    const Case cases[] = {
        {"/getConfig?game_id=default&channel=desktop&version=1.0&serviceProvider=China", 200, R"({"lottery": 1})"},
        {"/getConfig?channel=oppo", 200, R"({"lottery": 2})"},
        // A channel that is not a plain name never reaches a file name.
        {"/getConfig?channel=..%2Fsecret", 200, R"({"lottery": 1})"},
        {"/getConfig?channel=oppo.json%00", 200, R"({"lottery": 1})"},
        {"/getLottery?game_id=default&channel=desktop&dataVersion=1.0", 200, "[]"},
        {"/getSlots?channel=desktop&game_id=default&dataVersion=1.0", 200, "{ broken"},  // served as written
        {"/public/static/challenge.json", 200, R"([{"stage": 3}])"},
        {"/public/static/missing.json", 404, ""},
        {"/getConfig.json", 404, ""},
        {"/getNothing", 404, ""},
        {"/", 404, ""},
        {"/public/static/../getConfig.json", 403, ""},
        {"/public/static/%2e%2e/getConfig.json", 403, ""},
        {"/public/static/..%2f..%2fetc/passwd", 403, ""},
        {"/public/static/./challenge.json", 403, ""},
        {"/public/static//challenge.json", 403, ""},
        {"/public/static/", 403, ""},
        {"/public/static/link.json", 403, ""},    // a link that leads out of the folder
        {"/public/static/folder.json", 500, ""},  // not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto result = client->Get(c.target);
        // Without a reply there is no response to read, so the test must stop before result is
        // dereferenced.
        ASSERT_TRUE(result) << "no reply, error " << static_cast<int>(result.error());
        EXPECT_EQ(result->status, c.status) << "expected " << c.status << ", got " << result->status;
        if (c.status == 200) {
            EXPECT_EQ(result->body, c.body);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test and a charset after the type is accepted.
            EXPECT_EQ(result->get_header_value("Content-Type").rfind("application/json", 0), 0u);
        } else {
            EXPECT_EQ(result->body.find("secret"), std::string::npos) << "refused reply leaked a file: " << result->body;
        }
    }
    // Other methods are refused as methods.
    auto posted = client->Post("/getConfig", "{}", "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
    // One line per request, saying what was served or why not.
    EXPECT_TRUE(server->process().waitForOutput("GET /getSlots?channel=desktop&game_id=default&dataVersion=1.0 -> 200 getSlots.json"));
    // This comes from the "{ broken" file requested in the loop: the reply is 200, but the output
    // still warns. The output belongs to another process and may arrive after the reply, hence the
    // wait.
    EXPECT_TRUE(server->process().waitForOutput("not valid JSON"));
    EXPECT_TRUE(server->process().waitForOutput("/public/static/link.json -> 403"));
}

// Both requests go to the same process, so a server that kept the file's text from its start or
// from the first request would fail the second comparison.
TEST_F(EventServerTest, EditedFilesAreServedWithoutARestart) {
    auto before = client->Get("/getLottery");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->body, "[]");
    writeFile(dir / "getLottery.json", R"([{"type": 9}])");
    auto after = client->Get("/getLottery");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, R"([{"type": 9}])");
}

TEST_F(EventServerTest, RelativeDatesAreServedAsTheDayOfTheRequest) {
    writeFile(dir / "getLottery.json",
              R"([{"begin": "today-1d", "end": "today+30d", "at": "today", "not": "today-1", "text": "todays"}])");
    auto result = client->Get("/getLottery");
    ASSERT_TRUE(result);
    // Compared with the expansion of the same instant, so the test does not depend on the day.
    const std::string expanded = eventserver::EventServer::expandRelativeDates(
        R"(["today-1d", "today+30d", "today"])", std::time(nullptr));
    Json::Value days;
    Json::Reader().parse(expanded, days);
    Json::Value rows;
    ASSERT_TRUE(Json::Reader().parse(result->body, rows)) << result->body;
    EXPECT_EQ(rows[0]["begin"], days[0]);
    EXPECT_EQ(rows[0]["end"], days[1]);
    EXPECT_EQ(rows[0]["at"], days[2]);
    // "today-1" lacks the closing d, and "todays" merely starts like a relative date, so both must
    // come back unchanged.
    EXPECT_EQ(rows[0]["not"].asString(), "today-1") << "only whole relative dates are expanded";
    EXPECT_EQ(rows[0]["text"].asString(), "todays");

    // Across a month and a year end, at local noon.
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is December. The -1 lets mktime work
    // out whether daylight saving time applies.
    noon.tm_year = 2026 - 1900, noon.tm_mon = 11, noon.tm_mday = 31, noon.tm_hour = 12, noon.tm_isdst = -1;
    const std::time_t at = std::mktime(&noon);
    // From 31 December 2026, one day on is 1 January 2027 and 31 days back is 30 November. The
    // noon hour is dropped, as every result ends in 00-00. The input is three quoted strings and
    // not a JSON document.
    EXPECT_EQ(eventserver::EventServer::expandRelativeDates(R"("today+1d" "today-31d" "today")", at),
              R"("2027-01-01-00-00" "2026-11-30-00-00" "2026-12-31-00-00")");
}

TEST(EventServerCommandLine, BadArgumentsEndWithUsageErrors) {
    TempDir dir;
    // Port 70000 is above 65535, the highest TCP port. The last two cases are an option without
    // its value and an option the program does not know.
    const std::vector<std::vector<std::string>> cases = {
        {},                                    // no folder
        {"--dir", dir / "missing"},            // folder does not exist
        {"--dir", dir.path(), "--port", "70000"},
        {"--dir", dir.path(), "--port", "-1"},
        {"--dir", dir.path(), "--port"},
        {"--dir", dir.path(), "--verbose"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {GLIMZO_EVENT_SERVER};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string joined;
        for (const auto& a : extra) joined += a + " ";
        SCOPED_TRACE(joined);
        Process process(args);
        // A program that accepted the arguments would go on listening and not end with status 2,
        // so the wait needs a limit.
        EXPECT_EQ(process.waitExit(10000), 2);
    }
}

TEST(EventServerCommandLine, EndsCleanlyOnTerminate) {
    TempDir dir;
    Process process({GLIMZO_EVENT_SERVER, "--dir", dir.path(), "--port", "0"});
    // The signal may be sent only once the server reports that it is listening; sent earlier, it
    // could end the process by the default action, without exit status 0. The awaited text stops
    // before the port number, which the test cannot know beforehand.
    ASSERT_TRUE(process.waitForOutput("listening on http://127.0.0.1:")) << process.output();
    kill(process.pid(), SIGTERM);
    EXPECT_EQ(process.waitExit(10000), 0);
}

// The shipped sample folder: every file is JSON of the form the game reads, and every
// announced data version is above 0 so that a fresh install downloads each event type.
TEST(SampleEvents, FilesHaveTheFormsTheGameReads) {
    const std::string dir = std::string(GLIMZO_SOURCE_DIR) + "/tools/sample-events";
    // ASSERT macros need a function returning void, so a failed parse is only recorded here. The
    // caller must check the type of the returned value before indexing it, as each use below does.
    auto parse = [&](const std::string& name) {
        Json::Value root;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const std::string text = online_test::readFile(dir + "/" + name);
        std::string errors;
        EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << name << ": " << errors;
        return root;
    };
    const Json::Value config = parse("getConfig.json");
    ASSERT_TRUE(config.isObject());
    for (const char* key : {"challenge", "lottery", "slots"}) {
        ASSERT_TRUE(config[key].isInt()) << key;
        EXPECT_GT(config[key].asInt(), 0) << key;
    }
    // A missing key reads as a null value, which is not a bool, so this also requires the key to
    // be present.
    EXPECT_TRUE(config["isActIphone"].isBool());
    EXPECT_TRUE(config["isVideoLife"].isBool());

    const Json::Value lottery = parse("getLottery.json");
    ASSERT_TRUE(lottery.isArray());
    EXPECT_FALSE(lottery.empty());
    // A set lets several rows share a type while the comparison after the loop still fails for a
    // type that is missing or unexpected.
    std::set<int> types;
    for (const Json::Value& row : lottery) {
        EXPECT_TRUE(row["type"].isInt());
        types.insert(row["type"].asInt());
        // Relative dates only, so the sample never expires.
        EXPECT_EQ(row["begin"].asString().rfind("today", 0), 0u) << row["begin"].asString();
        // Stricter than begin: plain "today" or "today-1d" may start an event but may not end one.
        EXPECT_EQ(row["end"].asString().rfind("today+", 0), 0u) << row["end"].asString();
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 7, 9})) << "rows of every type";
    const Json::Value slots = parse("getSlots.json");
    ASSERT_TRUE(slots.isObject());
    EXPECT_TRUE(slots["award"].isArray());
    EXPECT_TRUE(slots["slots"].isArray());
    const Json::Value challenges = parse("public/static/challenge.json");
    ASSERT_TRUE(challenges.isArray());
    for (const Json::Value& entry : challenges) {
        // Here the limits are numbers and not date texts, and begin must be strictly below end, so
        // an entry of zero length fails.
        EXPECT_TRUE(entry["begin"].isInt64());
        EXPECT_LT(entry["begin"].asInt64(), entry["end"].asInt64());
    }
}

}  // namespace
