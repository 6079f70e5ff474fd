// The HTTP client against a real server on loopback: status codes, refused connections,
// timeouts, large and oversized bodies, redirects, many requests at once and side by side;
// every callback runs on the main thread, and replies for an owner that has gone are dropped.
#include "PlatformTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/platform/HttpClient.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// The content depends only on the size, so server and test can build it separately and compare.
// The letters repeat every 26 bytes, and i / 4096 shifts them by one more in each block: byte 0 is
// 'a', byte 1 is 'f' and byte 4096 is 't'.
std::string bigBody(size_t size) {
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (i * 31 + i / 4096) % 26);
    return body;
}

// A port on loopback with nothing listening (bound once, then released).
int unusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The socket was bound but never listened, so once it is closed a connection to the port is
    // refused at once instead of hanging.
    close(fd);
    return ntohs(addr.sin_port);
}

// Runs a server in its own thread for each test, while the test body acts as the main thread.
// Handlers run on the server's threads, so what they share with the test is atomic or guarded by
// gateMutex_.
class HttpClientTest : public ::testing::Test {
protected:
    // Six MiB, well above the 1 MiB limit that the oversized case sets.
    static constexpr size_t kBig = 6u * 1024u * 1024u;

    void SetUp() override {
        // Starts each test with a new client, so no replies or pending requests carry over from an
        // earlier one.
        HttpClient::resetInstance();
        // Besides answering, this opens the gate: okServed_ is set under the mutex that /gate
        // waits with, so the wake-up cannot slip in between its check and its wait.
        server_.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
            std::lock_guard<std::mutex> lock(gateMutex_);
            okServed_ = true;
            gateOpened_.notify_all();
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        // The delay is five times the 200 ms limit of the timeout test, so that request runs out
        // of time long before the answer.
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            res.set_content("late", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(bigBody(kBig), "application/octet-stream");
        });
        // Counts requests as they reach the server, which lets a test wait for that without
        // running the client's dispatch. The number is sent back so each reply can be matched to
        // its request.
        server_.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++echoes_;
            res.set_content("reply " + req.get_param_value("n"), "text/plain");
        });
        // Answers only once /ok has been served, or says it waited in vain (after 10 s).
        server_.Get("/gate", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(gateMutex_);
            // The wait releases the mutex, so /ok can take it meanwhile. The predicate covers
            // spurious wake-ups and the case where /ok was served first, when this returns at
            // once.
            const bool opened = gateOpened_.wait_for(lock, std::chrono::seconds(10), [this] { return okServed_; });
            res.set_content(opened ? "opened" : "waited in vain", "text/plain");
        });
        server_.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        server_.Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Get("/target", [this](const httplib::Request&, httplib::Response& res) {
            ++targetHits_;
            res.set_content("reached", "text/plain");
        });
        // The same server under another host name, and a port where nothing listens.
        server_.Get("/otherhost", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(port_) + "/target");
        });
        server_.Get("/otherport", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.1:" + std::to_string(unusedPort()) + "/target");
        });
        server_.Get("/otherscheme", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("https://127.0.0.1:" + std::to_string(port_) + "/target");
        });
        // /chain/n redirects n times, with an absolute URL of the same origin at the end.
        server_.Get(R"(/chain/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            // The pattern admits digits only, so stoi has a number to parse. /chain/3 goes to
            // /chain/2, /chain/1 and then /target, which makes three redirects.
            const int n = std::stoi(req.matches[1]);
            res.set_redirect(n <= 1 ? "http://127.0.0.1:" + std::to_string(port_) + "/target"
                                    : "/chain/" + std::to_string(n - 1));
        });
        // Binding is done here and not in the thread, so the port is known before url() or a
        // handler uses it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // A failed assertion in SetUp skips the test body but not TearDown, which therefore has to
        // cope with a thread that was never started.
        ASSERT_GT(port_, 0) << "cannot bind a loopback port";
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    void TearDown() override {
        // The client goes first, so its workers are finished before the server stops. stop() then
        // makes the listening thread return; destroying a std::thread that was not joined would
        // end the process.
        HttpClient::resetInstance();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Steps the main loop until `done` holds, for at most ~20 s of polling.
    template <class Pred>
    bool pumpUntil(Pred done, bool throughDirector = false) {
        // Each round delivers finished replies, either directly or through a Director frame, and
        // sleeps 5 ms only if the condition still fails. 4000 rounds of 5 ms make the 20 s.
        for (int i = 0; i < 4000 && !done(); ++i) {
            if (throughDirector) engine::Director::getInstance()->stepFrame(false);
            else HttpClient::getInstance()->dispatchCompleted();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Evaluated once more, so a reply delivered in the very last round still counts.
        return done();
    }

    // Sends one request and returns its response, delivered on this thread.
    HttpResponse fetch(HttpRequest request) {
        std::optional<HttpResponse> got;
        std::thread::id where;
        // The callback writes to locals by reference. That works because replies are delivered
        // only while pumpUntil runs below, when those locals still exist.
        HttpClient::getInstance()->send(std::move(request), [&](const HttpResponse& r) {
            got = r;
            where = std::this_thread::get_id();
        });
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); })) << "no reply arrived";
        EXPECT_EQ(where, std::this_thread::get_id()) << "callbacks run on the main thread";
        // With no reply the caller gets a default response, so its own checks fail in the ordinary
        // way instead of reading an empty optional.
        return got.value_or(HttpResponse{});
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> echoes_{0};
    std::atomic<int> targetHits_{0};
    std::mutex gateMutex_;
    std::condition_variable gateOpened_;
    // Guarded by gateMutex_. It stays true once set, so later /gate requests in the same test pass
    // straight through.
    bool okServed_ = false;
};

