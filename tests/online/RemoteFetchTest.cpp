// The game as an HTTP client of the event server, against a local server that counts what
// it is asked and sends: a kept reply is revalidated and a 304 costs no download; a failing
// server sees only the bounded tries, spaced by the back-off and never in a tight loop; two
// thousand starts at the same second spread their retries over the back-off window; the
// jitter leaves the game's random sequences alone. The clock of the retries is simulated.
#include "OnlineTestSupport.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "game/bridge/HostBridge.h"
#include "game/online/ConfigManager.h"
#include "game/online/RemoteFetch.h"
#include "game/props/SharedRandom.h"
#include "support/GameProcess.h"

using online_test::LogCapture;
using online_test::TempDir;
using online_test::writeFile;

namespace {

// What the counting server saw of one request.
struct Seen {
    double at = 0;            // the simulated clock when it arrived
    std::string ifNoneMatch;  // the validator it carried
    int status = 0;
    size_t bodyBytes = 0;     // what was sent back
};

// A loopback server that answers every GET as its mode says and records each request.
class CountingServer {
public:
    // 200 with `body` and ETag `etag` (304 when the request's If-None-Match matches), or
    // `failures` answers of `failStatus` first (with Retry-After when set).
    std::string body = R"({"lottery": 3})";
    std::string etag = "\"v1\"";
    int failStatus = 0;
    int failures = 0;  // -1: fail every time
    std::string retryAfter;
    std::atomic<double>* clock = nullptr;

    CountingServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            Seen seen;
            seen.at = clock ? clock->load() : 0;
            seen.ifNoneMatch = req.get_header_value("If-None-Match");
            if (failStatus && failures != 0) {
                if (failures > 0) --failures;
                res.status = failStatus;
                if (!retryAfter.empty()) res.set_header("Retry-After", retryAfter);
                res.set_content("{\"error\": 1}", "application/json");
            } else if (!etag.empty() && seen.ifNoneMatch == etag) {
                res.status = 304;
                res.set_header("ETag", etag);
            } else {
                res.status = 200;
                if (!etag.empty()) res.set_header("ETag", etag);
                res.set_content(body, "application/json");
            }
            seen.status = res.status;
            seen.bodyBytes = res.body.size();
            seen_.push_back(seen);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CountingServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& query = "?channel=desktop") const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/r" + query;
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    void clearSeen() {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.clear();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    int port_ = 0;
};

class RemoteFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::startFreshProcess(data.path());
        engine::FileUtils::getInstance()->setWritablePath(data.path());
        fetch = RemoteFetch::getInstance();
        fetch->setPolicy(RemoteFetch::Policy{});  // the game's own policy
        fetch->setClockForTests([this] { return clock.load(); });
        server.clock = &clock;
    }
    void TearDown() override {
        engine::HttpClient::resetInstance();
        gametest::stopProcess();
    }

    // One start: the fetch of `url`, frames stepped and the simulated clock moved to each
    // retry's time until the outcome is delivered. The outcome, and how many are delivered.
    engine::HttpResponse start(const std::string& url, int* deliveries = nullptr) {
        fetch->reset();
        clock = 0;
        engine::HttpResponse outcome;
        int delivered = 0;
        fetch->fetch("r", url, "r", [&](const engine::HttpResponse& response) {
            outcome = response;
            ++delivered;
        });
        auto* director = engine::Director::getInstance();
        for (int step = 0; step < 100 && delivered == 0; ++step) {
            engine::HttpClient::getInstance()->waitUntilNoneInFlight(10000);
            director->stepFrame(false);  // delivers the reply; a failure schedules its retry
            if (delivered || fetch->waitingCount() == 0) continue;
            // Frames go on while a retry waits: nothing is sent before its time.
            const size_t before = server.seen().size();
            for (int frame = 0; frame < 3; ++frame) director->stepFrame(false);
            engine::HttpClient::getInstance()->waitUntilNoneInFlight(10000);
            EXPECT_EQ(server.seen().size(), before) << "a retry went out before its time";
            clock = fetch->nextDue();
            director->stepFrame(false);  // sends the retry
        }
        // And nothing more afterwards.
        for (int frame = 0; frame < 3; ++frame) director->stepFrame(false);
        if (deliveries) *deliveries = delivered;
        return outcome;
    }

    TempDir data;
    std::atomic<double> clock{0};
    CountingServer server;
    RemoteFetch* fetch = nullptr;
};

}  // namespace

