/*
 * Answers a GET by resolving its path to a file under one folder, reading that file afresh,
 * rewriting the relative dates in it and sending it as JSON. The constructor installs the
 * handlers; resolve() picks the file and serveFile() checks and reads it, and the Reply they
 * return becomes both the response and the log line. A caller binds first and then listens, which
 * blocks, so stop() has to come from another thread. An atomic flag tells stop() when listening
 * has already ended.
 */
#include "EventServer.h"

#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace eventserver {

namespace {

// Request names the game sends; each is answered by a data file of the same name.
const char* const kRequestNames[] = {"getConfig", "getLottery", "getSlots"};
// The closing slash makes the remainder a relative path; "/public/static" alone does not match and
// gets a 404.
const std::string kStaticPrefix = "/public/static/";
// Event files are small; anything larger is an authoring mistake, not a reply.
constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;

bool isJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        return false;  // nested beyond the parser's stack limit
    }
}

bool isWithin(const fs::path& path, const std::string& root) {
    const std::string text = path.string();
    return text.size() > root.size() && text.compare(0, root.size(), root) == 0 && text[root.size()] == '/';
}

}  // namespace

EventServer::EventServer(std::string dir, std::function<void(const std::string&)> log) : _log(std::move(log)) {
    std::error_code ec;
    // Links in the folder's own path are resolved here, because serveFile() compares canonical
    // file paths with it. If that fails, the path is kept as given.
    fs::path canonical = fs::canonical(dir, ec);
    _dir = ec ? dir : canonical.string();
    while (_dir.size() > 1 && _dir.back() == '/') _dir.pop_back();

    _server.set_read_timeout(5, 0);
    _server.set_write_timeout(5, 0);
    _server.set_payload_max_length(64 * 1024);
    _server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        // A missing parameter becomes an empty channel, which isSafeChannel() rejects, so the
        // shared file is served.
        const std::string channel = req.has_param("channel") ? req.get_param_value("channel") : std::string();
        Reply reply = resolve(req.path, channel);
        res.status = reply.status;
        if (reply.status == 200) {
            res.set_content(reply.body, "application/json; charset=utf-8");
        } else {
            Json::Value error;
            error["error"] = reply.note;
            res.set_content(Json::writeString(Json::StreamWriterBuilder(), error), "application/json; charset=utf-8");
        }
        // A reply with status 200 may carry a note too; that warning shows in the log only, not in
        // the response.
        std::string line = "GET " + req.target + " -> " + std::to_string(reply.status);
        if (!reply.file.empty()) line += " " + reply.file;
        if (!reply.note.empty()) line += " (" + reply.note + ")";
        if (_log) _log(line);
    });
    // The game only reads; anything else is answered 405 rather than "not found".
    const auto refuse = [this](const httplib::Request& req, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "GET");
        res.set_content("{\"error\":\"only GET is served\"}", "application/json; charset=utf-8");
        if (_log) _log(req.method + " " + req.target + " -> 405");
    };
    _server.Post(R"(/.*)", refuse);
    _server.Put(R"(/.*)", refuse);
    _server.Delete(R"(/.*)", refuse);
    _server.Patch(R"(/.*)", refuse);
}