TEST_F(HttpClientTest, StatusCodesRedirectsAndConnectionFailures) {
    struct Case {
        std::string url;
        bool succeed;
        long code;
        std::string body;
        bool hasError;
    };
    // A code of 0 means no HTTP response was received at all. A redirect that is not followed
    // keeps its own 302 status, counts as a failure and gives an empty body, whereas 404 and 500
    // keep the server's text.
    const Case cases[] = {
        {url("/ok"), true, 200, "hello", false},
        {url("/missing"), false, 404, "nope", true},
        {url("/error"), false, 500, "broken", true},
        {url("/hop"), true, 200, "hello", false},
        {url("/loop"), false, 302, "", true},  // more than three redirects
        {"http://127.0.0.1:" + std::to_string(unusedPort()) + "/ok", false, 0, "", true},
        {"file:///etc/hostname", false, 0, "", true},  // only http and https
        {url("/tofile"), false, 302, "", true},         // also after a redirect
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request;
        request.url = c.url;
        // The tag must come back unchanged even from failed requests, since a caller may use it to
        // tell replies apart.
        request.tag = "tag:" + c.url;
        HttpResponse r = fetch(request);
        EXPECT_EQ(r.succeed, c.succeed);
        EXPECT_EQ(r.responseCode, c.code);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.tag, request.tag);
        EXPECT_EQ(!r.errorBuffer.empty(), c.hasError) << "error text: " << r.errorBuffer;
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToTheSameOriginAndAtMostThree) {
    struct Case {
        const char* path;
        bool followed;
        const char* refusal;  // a part of the log line of a refused redirect
    };
    // /chain/3 is exactly at the limit. In /chain/4 the fourth redirect is the one to /target, so
    // stopping there leaves the hit counter at 0.
    const Case cases[] = {
        {"/chain/3", true, nullptr},
        {"/chain/4", false, "more than 3 redirects"},
        {"/otherhost", false, "another scheme, host or port"},
        {"/otherport", false, "another scheme, host or port"},
        {"/otherscheme", false, "another scheme, host or port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testsupport::LogCapture log;
        // The server and its counter live as long as the test, so each case has to start counting
        // from zero.
        targetHits_ = 0;
        HttpRequest request;
        request.url = url(c.path);
        HttpResponse r = fetch(request);
        EXPECT_EQ(r.succeed, c.followed) << r.errorBuffer;
        EXPECT_EQ(targetHits_.load(), c.followed ? 1 : 0) << "a refused redirect never reaches its target";
        // Only refused cases carry a refusal text. It is null for the followed one, so it may be
        // used in the else branch only.
        if (c.followed) {
            EXPECT_EQ(r.body, "reached");
        } else {
            EXPECT_EQ(r.body, "");
            EXPECT_EQ(r.responseCode, 302);
            EXPECT_EQ(log.count({"refused a redirect", c.refusal}), 1);
        }
    }
}

TEST_F(HttpClientTest, TotalTimeoutEndsASlowRequest) {
    HttpRequest request;
    request.url = url("/slow");
    // The limit covers the whole exchange: the connection succeeds quickly here, and it is the
    // wait for the answer that exceeds it.
    request.timeoutMs = 200;
    HttpResponse r = fetch(request);
    EXPECT_FALSE(r.succeed);
    EXPECT_NE(r.errorBuffer.find("timed out"), std::string::npos) << "got: " << r.errorBuffer;
    EXPECT_EQ(r.body, "");
}

TEST_F(HttpClientTest, LargeBodiesArriveWholeAndOversizedOnesFail) {
    HttpRequest request;
    // No limit is set here, so this also shows that the default one lets 6 MiB through.
    request.url = url("/big");
    HttpResponse r = fetch(request);
    ASSERT_TRUE(r.succeed) << r.errorBuffer;
    ASSERT_EQ(r.body.size(), kBig);
    // A plain comparison inside EXPECT_TRUE avoids printing two bodies of 6 MiB when they differ.
    EXPECT_TRUE(r.body == bigBody(kBig)) << "the body arrived changed";

    // fetch takes the request by value, so the same object can be sent again with just the limit
    // changed. The limit appears in the error text in bytes, as 1048576.
    request.maxBodyBytes = 1024 * 1024;
    r = fetch(request);
    EXPECT_FALSE(r.succeed);
    // What had arrived before the limit was reached is not handed over as a partial body.
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.errorBuffer.find("larger than 1048576"), std::string::npos) << "got: " << r.errorBuffer;
}