TEST_F(RemoteFetchTest, AKeptReplyIsRevalidatedAndA304CostsNoDownload) {
    struct Step {
        const char* what;
        std::function<void()> before;  // changes to the server or the kept file
        std::string query;
        std::string validatorSent;     // "" for none
        int status;                    // as the server answered
        bool downloaded;               // the body was sent
        std::string delivered;         // the body the caller got
    };
    const std::string v1 = R"({"lottery": 3})";
    const std::string v2 = R"({"lottery": 4})";
    const Step steps[] = {
        {"first start", [] {}, "?channel=desktop", "", 200, true, v1},
        {"second start, nothing changed", [] {}, "?channel=desktop", "\"v1\"", 304, false, v1},
        {"third start, nothing changed", [] {}, "?channel=desktop", "\"v1\"", 304, false, v1},
        {"the reply changed", [&] { server.body = v2, server.etag = "\"v2\""; }, "?channel=desktop", "\"v1\"", 200, true, v2},
        {"the new one is kept", [] {}, "?channel=desktop", "\"v2\"", 304, false, v2},
        {"another URL is another reply", [] {}, "?channel=oppo", "", 200, true, v2},
        {"a damaged kept file",
         [&] { engine::FileUtils::getInstance()->writeFileAtomically(RemoteFetch::keptName("r"), std::string("junk")); },
         "?channel=desktop", "", 200, true, v2},
        {"a body that is no JSON is delivered but not kept", [&] { server.body = "<html>", server.etag = "\"v3\""; },
         "?channel=desktop", "\"v2\"", 200, true, "<html>"},
        {"so the last good one is asked for again", [] {}, "?channel=desktop", "\"v2\"", 200, true, "<html>"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        server.clearSeen();
        int deliveries = 0;
        const engine::HttpResponse outcome = start(server.url(step.query), &deliveries);
        EXPECT_EQ(deliveries, 1);
        const std::vector<Seen> seen = server.seen();
        ASSERT_EQ(seen.size(), 1u) << "one request a start";
        EXPECT_EQ(seen[0].ifNoneMatch, step.validatorSent);
        EXPECT_EQ(seen[0].status, step.status);
        EXPECT_EQ(seen[0].bodyBytes > 0, step.downloaded);
        EXPECT_TRUE(outcome.succeed);
        EXPECT_EQ(outcome.body, step.delivered);
        EXPECT_EQ(outcome.header("x-glimzo-from-cache") == "304", step.status == 304);
    }
}

TEST_F(RemoteFetchTest, AFailingServerSeesOnlyTheBoundedTriesSpacedByTheBackOff) {
    struct Case {
        int status;
        int failures;            // -1 every time
        std::string retryAfter;  // header of the failures
        size_t requests;         // what the server sees in one start
        bool succeeds;
    };
    const Case cases[] = {
        {503, -1, "", 4, false},  // the first try and three retries, then the failure
        {500, -1, "", 4, false},
        {408, -1, "", 4, false},
        {429, -1, "20", 4, false},  // spaced at least as the server asks
        {404, -1, "", 1, false},    // asking again would not find it
        {403, -1, "", 1, false},
        {503, 2, "", 3, true},      // mended by the third try
    };
    const RemoteFetch::Policy policy;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " x " + std::to_string(c.failures));
        server.failStatus = c.status;
        server.failures = c.failures;
        server.retryAfter = c.retryAfter;
        server.clearSeen();
        int deliveries = 0;
        const engine::HttpResponse outcome = start(server.url(), &deliveries);
        EXPECT_EQ(deliveries, 1) << "one outcome for the caller";
        EXPECT_EQ(outcome.succeed, c.succeeds);
        if (!c.succeeds) {
            EXPECT_EQ(outcome.responseCode, c.status);
        }
        const std::vector<Seen> seen = server.seen();
        ASSERT_EQ(seen.size(), c.requests);
        for (size_t i = 1; i < seen.size(); ++i) {
            const double gap = seen[i].at - seen[i - 1].at;
            const double step = std::min(policy.maxDelay, policy.firstDelay * (1 << (i - 1)));
            if (c.retryAfter.empty()) {
                EXPECT_GE(gap, step / 2) << "retry " << i;
                EXPECT_LE(gap, step) << "retry " << i;
            } else {
                EXPECT_GE(gap, std::atof(c.retryAfter.c_str())) << "retry " << i;
                EXPECT_LE(gap, policy.maxDelay) << "retry " << i;
            }
        }
    }
    server.failStatus = 0;
}

// The game's configuration request goes through the same path: a server that fails twice is
// asked a third time and the reply is applied.
TEST_F(RemoteFetchTest, TheConfigurationRequestIsTriedAgainAfterAFailure) {
    server.failStatus = 503;
    server.failures = 2;
    server.body = R"({"lottery": 5})";
    LogCapture log;
    ConfigManager* config = ConfigManager::getInstance();
    config->reload();
    config->serverAddress = server.base();
    HostBridge::setChannelId("desktop");
    clock = 0;
    config->getConfig();
    auto* director = engine::Director::getInstance();
    for (int step = 0; step < 10 && !config->configArrived; ++step) {
        engine::HttpClient::getInstance()->waitUntilNoneInFlight(10000);
        director->stepFrame(false);
        if (fetch->waitingCount() > 0) {
            clock = fetch->nextDue();
            director->stepFrame(false);
        }
    }
    EXPECT_TRUE(config->configArrived);
    EXPECT_EQ(config->lotteryVersion, 5);
    EXPECT_EQ(server.seen().size(), 3u);
    EXPECT_TRUE(log.contains("getConfig: try 1 failed (HTTP status 503), next in"));
}

