// A reply of millions of empty rows, just under the body cap, to each request that downloads a
// list: the game goes on stepping frames while it is fetched and read, the parse runs on an
// HTTP worker and never on the game thread, the reply is refused at its row limit before a
// tree of it is built, and the process's peak memory stays within a few times the body.
#include "OnlineTestSupport.h"

#include <httplib.h>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/base/Director.h"
#include "engine/platform/HttpClient.h"
#include "game/bridge/HostBridge.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"
#include "game/online/RemoteFetch.h"
#include "game/online/Solts.h"
#include "support/GameProcess.h"

using online_test::LogCapture;
using online_test::TempDir;

namespace {

// "[{},{},...]" of exactly `bytes` bytes (an odd count: "[" "{}" ("," "{}")* "]").
std::string emptyRows(size_t bytes) {
    std::string body = "[{}";
    body.reserve(bytes);
    while (body.size() + 4 <= bytes) body += ",{}";
    body += "]";
    return body;
}

// An array of `n` empty objects.
std::string rowsOf(int n) {
    std::string body = "[";
    for (int i = 0; i < n; ++i) body += i ? ",{}" : "{}";
    return body + "]";
}

// Kilobytes of a line ("VmHWM:", "VmRSS:") of /proc/self/status, -1 when not there.
long statusKb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, name.size(), name) == 0) return std::atol(line.c_str() + name.size());
    }
    return -1;
}

