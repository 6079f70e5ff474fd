/*
 * Runs HTTP GET requests on a small pool of threads and hands the replies back from the Director's
 * frame hook. send() queues a Job, workerLoop() takes it, perform() does the transfer with its
 * redirects, and complete() puts the result into done_, from where dispatchCompleted() runs the
 * callbacks. mutex_ guards the queues, the running count and the timeouts, and is not held during
 * a transfer or a callback. Destroying the client sets stopping_, which wakes idle workers and
 * aborts running transfers. A requester can tie a request to an owner object; once that has gone,
 * the callback is skipped.
 */
#include "engine/platform/HttpClient.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"

#include <curl/curl.h>

#include <cctype>
#include <exception>
#include <chrono>
#include <cstring>

namespace engine {
namespace {

std::mutex g_instanceMutex;
std::unique_ptr<HttpClient> g_instance;
// Both flags belong to the process, so curl's global state and the frame hook are set up once,
// even when resetInstance() leads to a new client.
std::once_flag g_curlInit;
std::once_flag g_frameHook;

const char* kTag = "http";

// True when the weak pointer was ever bound to an object (expired or not).
bool isBound(const std::weak_ptr<void>& owner) {
    // owner_before() compares what the pointers are bound to, so an expired pointer still differs
    // from an empty one, while expired() is true for both. Without this test, a request sent with
    // no owner would look cancelled.
    std::weak_ptr<void> empty;
    return owner.owner_before(empty) || empty.owner_before(owner);
}

// What curl's callbacks need during one transfer. The pointers lead into performOnce()'s response
// and the client, which both outlive the transfer.
struct Transfer {
    std::string* body = nullptr;
    std::vector<std::pair<std::string, std::string>>* headers = nullptr;
    size_t limit = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

size_t onBodyData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    // With a limit of 1000 and 900 bytes held, a piece of 200 is refused whole. tooLarge lets
    // performOnce() tell this case from other write errors.
    if (transfer->body->size() + n > transfer->limit) {
        transfer->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    transfer->body->append(data, n);
    return n;
}

std::string lowered(std::string text) {
    // Through unsigned char, because tolower() is undefined for the negative values a plain char
    // can have.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One header line at a time; a new status line (an interim 100 or the next response of a
// redirect curl went through) starts the list again, so only the final response's stay.
size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        transfer->headers->clear();
        return n;
    }
    const size_t colon = line.find(':');
    // Lines without a name are passed over, and a list of 100 fields takes no more, so a reply
    // cannot make it grow without end. Returning n tells curl the line was handled; another value
    // would abort the transfer.
    if (colon == std::string::npos || colon == 0 || transfer->headers->size() >= 100) return n;
    size_t start = colon + 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    transfer->headers->emplace_back(lowered(line.substr(0, colon)), line.substr(start));
    return n;
}

// Curl calls this regularly during a transfer, and a non-zero result aborts it, so the destructor
// need not wait for the timeout. The flag is atomic because it is read here without mutex_.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->stopping->load() ? 1 : 0;
}

}  // namespace

// Field names are stored in lower case, so only the wanted name is converted. Of repeated fields
// the first counts; a missing one gives an empty string.
std::string HttpResponse::header(const std::string& name) const {
    const std::string wanted = lowered(name);
    for (const auto& field : headers)
        if (field.first == wanted) return field.second;
    return std::string();
}

HttpClient* HttpClient::getInstance() {
    HttpClient* client;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        if (!g_instance) g_instance.reset(new HttpClient());
        client = g_instance.get();
    }
    ensureFrameHook();
    return client;
}

// A worker's onWorker hook may call getInstance(), which needs the instance lock; joining the
// workers with it held could deadlock.
void HttpClient::resetInstance() {
    std::unique_ptr<HttpClient> old;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        old = std::move(g_instance);
    }
    old.reset();  // joins outside the instance lock
}

HttpClient::HttpClient() = default;

// The flag is set under mutex_, so no worker can miss it between testing its condition and going
// to sleep. Queued requests are dropped without a callback, and the joins come last, after mutex_
// is free for the workers to finish.
HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        if (worker.joinable()) worker.join();
}

// The caller holds mutex_. With 2 workers of which 1 is running, 1 is idle: a single queued job
// starts no thread, two start a third if the pool allows. One thread per call is enough, since
// send() adds one job at a time.
void HttpClient::startWorkersLocked() {
    // A worker for each request that no idle one can take, up to the pool's size: a game
    // that asks once keeps one thread, not the whole pool.
    const size_t idle = workers_.size() - running_;
    if (jobs_.size() > idle && workers_.size() < static_cast<size_t>(kWorkerCount))
        workers_.emplace_back([this] { workerLoop(); });
}

