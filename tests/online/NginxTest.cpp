// nginx serving a published tree with the project's configuration (dist/nginx/): the same
// replies as the event server for the same day, request by request; validators, caching
// headers and compression; a self-played run against nginx is the run against the event
// server, trace byte for byte; the game's second start revalidates and downloads nothing.
// Skipped only where no nginx program is found.
#include "NginxSupport.h"

#include <httplib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "event-server/EventServer.h"
#include "game/bridge/HostBridge.h"
#include "game/online/ConfigManager.h"
#include "game/online/RemoteFetch.h"
#include "support/GameProcess.h"

using eventserver::Day;
using eventserver::EventServer;
using online_test::LogCapture;
using online_test::NginxProcess;
using online_test::Process;
using online_test::readFile;
using online_test::TempDir;
using online_test::writeFile;

namespace fs = std::filesystem;

namespace {

const char kSkip[] = "nginx not found (scripts/bootstrap installs Debian's nginx-light)";

// The event server over `dir`, answering for `day`.
class DayServer {
public:
    DayServer(const std::string& dir, const Day& day)
        : process_({GLIMZO_EVENT_SERVER, "--dir", dir, "--port", "0", "--day", dayText(day)}) {
        const std::string marker = "listening on http://127.0.0.1:";
        if (!process_.waitForOutput(marker)) return;
        const std::string out = process_.output();
        port_ = std::atoi(out.c_str() + out.find(marker) + marker.size());
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string output() const { return process_.output(); }
    static std::string dayText(const Day& day) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
        return text;
    }

private:
    Process process_;
    int port_ = 0;
};

std::unique_ptr<httplib::Client> clientFor(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_connection_timeout(5, 0);
    client->set_read_timeout(5, 0);
    return client;
}

// An authoring folder with a per-channel file, relative dates, a static file and one large
// enough to be compressed.
void writeEvents(const TempDir& dir) {
    writeFile(dir / "getConfig.json", R"({"lottery": 1, "slots": 1, "challenge": 1})");
    writeFile(dir / "getConfig.oppo.json", R"({"lottery": 2})");
    std::string rows = "[";
    for (int i = 0; i < 40; ++i) {
        if (i) rows += ",\n";
        rows += R"({"type": 1, "level": )" + std::to_string(i) + R"(, "award": 5, "begin": "today-1d", "end": "today+30d"})";
    }
    writeFile(dir / "getLottery.json", rows + "]");
    writeFile(dir / "getSlots.json", R"({"slots": [], "award": []})");
    writeFile(dir / "public/static/challenge.json", R"([{"level": 1, "stage": 3, "award": 30, "begin": "today", "end": "today+7d"}])");
}

class NginxTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeEvents(events);
        eventserver::PublishReport report;
        ASSERT_TRUE(EventServer::publish(events.path(), published(), kDay, report))
            << ::testing::PrintToString(report.problems);
    }
    std::string published() const { return scratch / "published"; }

    const Day kDay{2026, 12, 23};
    TempDir events;
    TempDir scratch;
};

}  // namespace

TEST_F(NginxTest, ThePublishedTreeAnswersEveryRequestAsTheEventServerDoes) {
    NginxProcess nginx(published());
    if (!nginx.found()) GTEST_SKIP() << kSkip;
    ASSERT_GT(nginx.port(), 0) << "nginx did not start: " << nginx.errorLog();
    DayServer server(events.path(), kDay);
    ASSERT_GT(server.port(), 0) << server.output();
    auto toNginx = clientFor(nginx.port());
    auto toServer = clientFor(server.port());

    const char* const targets[] = {
        "/getConfig?game_id=default&channel=desktop&version=1.0&serviceProvider=China",
        "/getConfig?channel=oppo",
        "/getConfig?channel=..%2Fsecret",
        "/getConfig?channel=oppo.json%00",
        "/getConfig",
        "/getLottery?game_id=default&channel=desktop&dataVersion=1.0",
        "/getSlots?channel=desktop&game_id=default&dataVersion=1.0",
        "/public/static/challenge.json",
        "/public/static/missing.json",
        "/getConfig.json",
        "/getConfig.oppo.json",
        "/getNothing",
        "/",
        "/public/static/../getConfig.json",
        "/public/static/%2e%2e/getConfig.json",
    };
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        auto a = toNginx->Get(target);
        auto b = toServer->Get(target);
        ASSERT_TRUE(a && b);
        // Refusals may differ in their code (nginx resolves ".." before it looks), never in
        // whether there is an answer.
        EXPECT_EQ(a->status == 200, b->status == 200) << a->status << " against " << b->status;
        if (a->status == 200 && b->status == 200) {
            EXPECT_EQ(a->body, b->body);
            EXPECT_EQ(a->get_header_value("Content-Type"), "application/json; charset=utf-8");
        }
    }
    auto posted = toNginx->Post("/getConfig", "{}", "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
}