// Dots and slashes are excluded, so a name can neither leave the folder nor alter the file's
// extension: "test_1" passes, "a.b" and "../x" do not.
bool EventServer::isSafeChannel(const std::string& channel) {
    if (channel.empty() || channel.size() > 64) return false;
    for (const char ch : channel) {
        const auto c = static_cast<unsigned char>(ch);
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool EventServer::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    std::stringstream segments(path);
    std::string segment;
    size_t count = 0;
    while (std::getline(segments, segment, '/')) {
        if (segment.empty() || segment == "." || segment == "..") return false;
        ++count;
    }
    // getline() yields no empty last segment for "a/", so a trailing slash needs its own test; the
    // empty one in "a//b" is caught in the loop.
    return count > 0 && path.back() != '/';
}

Reply EventServer::resolve(const std::string& path, const std::string& channel) const {
    for (const char* name : kRequestNames) {
        if (path != std::string("/") + name) continue;
        // An unusable channel, or one without its own file, is no error: getSlots with channel
        // "test" tries getSlots.test.json and then getSlots.json.
        if (isSafeChannel(channel)) {
            const std::string perChannel = std::string(name) + "." + channel + ".json";
            std::error_code ec;
            if (fs::is_regular_file(fs::path(_dir) / perChannel, ec)) return serveFile(perChannel);
        }
        return serveFile(std::string(name) + ".json");
    }
    if (path.compare(0, kStaticPrefix.size(), kStaticPrefix) == 0) {
        const std::string relative = path.substr(kStaticPrefix.size());
        if (!isSafeRelativePath(relative)) {
            Reply refused;
            refused.status = 403;
            refused.note = "path refused";
            return refused;
        }
        return serveFile("public/static/" + relative);
    }
    // The status stays at Reply's default of 404.
    Reply none;
    none.note = "no such request";
    return none;
}

Reply EventServer::serveFile(const std::string& relative) const {
    Reply reply;
    reply.file = relative;
    std::error_code ec;
    const fs::path full = fs::path(_dir) / relative;
    // Tested before canonical(), which fails on a missing path and would turn this 404 into a 403.
    if (!fs::exists(full, ec)) {
        reply.status = 404;
        reply.note = "no data file";
        return reply;
    }
    // A symbolic link inside the folder must not lead out of it.
    const fs::path resolved = fs::canonical(full, ec);
    if (ec || !isWithin(resolved, _dir)) {
        reply.status = 403;
        reply.note = "path refused";
        return reply;
    }
    if (!fs::is_regular_file(resolved, ec)) {
        reply.status = 500;
        reply.note = "data file is not a regular file";
        return reply;
    }
    // Checked before reading, so an oversized file is never loaded; exactly 4 MiB still passes.
    const std::uintmax_t size = fs::file_size(resolved, ec);
    if (ec || size > kMaxFileBytes) {
        reply.status = 500;
        reply.note = ec ? "data file cannot be read" : "data file too large";
        return reply;
    }
    std::ifstream in(resolved, std::ios::binary);
    if (!in) {
        reply.status = 500;
        reply.note = "data file cannot be read";
        return reply;
    }
    // Dates are expanded before the JSON check, so the check sees the text that is sent.
    reply.body = expandRelativeDates(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                                     std::time(nullptr));
    reply.status = 200;
    if (!isJson(reply.body)) reply.note = "warning: not valid JSON, served as written";
    return reply;
}

std::string EventServer::expandRelativeDates(const std::string& body, std::time_t now) {
    // The quotes belong to the match, so "today" inside a longer string stays as it is. "today+3d"
    // gives the groups + and 3; "today+3" lacks the d and is left alone.
    static const std::regex kRelative(R"re("today(?:([+-])([0-9]{1,4})d)?")re");
    std::tm today{};
    // Fills a local struct instead of the shared buffer of localtime(), as requests may be handled
    // on several threads at once.
    localtime_r(&now, &today);
    std::string out;
    auto last = body.cbegin();
    for (std::sregex_iterator it(body.begin(), body.end(), kRelative), end; it != end; ++it) {
        const std::smatch& match = *it;
        out.append(last, match[0].first);
        int days = match[2].matched ? std::stoi(match[2].str()) : 0;
        if (match[1].matched && match[1].str() == "-") days = -days;
        std::tm day{};
        day.tm_year = today.tm_year;
        day.tm_mon = today.tm_mon;
        // The day may fall outside its month: "today+3d" on 30 January gives day 33, which
        // mktime() turns into 2 February. A tm_isdst of -1 lets it work out daylight saving for
        // that day instead of taking over today's.
        day.tm_mday = today.tm_mday + days;
        day.tm_isdst = -1;
        std::mktime(&day);  // normalises the day across months and years
        char text[64];
        // The quotes taken by the match are written back, and tm's year since 1900 and month from
        // 0 become calendar numbers.
        std::snprintf(text, sizeof text, "\"%04d-%02d-%02d-00-00\"", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        out += text;
        last = match[0].second;
    }
    // Copies what follows the last match, or the whole body when there was none.
    out.append(last, body.cend());
    return out;
}

int EventServer::bind(const std::string& host, int port) {
    if (port == 0) return _server.bind_to_any_port(host);
    return _server.bind_to_port(host, port) ? port : -1;
}

bool EventServer::listen() {
    const bool ok = _server.listen_after_bind();
    // Set after a failed start too; otherwise stop() would wait for a server that never runs.
    _listenEnded = true;
    return ok;
}

void EventServer::stop() {
    // httplib's stop() does nothing before serving has begun, so a stop in that moment
    // would be lost and the server would run on.
    while (!_server.is_running() && !_listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    _server.stop();
}

}  // namespace eventserver