void HttpClient::startLibrary() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void HttpClient::send(HttpRequest request, HttpCallback callback) {
    // libcurl (and with it OpenSSL) starts with the first request, not with the process:
    // curl_global_init is not thread-safe, so it runs once here, before any worker exists to
    // call curl.
    startLibrary();
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) return;
    if (jobs_.size() >= kMaxQueued) {
        // The refusal goes through done_ like any reply, so the callback runs from
        // dispatchCompleted() and not from inside send().
        Done done;
        done.response.tag = request.tag;
        done.response.errorBuffer = "too many requests waiting";
        done.callback = std::move(callback);
        done.hasOwner = isBound(request.owner);
        done.owner = request.owner;
        done_.push_back(std::move(done));
        lock.unlock();
        logTagged(LogLevel::Warn, kTag, "request dropped, %zu already waiting: %s", kMaxQueued, request.url.c_str());
        return;
    }
    jobs_.push_back(Job{std::move(request), std::move(callback)});
    startWorkersLocked();
    // Unlocked before the notify, so the woken worker does not run straight into a held mutex. A
    // worker that has only just started needs no signal, as it tests the queue before it sleeps.
    lock.unlock();
    wake_.notify_one();
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock that takes the job out of the queue; otherwise
            // waitUntilNoneInFlight() could see nothing in flight between the two steps.
            ++running_;
        }
        HttpResponse response;
        // No transfer is made, but the job still goes through complete(), which has to lower
        // running_.
        if (isBound(job.request.owner) && job.request.owner.expired()) {
            response.tag = job.request.tag;
            response.errorBuffer = "cancelled: the requester has gone";
        } else {
            response = perform(job.request);
            if (job.request.onWorker) {
                // An exception that left the thread's function would end the process. The reply
                // itself is still delivered, without the result the hook may have half made.
                try {
                    job.request.onWorker(response);
                } catch (const std::exception& e) {
                    logTagged(LogLevel::Warn, kTag, "reply hook of %s failed: %s", job.request.tag.c_str(), e.what());
                    response.parsed.reset();
                }
            }
        }
        complete(std::move(job), std::move(response));
    }
}

void HttpClient::complete(Job&& job, HttpResponse&& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The count drops and the result is stored under one lock, so pendingCount() does not lose
    // sight of the request. A waiter woken here can go on only after the lock is free, when done_
    // is already filled.
    --running_;
    settled_.notify_all();
    if (stopping_) return;
    Done done;
    done.response = std::move(response);
    done.callback = std::move(job.callback);
    done.hasOwner = isBound(job.request.owner);
    done.owner = std::move(job.request.owner);
    done_.push_back(std::move(done));
}

namespace {

// Scheme, host and port of a URL, the port filled in from the scheme when it is not given.
struct Origin {
    std::string scheme, host, port;
    bool operator==(const Origin&) const = default;
};

// The default port is filled in, so an https URL without a port equals one that spells out 443.
// After the first part that fails, `ok` stays false and the other parts are skipped.
bool originOf(const std::string& url, Origin& out) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    auto part = [&](CURLUPart which, unsigned flags, std::string& into) {
        char* text = nullptr;
        if (!ok || curl_url_get(parsed, which, &text, flags) != CURLUE_OK || !text) {
            ok = false;
            return;
        }
        into = text;
        curl_free(text);
    };
    part(CURLUPART_SCHEME, 0, out.scheme);
    part(CURLUPART_HOST, 0, out.host);
    part(CURLUPART_PORT, CURLU_DEFAULT_PORT, out.port);
    curl_url_cleanup(parsed);
    for (char& c : out.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : out.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ok;
}

}  // namespace

// A URL that cannot be parsed matches nothing, so a redirect to it is refused.
bool HttpClient::isSameOrigin(const std::string& from, const std::string& to) {
    Origin a, b;
    return originOf(from, a) && originOf(to, b) && a == b;
}

HttpResponse HttpClient::perform(const HttpRequest& request) {
    HttpResponse response;
    response.tag = request.tag;

    long connectMs, totalMs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A positive value in the request wins over the client's setting. Both are read once, so a
        // later change does not touch this request, and each redirect gets the full time again.
        connectMs = request.connectTimeoutMs > 0 ? request.connectTimeoutMs : connectTimeoutMs_;
        totalMs = request.timeoutMs > 0 ? request.timeoutMs : timeoutMs_;
    }
    std::string url = request.url;
    // Redirects are followed here, not by curl, so that each one can be checked: only to the
    // origin the request was made to, and only a few.
    for (long hop = 0;; ++hop) {
        std::string location;
        response = performOnce(request, url, connectMs, totalMs, location);
        if (location.empty() || response.responseCode < 300 || response.responseCode > 399) return response;
        // Compared with the first URL. The request's own headers are sent again at every hop, so
        // this check also keeps them from reaching another origin.
        if (!isSameOrigin(request.url, location)) {
            logTagged(LogLevel::Warn, kTag, "refused a redirect from %s to %s: another scheme, host or port",
                      url.c_str(), location.c_str());
            response.errorBuffer = "redirect to another scheme, host or port refused";
        } else if (hop >= kMaxRedirects) {
            logTagged(LogLevel::Warn, kTag, "refused a redirect from %s to %s: more than %ld redirects", url.c_str(),
                      location.c_str(), kMaxRedirects);
            response.errorBuffer = "more than " + std::to_string(kMaxRedirects) + " redirects";
        } else {
            url = location;
            continue;
        }
        // The caller keeps the status and headers of the refused redirect, but not its body.
        response.body.clear();
        response.succeed = false;
        return response;
    }
}