// Makes the kernel's peak-resident count start again from the present size.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// A loopback server answering every GET with one body, streamed from the test's own copy.
class BigReplyServer {
public:
    explicit BigReplyServer(std::shared_ptr<const std::string> body) : body_(std::move(body)) {
        server_.Get(R"(/.*)", [this](const httplib::Request&, httplib::Response& res) {
            std::shared_ptr<const std::string> reply = body_;
            res.set_content_provider(reply->size(), "application/json",
                                     [reply](size_t offset, size_t length, httplib::DataSink& sink) {
                                         sink.write(reply->data() + offset, std::min<size_t>(length, 65536));
                                         return true;
                                     });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BigReplyServer() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    std::shared_ptr<const std::string> body_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

class ReplyParseOffThreadTest : public ::testing::Test {
protected:
    void SetUp() override { gametest::startFreshProcess(data.path()); }
    void TearDown() override {
        RemoteFetch::getInstance()->setParseObserverForTests(nullptr);
        engine::HttpClient::resetInstance();
        gametest::stopProcess();
    }
    TempDir data;
    LogCapture log;
};

}  // namespace

TEST_F(ReplyParseOffThreadTest, AHugeReplyIsReadOnAWorkerRefusedAtItsRowLimitAndNeverHoldsTheGame) {
    // One byte under the cap, as the hostile server sent it.
    auto body = std::make_shared<const std::string>(emptyRows(8388001));
    ASSERT_EQ(body->size(), 8388001u);
    ASSERT_LT(body->size(), engine::HttpClient::kDefaultMaxBodyBytes);
    BigReplyServer server(body);

    struct Case {
        const char* name;
        const char* tag;
        std::function<void()> send;
        const char* refused;  // the one log line of the refusal
    };
    const Case cases[] = {
        {"configuration", "getConfig", [] { ConfigManager::getInstance()->getConfig(); }, "getConfig Failed!!!"},
        {"lottery", "getLottery",
         [] {
             ConfigManager::_checkStatus[ConfigManager::lottery] = 1;
             Lottery::getInstance()->check();
         },
         "READ json!!! Error (more than 1000 rows"},
        {"slots", "getSlots",
         [] {
             ConfigManager::_checkStatus[ConfigManager::slots] = 1;
             Solts::getInstance()->check();
         },
         "solts parse error (more than 1000 rows)"},
        {"challenges", "challenge",
         [] {
             ConfigManager::_checkStatus[ConfigManager::challenge] = 1;
             Challenge::GetInstance()->check();
         },
         "challenge list refused (more than 1000 rows"},
    };
    const std::thread::id gameThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigManager::getInstance()->serverAddress = server.base();
        std::mutex mutex;
        std::set<std::thread::id> parsedOn;
        RemoteFetch::getInstance()->setParseObserverForTests([&](const std::string& tag) {
            if (tag != c.tag) return;
            std::lock_guard<std::mutex> lock(mutex);
            parsedOn.insert(std::this_thread::get_id());
        });
        log.clear();
        ASSERT_TRUE(resetPeak()) << "the kernel's peak count cannot be reset here";
        const long before = statusKb("VmRSS:");
        ASSERT_GT(before, 0);

        c.send();
        int frames = 0;
        for (; frames < 20000 && log.count({c.refused}) == 0; ++frames) {
            engine::Director::getInstance()->stepFrame(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(log.count({c.refused}), 1) << "the reply was not refused at its limit";
        const long peak = statusKb("VmHWM:");

        // The game thread went on stepping while the body was fetched and read elsewhere.
        EXPECT_GT(frames, 0);
        {
            std::lock_guard<std::mutex> lock(mutex);
            ASSERT_EQ(parsedOn.size(), 1u) << "the body was parsed once";
            EXPECT_NE(*parsedOn.begin(), gameThread) << "the game thread ran the parse";
        }
        // The body arrives once (with its buffer's growth) and no tree of its rows is built:
        // the peak stays within a few times the body, where a tree of two million rows
        // takes hundreds of megabytes.
        const long bodyKb = static_cast<long>(body->size() / 1024);
        EXPECT_LT(peak - before, 3 * bodyKb + 8 * 1024) << "peak " << peak << " kB from " << before << " kB";
        // Nothing of it was kept or used.
        EXPECT_NE(ConfigManager::_checkStatus[ConfigManager::lottery], 3);
        EXPECT_NE(ConfigManager::_checkStatus[ConfigManager::slots], 3);
        EXPECT_NE(ConfigManager::_checkStatus[ConfigManager::challenge], 3);
        RemoteFetch::Kept kept;
        EXPECT_FALSE(RemoteFetch::getInstance()->kept(c.tag, kept));
    }
}

TEST_F(ReplyParseOffThreadTest, TheBoundsStopAtTheFirstRowPastTheLimitWhateverFollows) {
    struct Case {
        const char* name;
        std::string body;
        ConfigManager::Bounds expected;
        const char* why;
    };
    std::string rows1000 = "[";
    for (int i = 0; i < 1000; ++i) rows1000 += i ? ",{\"a\":1}" : "{\"a\":1}";
    const std::string nested = "[" + std::string(40, '[') + "1" + std::string(40, ']') + "]";
    std::string wide = "[";
    for (int i = 0; i < 40; ++i) wide += (i ? "," : "") + rowsOf(900);
    const Case cases[] = {
        {"1000 rows", rows1000 + "]", ConfigManager::Bounds::within, ""},
        {"1001 rows", rows1000 + ",{}]", ConfigManager::Bounds::over, "more than 1000 rows"},
        // Stopped at the row past the limit: the broken tail is never reached.
        {"1001 rows, then garbage", rows1000 + ",{}, !!", ConfigManager::Bounds::over, "more than 1000 rows"},
        {"rows in a member", "{\"slots\":" + rowsOf(1001) + "}", ConfigManager::Bounds::over, "more than 1000 rows"},
        {"many short lists", wide + "]", ConfigManager::Bounds::over, "more than 32768 values"},
        {"deep but small", nested, ConfigManager::Bounds::within, ""},
        {"broken early", "[{},{,{}]", ConfigManager::Bounds::syntax, "not JSON at byte"},
        {"comments and a trailing comma, as the tree parser takes them", "[{} /* x */, {},]",
         ConfigManager::Bounds::within, ""},
        {"a byte-order mark", "\xEF\xBB\xBF{\"a\": 1}", ConfigManager::Bounds::within, ""},
        {"bytes after the document", "{} {}", ConfigManager::Bounds::syntax, "not JSON at byte"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(ConfigManager::checkBounds(c.body, 1000, why), c.expected) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    }
}
