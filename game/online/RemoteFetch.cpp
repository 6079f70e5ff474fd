#include "game/online/RemoteFetch.h"

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/online/ConfigManager.h"

namespace {

// The kept reply's file: a first line naming the format, "name value" lines, an empty line,
// then the body as received.
const char kKeptMagic[] = "glimzo-kept-reply 1";

bool validKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// A header value that goes back into a request line must not carry a line break.
bool fitsOneLine(const std::string& value) {
    return value.size() <= 1024 && value.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

RemoteFetch* RemoteFetch::getInstance() {
    static RemoteFetch* instance = new RemoteFetch();  // lives for the whole process
    return instance;
}

RemoteFetch::RemoteFetch() {
    // Each start draws its own jitter, so that players who start at the same second do not
    // retry at the same second; std::random_device, never the game's generators.
    jitter_.seed(startSeed());
    engine::Director::getInstance()->addFrameHook([this] { update(); });
}

std::uint64_t RemoteFetch::startSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

double RemoteFetch::now() const {
    if (clock_) return clock_();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string RemoteFetch::keptName(const std::string& key) {
    std::string safe;
    for (const char c : key) safe.push_back(validKeyChar(c) ? c : '_');
    return "kept-replies/" + safe + ".reply";
}

bool RemoteFetch::kept(const std::string& key, Kept& out) const {
    const std::string text = engine::FileUtils::getInstance()->getStringFromWritablePath(keptName(key));
    if (text.empty()) return false;
    const size_t end = text.find("\n\n");
    if (end == std::string::npos || text.compare(0, sizeof kKeptMagic - 1, kKeptMagic) != 0 ||
        text[sizeof kKeptMagic - 1] != '\n') {
        return false;
    }
    Kept reply;
    size_t at = sizeof kKeptMagic;
    while (at < end) {
        const size_t lineEnd = text.find('\n', at);
        const std::string line = text.substr(at, lineEnd - at);
        at = lineEnd + 1;
        const size_t space = line.find(' ');
        if (space == std::string::npos) return false;
        const std::string name = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        if (name == "url") reply.url = value;
        else if (name == "etag") reply.etag = value;
        else if (name == "last-modified") reply.lastModified = value;
        // Unknown names are skipped: a later version may keep more.
    }
    if (reply.url.empty()) return false;
    reply.body = text.substr(end + 2);
    out = std::move(reply);
    return true;
}

void RemoteFetch::keep(const std::string& key, const Kept& reply) {
    Kept before;
    if (kept(key, before) && before.url == reply.url && before.etag == reply.etag &&
        before.lastModified == reply.lastModified && before.body == reply.body) {
        return;  // nothing new: no write
    }
    std::string text = std::string(kKeptMagic) + "\nurl " + reply.url + "\n";
    if (!reply.etag.empty()) text += "etag " + reply.etag + "\n";
    if (!reply.lastModified.empty()) text += "last-modified " + reply.lastModified + "\n";
    text += "\n" + reply.body;
    // On the writer thread, as the saves: a reply is kept without the frame waiting for the disk.
    engine::FileUtils::getInstance()->writeFileInBackground(keptName(key), std::move(text));
}

double RemoteFetch::backoffDelay(const Policy& policy, int retry, double unit) {
    const double step = std::min(policy.maxDelay, policy.firstDelay * std::ldexp(1.0, std::clamp(retry, 0, 30)));
    unit = std::clamp(unit, 0.0, 1.0);
    return step / 2 + unit * step / 2;
}

bool RemoteFetch::isWorthRetry(const engine::HttpResponse& response) {
    const long code = response.responseCode;
    if (code == 0) {
        // No answer (refused, timed out, cut off); a body over the cap or a refused redirect
        // would come back the same.
        return response.errorBuffer.find("larger than") == std::string::npos &&
               response.errorBuffer.find("redirect") == std::string::npos &&
               response.errorBuffer.find("too many requests waiting") == std::string::npos;
    }
    return code == 408 || code == 429 || (code >= 500 && code <= 599);
}

double RemoteFetch::retryAfterSeconds(const std::string& value) {
    if (value.empty() || value.size() > 9) return -1;
    for (const char c : value)
        if (c < '0' || c > '9') return -1;
    return std::atof(value.c_str());
}

void RemoteFetch::fetch(const std::string& key, const std::string& url, const std::string& tag, Callback callback,
                        Parse parse) {
    Pending pending;
    pending.key = key;
    pending.url = url;
    pending.tag = tag;
    pending.callback = std::move(callback);
    pending.parse = std::move(parse);
    send(std::move(pending));
}

void RemoteFetch::send(Pending pending) {
    engine::HttpRequest request;
    request.url = pending.url;
    request.tag = pending.tag;
    Kept reply;
    std::shared_ptr<const std::string> keptBody;
    // Validators only for the very URL they came with: another channel or version is another
    // reply.
    if (kept(pending.key, reply) && reply.url == pending.url) {
        if (!reply.etag.empty() && fitsOneLine(reply.etag)) request.headers.push_back("If-None-Match: " + reply.etag);
        if (!reply.lastModified.empty() && fitsOneLine(reply.lastModified))
            request.headers.push_back("If-Modified-Since: " + reply.lastModified);
        keptBody = std::make_shared<const std::string>(std::move(reply.body));
    }
    // Everything that reads the body runs on the worker: whether it is worth keeping, and the
    // caller's parse of the body that will be delivered (a 304 delivers the kept one).
    request.onWorker = [parse = pending.parse, keptBody, observer = parseObserver_,
                        tag = pending.tag](engine::HttpResponse& response) {
        auto outcome = std::make_shared<Outcome>();
        const std::string* body = nullptr;
        if (response.succeed) {
            Json::Value root;
            outcome->document = ConfigManager::parseReply(response.body, root);
            body = &response.body;
        } else if (response.responseCode == 304 && keptBody) {
            body = keptBody.get();
        }
        if (parse && body) {
            if (observer) observer(tag);
            outcome->result = parse(*body);
        }
        response.parsed = std::move(outcome);
    };
    ++pending.attempt;
    const unsigned generation = generation_;
    auto shared = std::make_shared<Pending>(std::move(pending));
    engine::HttpClient::getInstance()->send(std::move(request), [this, generation, shared](const engine::HttpResponse& response) {
        if (generation != generation_) return;  // a request of an earlier start
        finish(*shared, response);
    });
}

void RemoteFetch::finish(Pending& pending, const engine::HttpResponse& response) {
    if (response.succeed) {
        // Only a reply that is one JSON document is worth keeping (the worker looked); the
        // caller still checks its shape.
        const auto* outcome = static_cast<const Outcome*>(response.parsed.get());
        if (outcome && outcome->document) {
            keep(pending.key, Kept{pending.url, response.header("ETag"), response.header("Last-Modified"), response.body});
        }
        pending.callback(response);
        return;
    }
    if (response.responseCode == 304) {
        Kept reply;
        if (kept(pending.key, reply) && reply.url == pending.url) {
            engine::log("%s: not modified, the kept reply stays (%zu bytes)", pending.tag.c_str(), reply.body.size());
            engine::HttpResponse same = response;
            same.succeed = true;
            same.errorBuffer.clear();
            same.body = reply.body;
            same.headers.emplace_back("x-glimzo-from-cache", "304");
            pending.callback(same);
            return;
        }
    }
    if (pending.attempt < policy_.maxAttempts && isWorthRetry(response)) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        double delay = backoffDelay(policy_, pending.attempt - 1, unit(jitter_));
        const double asked = retryAfterSeconds(response.header("Retry-After"));
        if (asked > delay) delay = std::min(asked, policy_.maxDelay);
        engine::log("%s: try %d failed (%s), next in %.2f s", pending.tag.c_str(), pending.attempt,
                    response.errorBuffer.c_str(), delay);
        pending.due = now() + delay;
        waiting_.push_back(std::move(pending));
        return;
    }
    pending.callback(response);
}

void RemoteFetch::update() {
    if (waiting_.empty()) return;
    const double at = now();
    std::vector<Pending> due;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->due <= at) {
            due.push_back(std::move(*it));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& pending : due) send(std::move(pending));
}

double RemoteFetch::nextDue() const {
    double next = -1;
    for (const Pending& pending : waiting_)
        if (next < 0 || pending.due < next) next = pending.due;
    return next;
}

void RemoteFetch::reset() {
    ++generation_;
    waiting_.clear();
}