HttpResponse HttpClient::performOnce(const HttpRequest& request, const std::string& url, long connectMs, long totalMs,
                                     std::string& location) {
    HttpResponse response;
    response.tag = request.tag;
    Transfer transfer;
    transfer.body = &response.body;
    transfer.headers = &response.headers;
    transfer.limit = request.maxBodyBytes > 0 ? request.maxBodyBytes : kDefaultMaxBodyBytes;
    transfer.stopping = &stopping_;

    CURL* curl = curl_easy_init();
    if (!curl) {
        response.errorBuffer = "cannot start a transfer";
        return response;
    }
    // Curl may fail without filling this in; it then stays empty and curl_easy_strerror() supplies
    // the text.
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& line : request.headers) headers = curl_slist_append(headers, line.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for its timeouts, which does not work with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Only web protocols: a URL from a reply must not reach files.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Curl then only reports where a redirect leads, through CURLINFO_REDIRECT_URL below, and
    // perform() decides.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    // This refuses a body whose announced size is too large; onBodyData() counts the bytes that
    // really arrive, for replies that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limit));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Glimzo/1.0");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBodyData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // Without this, curl would not call onProgress() at all.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.responseCode);
    // The text belongs to the handle, so it is copied into `location` before the cleanup. The
    // header list is freed only after the transfer, because curl does not copy it.
    char* redirect = nullptr;
    if (rc == CURLE_OK && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        location = redirect;
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    if (rc != CURLE_OK) {
        if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            response.errorBuffer = "response body larger than " + std::to_string(transfer.limit) + " bytes";
        else
            response.errorBuffer = errorText[0] ? errorText : curl_easy_strerror(rc);
        // What arrived before the error is dropped, so a failed transfer never shows part of a
        // body.
        response.body.clear();
        response.succeed = false;
    } else if (response.responseCode < 200 || response.responseCode > 299) {
        response.errorBuffer = "HTTP status " + std::to_string(response.responseCode);
        response.succeed = false;
    } else {
        response.succeed = true;
    }
    return response;
}

// The finished replies are moved out first, so callbacks run without mutex_ and may call send()
// themselves. Replies that finish meanwhile wait for the next call. The result counts the
// callbacks that ran, not the replies taken.
int HttpClient::dispatchCompleted() {
    std::deque<Done> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (done_.empty()) return 0;
        ready.swap(done_);
    }
    int delivered = 0;
    for (auto& done : ready) {
        if (done.hasOwner && done.owner.expired()) continue;  // the requester has gone
        if (done.callback) {
            done.callback(done.response);
            ++delivered;
        }
    }
    return delivered;
}

// Looks only at queued and running requests: after true, replies may still sit in done_ until
// dispatchCompleted() runs. False means the time ran out.
bool HttpClient::waitUntilNoneInFlight(long timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return settled_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return stopping_ || (jobs_.empty() && running_ == 0); });
}

size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + running_ + done_.size();
}

void HttpClient::setTimeoutForConnect(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // 5 is kept as 5000 ms; zero or less goes back to 10 seconds.
    connectTimeoutMs_ = seconds > 0 ? seconds * 1000L : 10000L;
}

int HttpClient::getTimeoutForConnect() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(connectTimeoutMs_ / 1000);
}

void HttpClient::setTimeoutForRead(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Limits the whole transfer including the connection, as it is passed to curl's total timeout;
    // zero or less goes back to 30 seconds.
    timeoutMs_ = seconds > 0 ? seconds * 1000L : 30000L;
}

int HttpClient::getTimeoutForRead() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(timeoutMs_ / 1000);
}

void HttpClient::ensureFrameHook() {
    // One hook for the process (the Director keeps hooks across its reset); it serves
    // whichever client instance exists at that frame.
    std::call_once(g_frameHook, [] {
        Director::getInstance()->addFrameHook([] {
            // The lock covers only the reading of the pointer, so that callbacks run from here may
            // call getInstance().
            HttpClient* client;
            {
                std::lock_guard<std::mutex> lock(g_instanceMutex);
                client = g_instance.get();
            }
            if (client) client->dispatchCompleted();
        });
    });
}

}  // namespace engine