TEST_F(RemoteFetchTest, TwoThousandStartsAtTheSameSecondSpreadTheirRetriesOverTheBackOffWindow) {
    server.failStatus = 503;
    server.failures = -1;
    const RemoteFetch::Policy policy;
    constexpr int kStarts = 2000;
    std::vector<std::vector<double>> retries(static_cast<size_t>(policy.maxAttempts - 1));
    for (int i = 0; i < kStarts; ++i) {
        // Each start of the game is a new process, seeded as the game seeds one.
        fetch->seedJitter(RemoteFetch::startSeed());
        server.clearSeen();
        start(server.url());
        const std::vector<Seen> seen = server.seen();
        ASSERT_EQ(seen.size(), static_cast<size_t>(policy.maxAttempts)) << "start " << i;
        for (size_t r = 1; r < seen.size(); ++r) retries[r - 1].push_back(seen[r].at - seen[r - 1].at);
    }
    for (size_t r = 0; r < retries.size(); ++r) {
        SCOPED_TRACE("retry " + std::to_string(r + 1));
        const double step = std::min(policy.maxDelay, policy.firstDelay * (1 << r));
        const double low = step / 2, high = step;
        // Ten equal slices of the window [step/2, step]: each holds about a tenth of the
        // starts (200; a slice below 100 or above 300 would be many deviations off).
        int slices[10] = {0};
        for (const double gap : retries[r]) {
            ASSERT_GE(gap, low);
            ASSERT_LE(gap, high);
            ++slices[std::min(9, static_cast<int>((gap - low) / (high - low) * 10))];
        }
        for (int s = 0; s < 10; ++s) {
            EXPECT_GT(slices[s], kStarts / 20) << "slice " << s;
            EXPECT_LT(slices[s], kStarts * 3 / 20) << "slice " << s;
        }
    }
    server.failStatus = 0;
}

TEST_F(RemoteFetchTest, RetriesLeaveTheGamesRandomSequencesAlone) {
    auto draws = [] {
        std::vector<long> out;
        for (int i = 0; i < 5; ++i) out.push_back(std::rand());
        for (int i = 0; i < 5; ++i) out.push_back(static_cast<long>(SharedRandom::generator()()));
        return out;
    };
    std::srand(5);
    SharedRandom::resetForTests();
    const std::vector<long> quiet = draws();

    server.failStatus = 503;
    server.failures = -1;
    std::srand(5);
    SharedRandom::resetForTests();
    start(server.url());
    ASSERT_EQ(server.seen().size(), 4u);
    EXPECT_EQ(draws(), quiet);
    server.failStatus = 0;
}

// A start does not wait for the network: the switches of the last reply kept for the same
// URL hold from the request on, while this start's reply is still to come or never comes.
TEST_F(RemoteFetchTest, AStartPlaysWithTheLastRepliesSwitchesBeforeTheNetworkAnswers) {
    server.body = R"({"actType": 1, "isVideoLife": true, "luckyDrawInterval": 3, "lottery": 4})";
    ConfigManager* config = ConfigManager::getInstance();
    auto startGame = [&](const std::string& channel) {
        config->reload();  // a new start: the switches are back to their defaults
        config->serverAddress = server.base();
        HostBridge::setChannelId(channel);
        clock = 0;
        config->getConfig();
    };
    auto settle = [&] {
        for (int step = 0; step < 10; ++step) {
            engine::HttpClient::getInstance()->waitUntilNoneInFlight(10000);
            engine::Director::getInstance()->stepFrame(false);
            if (fetch->waitingCount() == 0) break;
            clock = fetch->nextDue();
            engine::Director::getInstance()->stepFrame(false);
        }
    };
    startGame("desktop");
    EXPECT_EQ(config->actType, 2) << "nothing kept on a first start";
    settle();
    ASSERT_TRUE(config->configArrived);

    struct Case {
        const char* what;
        std::string channel;
        bool kept;  // the last reply's switches apply at once
    };
    const Case cases[] = {{"same URL", "desktop", true}, {"another channel", "oppo", false}};
    server.failStatus = 503;
    server.failures = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startGame(c.channel);
        // Before any frame, before any answer:
        EXPECT_EQ(config->actType, c.kept ? 1 : 2);
        EXPECT_EQ(config->isVideoLife, c.kept);
        EXPECT_EQ(config->luckyDrawInterval, c.kept ? 3 : 0);
        EXPECT_FALSE(config->configArrived) << "new data is announced only by this start's reply";
        EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::lottery], 0);
        settle();  // the server fails every try
        EXPECT_EQ(config->actType, c.kept ? 1 : 2);
        EXPECT_FALSE(config->configArrived);
    }
    server.failStatus = 0;
}