TEST_F(NginxTest, RepliesCarryValidatorsCacheControlAndAreCompressedForClientsThatAsk) {
    NginxProcess nginx(published());
    if (!nginx.found()) GTEST_SKIP() << kSkip;
    ASSERT_GT(nginx.port(), 0) << "nginx did not start: " << nginx.errorLog();
    auto client = clientFor(nginx.port());

    struct Case {
        const char* target;
        bool gzip;  // asked for compression
    };
    const Case cases[] = {
        {"/getConfig?channel=desktop", false},
        {"/getLottery?channel=desktop", false},
        {"/getLottery?channel=desktop", true},
        {"/public/static/challenge.json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.gzip ? " gzip" : ""));
        httplib::Headers ask;
        if (c.gzip) ask.emplace("Accept-Encoding", "gzip");
        auto first = client->Get(c.target, ask);
        ASSERT_TRUE(first);
        ASSERT_EQ(first->status, 200);
        const std::string etag = first->get_header_value("ETag");
        EXPECT_FALSE(etag.empty());
        EXPECT_FALSE(first->get_header_value("Last-Modified").empty());
        EXPECT_EQ(first->get_header_value("Cache-Control"), "public, max-age=300, stale-if-error=86400");
        // The lottery rows are large enough to be worth compressing, the rest are not.
        const bool large = std::string(c.target).find("getLottery") != std::string::npos;
        EXPECT_EQ(first->get_header_value("Content-Encoding"), c.gzip && large ? "gzip" : "");
        if (c.gzip && large) {
            EXPECT_EQ(etag.rfind("W/", 0), 0u) << "a compressed reply has a weak validator: " << etag;
        }
        // The body as the client reads it is the published file, compressed or not.
        const std::string file = std::string(c.target).rfind("/public/", 0) == 0
                                     ? published() + c.target
                                     : published() + std::string(c.target).substr(0, std::string(c.target).find('?')) + ".json";
        EXPECT_EQ(first->body, readFile(file));

        httplib::Headers again = ask;
        again.emplace("If-None-Match", etag);
        auto second = client->Get(c.target, again);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->status, 304);
        EXPECT_TRUE(second->body.empty());
        httplib::Headers since = ask;
        since.emplace("If-Modified-Since", first->get_header_value("Last-Modified"));
        auto third = client->Get(c.target, since);
        ASSERT_TRUE(third);
        EXPECT_EQ(third->status, 304);
    }
    // A republish that changes nothing keeps the validators; a changed file gets new ones.
    auto before = client->Get("/getSlots");
    ASSERT_TRUE(before);
    eventserver::PublishReport report;
    ASSERT_TRUE(EventServer::publish(events.path(), published(), kDay, report));
    online_test::openToNobody(published(), false);
    auto same = client->Get("/getSlots");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->get_header_value("ETag"), before->get_header_value("ETag"));
    writeFile(events / "getSlots.json", R"({"slots": [], "award": [], "more": 1})");
    ASSERT_TRUE(EventServer::publish(events.path(), published(), kDay, report));
    online_test::openToNobody(published(), false);
    httplib::Headers revalidate{{"If-None-Match", before->get_header_value("ETag")}};
    auto changed = client->Get("/getSlots", revalidate);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_NE(changed->get_header_value("ETag"), before->get_header_value("ETag"));
    EXPECT_EQ(changed->body, R"({"slots": [], "award": [], "more": 1})");
}

