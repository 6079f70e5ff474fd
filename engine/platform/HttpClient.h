// The HTTP client: GET requests run through libcurl on a small pool of worker threads;
// each completion is queued and handed to its callback on the main thread by
// dispatchCompleted(), which the Director runs every frame. TLS is verified, redirects are
// followed only to the same scheme, host and port (at most 3; others are refused and
// logged), bodies are capped, and replies for an owner that has gone are dropped.
// Depends on: libcurl, engine/base/Log.h, the Director's frame hooks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

// What a finished request reports to its callback.
struct HttpResponse {
    bool succeed = false;      // transfer completed and the status was 2xx
    long responseCode = 0;     // HTTP status, 0 when no response arrived
    std::string body;          // the body as received (also for error statuses)
    std::string errorBuffer;   // why it failed; empty on success
    std::string tag;           // the request's tag
    // The final response's header fields, names in lower case, in the order received
    // (a 304 has no body but carries the validators; callers use header()).
    std::vector<std::pair<std::string, std::string>> headers;
    // What the request's onWorker hook made of the reply on the worker thread (null when it
    // has none): a parsed body reaches the main thread ready, so no frame waits for a parse.
    std::shared_ptr<const void> parsed;
    // The value of the first field of that name (any case), "" when absent.
    std::string header(const std::string& name) const;
};

// One GET request. Zero timeouts and size mean the client's defaults.
struct HttpRequest {
    std::string url;
    std::string tag;
    long connectTimeoutMs = 0;   // default 10 s
    long timeoutMs = 0;          // whole transfer, default 30 s
    size_t maxBodyBytes = 0;     // default kDefaultMaxBodyBytes
    std::vector<std::string> headers;  // extra "Name: value" lines
    // When set, the reply is dropped if this has expired by the time it would be delivered
    // (for example Ref::weakToken() of the node that asked). Left empty = always delivered.
    std::weak_ptr<void> owner;
    // Runs on the worker thread once the transfer has ended, before the reply is queued for
    // the main thread: the place to parse a body (it may set `parsed` and change the reply).
    // It must not touch state the main thread uses; an exception it throws is logged and the
    // reply goes on without `parsed`.
    std::function<void(HttpResponse&)> onWorker;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// The process-wide HTTP client; send() may be called from any thread. The first
// getInstance() registers the delivery hook with the Director, so make that first call on the
// main thread (start-up does, before any worker thread asks).
class HttpClient {
public:
    static constexpr size_t kDefaultMaxBodyBytes = 8u * 1024u * 1024u;
    static constexpr int kWorkerCount = 4;
    static constexpr size_t kMaxQueued = 256;
    static constexpr long kMaxRedirects = 3;

    static HttpClient* getInstance();
    // Cancels transfers in progress, joins the workers and drops undelivered replies.
    static void resetInstance();

    ~HttpClient();

    // Queues a GET; the callback later runs on the main thread inside dispatchCompleted().
    void send(HttpRequest request, HttpCallback callback);
    // Starts libcurl (and OpenSSL) now rather than with the first request, for a screen
    // that knows a request comes soon (a splash): about a millisecond it would cost the
    // frame that sends it. Main thread only, as send().
    static void startLibrary();

    // The redirect rule: true when `to` has the scheme, host and port of `from` (a port left
    // out counts as its scheme's; scheme and host compared without case); false when either
    // does not parse as a URL.
    static bool isSameOrigin(const std::string& from, const std::string& to);

    // Delivers every finished reply to its callback (main thread; the Director calls it each
    // frame). Returns how many callbacks ran.
    int dispatchCompleted();

    // Requests queued, running or finished but not yet delivered.
    size_t pendingCount() const;
    // Waits until no request is queued or running (finished ones wait for their delivery),
    // at most `timeoutMs`; true when none is left in flight.
    bool waitUntilNoneInFlight(long timeoutMs);

    // Client-wide defaults for requests that leave their timeouts at zero.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

private:
    struct Job {
        HttpRequest request;
        HttpCallback callback;
    };
    struct Done {
        HttpResponse response;
        HttpCallback callback;
        std::weak_ptr<void> owner;
        bool hasOwner = false;
    };

    HttpClient();
    void startWorkersLocked();
    void workerLoop();
    HttpResponse perform(const HttpRequest& request);
    // One transfer without following redirects; `location` gets a redirect's target.
    HttpResponse performOnce(const HttpRequest& request, const std::string& url, long connectMs, long totalMs,
                             std::string& location);
    void complete(Job&& job, HttpResponse&& response);
    static void ensureFrameHook();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;  // a request has finished (waitUntilNoneInFlight)
    std::deque<Job> jobs_;
    std::deque<Done> done_;
    std::vector<std::thread> workers_;
    size_t running_ = 0;
    std::atomic<bool> stopping_{false};  // also read by transfers, to abort at shutdown
    long connectTimeoutMs_ = 10000;
    long timeoutMs_ = 30000;
};

}  // namespace engine
