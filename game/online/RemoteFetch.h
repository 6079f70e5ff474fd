// The event server's replies fetched as a good HTTP client does, for millions of players who
// all start the game around the same time:
// - the last good reply of each request is kept in the data directory with its validators
//   (ETag, Last-Modified); the next request for the same URL sends If-None-Match and
//   If-Modified-Since, and a 304 hands the kept body to the caller, no download;
// - a request that failed for a reason a later try can mend (no answer, 408, 429, 5xx) is
//   tried again after an exponential back-off with random jitter, a bounded number of times
//   per start, driven by the frame hook (never a loop that waits), and at least as late as
//   the server's Retry-After when it gives one;
// - the jitter has its own random engine, so the game's rand() and its MT19937 sequences
//   (and with them the self-played traces) are the same with or without a failing server;
// - a reply's body is parsed on the HTTP worker that fetched it (by the caller's parse
//   function), so the frame loop only takes a finished result and never waits for a parse.
// Depends on: the engine's HTTP client, file utilities (writable directory), Director frame hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/HttpClient.h"

class RemoteFetch {
public:
    // How often and how far apart a failed request is tried again.
    struct Policy {
        int maxAttempts = 4;       // the first try and three retries, per request and start
        double firstDelay = 2.0;   // seconds before the first retry (before jitter)
        double maxDelay = 30.0;    // no wait is longer, Retry-After included
    };
    // The last good reply of one request, as kept on disk.
    struct Kept {
        std::string url;
        std::string etag;
        std::string lastModified;
        std::string body;
    };
    using Callback = std::function<void(const engine::HttpResponse&)>;
    // Turns a body into the caller's result; runs on an HTTP worker thread, so it must touch
    // no state of the main thread. Null for a body it refuses is as good as any result.
    using Parse = std::function<std::shared_ptr<const void>(const std::string& body)>;
    // What the worker made of a reply (HttpResponse::parsed of a fetched reply).
    struct Outcome {
        bool document = false;               // a 2xx body that is one JSON document (worth keeping)
        std::shared_ptr<const void> result;  // the Parse's result for the delivered body
    };

    static RemoteFetch* getInstance();

    // GET `url`; `key` names the kept reply (one per kind of request: "getConfig", ...).
    // The callback runs once on the main thread with the final outcome: the reply (a 304 is
    // given as a 200 with the kept body and header "x-glimzo-from-cache: 304"), or the last
    // failure once the tries are used up or the failure is not worth a retry.
    // With a `parse`, the delivered body (the 2xx reply's or, for a 304, the kept one) is
    // parsed on the worker and its result handed over with the reply: see result().
    void fetch(const std::string& key, const std::string& url, const std::string& tag, Callback callback,
               Parse parse = {});
    // The parse's result delivered with `response`, null when there is none (no parse
    // given, a failed transfer, or a parse that refused); T is what that Parse made.
    template <typename T>
    static const T* result(const engine::HttpResponse& response) {
        const auto* outcome = static_cast<const Outcome*>(response.parsed.get());
        return outcome ? static_cast<const T*>(outcome->result.get()) : nullptr;
    }
    // A Parse that runs `parse` (a function of the body returning T) and hands its T over;
    // result<T>() reads it back.
    template <typename T>
    static Parse parseWith(T (*parse)(const std::string& body)) {
        return [parse](const std::string& body) -> std::shared_ptr<const void> { return std::make_shared<T>(parse(body)); };
    }
    // For tests: called on the thread that runs each parse, with the request's tag.
    void setParseObserverForTests(std::function<void(const std::string& tag)> observer) {
        parseObserver_ = std::move(observer);
    }

    // The kept reply for `key`, if any and intact (false for a missing or damaged file).
    bool kept(const std::string& key, Kept& out) const;

    // The wait before retry `retry` (0 for the first): half of firstDelay * 2^retry
    // (capped at maxDelay) plus `unit` in [0, 1) of the other half, so it is never below
    // half the step and spreads clients over the other half.
    static double backoffDelay(const Policy& policy, int retry, double unit);
    // True for a failure a later try can mend.
    static bool isWorthRetry(const engine::HttpResponse& response);
    // Seconds from a Retry-After value in seconds ("" or a date give -1).
    static double retryAfterSeconds(const std::string& value);

    // Sends the retries whose time has come (the frame hook calls it each frame).
    void update();
    // Retries waiting for their time.
    size_t waitingCount() const { return waiting_.size(); }
    // The clock time of the earliest waiting retry, -1 when none waits.
    double nextDue() const;

    // Back to a fresh start: waiting retries and replies of earlier requests are dropped.
    // Kept files, the policy, the clock and the jitter engine stay.
    void reset();
    // For tests: the clock in seconds (default: a steady clock), the policy, the jitter seed.
    void setClockForTests(std::function<double()> clock) { clock_ = std::move(clock); }
    void setPolicy(const Policy& policy) { policy_ = policy; }
    const Policy& policy() const { return policy_; }
    void seedJitter(std::uint64_t seed) { jitter_.seed(seed); }
    // The jitter seed a start draws (from std::random_device): what the constructor uses.
    static std::uint64_t startSeed();
    // The kept reply's file name in the data directory.
    static std::string keptName(const std::string& key);

private:
    struct Pending {
        std::string key;
        std::string url;
        std::string tag;
        Callback callback;
        Parse parse;
        int attempt = 0;  // tries made so far
        double due = 0;   // clock time of the next try
    };

    RemoteFetch();
    void send(Pending pending);
    void finish(Pending& pending, const engine::HttpResponse& response);
    void keep(const std::string& key, const Kept& reply);
    double now() const;

    Policy policy_;
    std::function<double()> clock_;
    std::mt19937_64 jitter_;
    std::vector<Pending> waiting_;
    unsigned generation_ = 0;
    std::function<void(const std::string&)> parseObserver_;
};