// Fifty requests at once, delivered by the Director's frames, each exactly once and on the
// main thread, and none before a frame ran.
TEST_F(HttpClientTest, ManyRequestsInFlightAreDeliveredByFramesOnTheMainThread) {
    constexpr int kCount = 50;
    std::vector<int> calls(kCount, 0);
    std::vector<std::string> bodies(kCount);
    // Atomic because it would be raised from another thread in precisely the case it is there to
    // detect.
    std::atomic<int> offThread{0};
    int delivered = 0;
    const auto mainThread = std::this_thread::get_id();
    for (int i = 0; i < kCount; ++i) {
        HttpRequest request;
        request.url = url("/echo?n=" + std::to_string(i));
        request.tag = std::to_string(i);
        // i is captured by value because the loop has moved on by the time the reply comes.
        // Everything else is captured by reference and outlives the frames run below.
        HttpClient::getInstance()->send(request, [&, i](const HttpResponse& r) {
            if (std::this_thread::get_id() != mainThread) ++offThread;
            ++calls[size_t(i)];
            // A failed or mixed-up reply is stored as a "wrong:" text, so the comparison at the
            // end shows what came instead.
            bodies[size_t(i)] = r.tag == std::to_string(i) && r.succeed ? r.body : "wrong: " + r.tag + " " + r.errorBuffer;
            ++delivered;
        });
    }
    // Let the server answer every request; without a frame, nothing is delivered.
    for (int i = 0; i < 4000 && echoes_ < kCount; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(echoes_, kCount);
    // All requests have reached the server by now, but neither a frame nor dispatchCompleted has
    // run, so no callback may have been called yet.
    EXPECT_EQ(delivered, 0) << "replies must wait for the main loop";

    // Runs whole Director frames instead of calling the client, which shows that the frame itself
    // delivers the replies.
    ASSERT_TRUE(pumpUntil([&] { return delivered == kCount; }, /*throughDirector=*/true))
        << "expected " << kCount << " replies, got " << delivered;
    EXPECT_EQ(offThread, 0);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(calls[size_t(i)], 1) << "request " << i;
        EXPECT_EQ(bodies[size_t(i)], "reply " + std::to_string(i));
    }
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

// The pool grows with the requests: one that waits on the server does not hold up the next.
TEST_F(HttpClientTest, ARequestThatWaitsDoesNotHoldUpTheNext) {
    // /gate can answer "opened" only if /ok is served while it waits. With a single worker, /ok
    // would queue behind it and the gate would give up after 10 s, still within the 20 s of
    // polling, so the failure would show in the body.
    std::optional<HttpResponse> gate, ok;
    HttpRequest waiting;
    waiting.url = url("/gate");
    HttpClient::getInstance()->send(waiting, [&](const HttpResponse& r) { gate = r; });
    HttpRequest quick;
    quick.url = url("/ok");
    HttpClient::getInstance()->send(quick, [&](const HttpResponse& r) { ok = r; });
    ASSERT_TRUE(pumpUntil([&] { return gate.has_value() && ok.has_value(); }));
    EXPECT_TRUE(ok->succeed) << ok->errorBuffer;
    EXPECT_EQ(gate->body, "opened") << "the second request had to wait for the first";
}

TEST_F(HttpClientTest, RepliesForAnOwnerThatHasGoneAreDropped) {
    // A node that asks and is destroyed before the reply, as a closed dialog would be.
    engine::Node* node = engine::Node::create();
    // Holds the node past its creation, so its end is decided by the release and the pool drain
    // below.
    node->retain();
    auto survivor = std::make_shared<int>(2);
    int goneCalls = 0, aliveCalls = 0, unownedCalls = 0;

    HttpRequest gone;
    gone.url = url("/ok");
    gone.owner = node->weakToken();
    HttpClient::getInstance()->send(gone, [&](const HttpResponse&) { ++goneCalls; });
    // The other two requests are copies that differ only in their owner, so any difference in
    // delivery comes from that field.
    HttpRequest alive = gone;
    alive.owner = survivor;
    HttpClient::getInstance()->send(alive, [&](const HttpResponse&) { ++aliveCalls; });
    HttpRequest unowned = gone;
    // An empty weak pointer also reports itself as expired, so the client has to tell a request
    // that never had an owner from one whose owner has gone. This request must still be answered.
    unowned.owner.reset();
    HttpClient::getInstance()->send(unowned, [&](const HttpResponse&) { ++unownedCalls; });

    node->release();  // the requester is destroyed before its reply is delivered
    // The pool may still hold the reference from create(); draining it gives that up, so the node
    // is really destroyed before anything is dispatched.
    engine::AutoreleasePool::getInstance()->drain();
    ASSERT_TRUE(gone.owner.expired()) << "the node should be gone";
    // A dropped reply calls nothing back, so the test waits for the pending count to reach zero
    // instead of for callbacks.
    ASSERT_TRUE(pumpUntil([&] { return HttpClient::getInstance()->pendingCount() == 0; }));
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(aliveCalls, 1);
    EXPECT_EQ(unownedCalls, 1);
}

TEST_F(HttpClientTest, ResetCancelsTransfersInProgressWithoutCallingBack) {
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        HttpRequest request;
        request.url = url("/slow");
        HttpClient::getInstance()->send(request, [&](const HttpResponse&) { ++calls; });
    }
    // Each handler sleeps for a second, so the transfers are still under way or waiting at this
    // point.
    HttpClient::resetInstance();  // joins the workers, dropping what they were doing
    // Dispatching on the new instance shows that no old reply was carried over into it.
    HttpClient::getInstance()->dispatchCompleted();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);

    // The new instance works.
    HttpRequest request;
    request.url = url("/ok");
    EXPECT_EQ(fetch(request).body, "hello");
}

}  // namespace