// The sample events published for the game clock's day, served once by nginx and once by the
// event server answering for that day: the built-in player's trace is the same.
TEST(NginxSelfPlay, ARunAgainstNginxIsTheRunAgainstTheEventServerByteForByte) {
    const std::string samples = std::string(GLIMZO_SOURCE_DIR) + "/tools/sample-events";
    const long long clock = 1798000000;
    const Day day = EventServer::localDay(static_cast<std::time_t>(clock));
    TempDir scratch;
    const std::string published = scratch / "published";
    eventserver::PublishReport report;
    ASSERT_TRUE(EventServer::publish(samples, published, day, report)) << ::testing::PrintToString(report.problems);
    NginxProcess nginx(published);
    if (!nginx.found()) GTEST_SKIP() << kSkip;
    ASSERT_GT(nginx.port(), 0) << "nginx did not start: " << nginx.errorLog();
    DayServer server(samples, day);
    ASSERT_GT(server.port(), 0) << server.output();

    auto play = [&](const std::string& name, const std::string& base) {
        const fs::path assets = scratch / ("assets-" + name);
        fs::create_directories(assets);
        for (const auto& entry : fs::directory_iterator(GLIMZO_TEST_ASSETS)) {
            if (entry.path().filename() == "server") continue;
            fs::create_symlink(entry.path(), assets / entry.path().filename());
        }
        writeFile((assets / "server").string(), base);
        const std::string trace = scratch / (name + ".jsonl");
        // Each frame waits for the requests in flight, so when a reply arrives does not
        // depend on the machine's load.
        const std::string cmd = "SDL_AUDIODRIVER=dummy " GLIMZO_TEST_EMULATOR "'" + std::string(GLIMZO_BINARY_DIR) +
                                "/glimzo' --headless --autoplay --await-network --seed 11 --clock " +
                                std::to_string(clock) + " --frames 40000 --assets '" + assets.string() +
                                "' --data-dir '" + (scratch / ("data-" + name)) + "' --trace '" + trace + "' >'" +
                                (scratch / (name + ".log")) + "' 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(scratch / (name + ".log"));
        return readFile(trace);
    };
    const std::string viaServer = play("server", server.base());
    const std::string viaNginx = play("nginx", nginx.base());
    ASSERT_FALSE(viaServer.empty());
    EXPECT_TRUE(viaServer == viaNginx) << "the traces differ";
    // The run used what the server sent: the online challenge, the slot machine and the cards.
    for (const char* event : {R"("event":"challenge")", R"("event":"slot")", R"("event":"card")"}) {
        EXPECT_NE(viaNginx.find(event), std::string::npos) << event;
    }
    // nginx saw each request of the run, every one answered with a file.
    const std::string log = nginx.accessLog();
    for (const char* request : {"GET /getConfig?", "GET /getLottery?", "GET /getSlots?", "GET /public/static/challenge.json"}) {
        std::istringstream lines(log);
        int seen = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find(request) == std::string::npos) continue;
            ++seen;
            EXPECT_EQ(line.rfind("200 ", 0), 0u) << line;
        }
        EXPECT_EQ(seen, 1) << request << "\n" << log;
    }
}

namespace {

// Steps frames until `done` holds; false when ~20 s of frames pass first.
bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 4000 && !done(); ++i) {
        engine::Director::getInstance()->stepFrame(false);
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace

// Two starts of the game on one data directory against nginx: the second asks with the kept
// validator, nginx answers 304 without a body, and the configuration is applied as before.
TEST_F(NginxTest, TheGamesSecondStartRevalidatesAndDownloadsNothing) {
    NginxProcess nginx(published());
    if (!nginx.found()) GTEST_SKIP() << kSkip;
    ASSERT_GT(nginx.port(), 0) << "nginx did not start: " << nginx.errorLog();
    TempDir data;
    TempDir assets;
    gametest::startFreshProcess(data.path());
    engine::FileUtils::getInstance()->setAssetRoot(assets.path());
    engine::FileUtils::getInstance()->setWritablePath(data.path());
    writeFile(assets / "server", nginx.base());
    HostBridge::setChannelId("oppo");
    HostBridge::setClientVersion("1.0");
    ConfigManager* config = ConfigManager::getInstance();
    LogCapture log;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        config->reload();
        log.clear();
        config->getConfig();
        ASSERT_TRUE(pumpUntil([&] { return log.contains("config == ") || log.contains("FAILD"); }));
        EXPECT_EQ(config->lotteryVersion, 2) << "the channel's own reply";
        EXPECT_EQ(log.contains("not modified, the kept reply stays"), start == 1);
    }
    engine::HttpClient::resetInstance();
    gametest::stopProcess();
    std::istringstream lines(nginx.accessLog());
    std::vector<std::string> configLines;
    for (std::string line; std::getline(lines, line);)
        if (line.find("GET /getConfig?") != std::string::npos) configLines.push_back(line);
    ASSERT_EQ(configLines.size(), 2u) << nginx.accessLog();
    EXPECT_EQ(configLines[0].rfind("200 ", 0), 0u) << configLines[0];
    EXPECT_NE(configLines[0].find("inm=\"-\""), std::string::npos) << "a first start has no validator";
    EXPECT_EQ(configLines[1].rfind("304 0 ", 0), 0u) << configLines[1];
    EXPECT_EQ(configLines[1].find("inm=\"-\""), std::string::npos) << "the second start sends its validator";
}
