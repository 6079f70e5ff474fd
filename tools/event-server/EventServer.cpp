/*
 * Answers the game's GET requests with JSON files from one folder, and can also write those
 * answers out as a finished tree of files. A request goes from the handler set up in the
 * constructor to resolve(), which chooses the file, and on to serveFile(), which checks that it
 * lies inside the folder, reads it and turns relative dates into real ones. publish() sends every
 * file it finds through the same resolve(), so the published bytes are those a server would send
 * on that day. bind() has to come before listen(), which blocks while serving, so stop() is called
 * from another thread.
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
#include <unistd.h>
#include <algorithm>
#include <sstream>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace eventserver {

namespace {

// Request names the game sends; each is answered by a data file of the same name.
const char* const kRequestNames[] = {"getConfig", "getLottery", "getSlots"};
// The closing slash keeps a path such as /public/staticfoo from matching, and what follows the
// prefix is already a relative path.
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

// The character after the root must be a slash: for the root /srv/data, the path /srv/data2/x
// shares the prefix but has a 2 there. The root itself does not count as within. Both sides must
// be canonical, as the comparison is plain text.
bool isWithin(const fs::path& path, const std::string& root) {
    const std::string text = path.string();
    return text.size() > root.size() && text.compare(0, root.size(), root) == 0 && text[root.size()] == '/';
}

}  // namespace

EventServer::EventServer(std::string dir, std::function<void(const std::string&)> log) : _log(std::move(log)) {
    std::error_code ec;
    // Canonical because serveFile() compares canonical file paths with this one; a link in the
    // folder's own path would otherwise make each file look as if it lay outside. A folder that
    // cannot be resolved is kept as given.
    fs::path canonical = fs::canonical(dir, ec);
    _dir = ec ? dir : canonical.string();
    while (_dir.size() > 1 && _dir.back() == '/') _dir.pop_back();

    _server.set_read_timeout(5, 0);
    _server.set_write_timeout(5, 0);
    _server.set_payload_max_length(64 * 1024);
    // A reply is written as headers and body in two sends; with Nagle's algorithm the second
    // waits for the client's delayed ACK, about 40 ms on every kept-alive request.
    _server.set_tcp_nodelay(true);
    _server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string channel = req.has_param("channel") ? req.get_param_value("channel") : std::string();
        Reply reply = resolve(req.path, channel);
        res.status = reply.status;
        // On a 200 reply the note, such as the warning about invalid JSON, goes only to the log;
        // on any other status it becomes the error text sent to the client.
        if (reply.status == 200) {
            res.set_content(reply.body, "application/json; charset=utf-8");
        } else {
            Json::Value error;
            error["error"] = reply.note;
            res.set_content(Json::writeString(Json::StreamWriterBuilder(), error), "application/json; charset=utf-8");
        }
        // Gives, for example, "GET /getSlots -> 200 getSlots.json", with the note in brackets when
        // there is one.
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

// Accepts 1 to 64 ASCII letters, digits, underscores and hyphens. With no dot or slash allowed, a
// channel placed in a file name can neither lead to another folder nor change the suffix.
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
    // Splits at the slashes: "a/b.json" passes, while "a//b", "./b" and "a/../b" each fail on one
    // segment.
    while (std::getline(segments, segment, '/')) {
        if (segment.empty() || segment == "." || segment == "..") return false;
        ++count;
    }
    // getline yields no empty segment after a final slash, so "a/" comes through the loop and has
    // to be caught here.
    return count > 0 && path.back() != '/';
}

// A channel's own file wins over the common one: /getSlots with channel "test" gives
// getSlots.test.json if that file exists, otherwise getSlots.json. An unacceptable channel name is
// no error and also gets the common file. Request names must match the whole path.
Reply EventServer::resolve(const std::string& path, const std::string& channel) const {
    for (const char* name : kRequestNames) {
        if (path != std::string("/") + name) continue;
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
    Reply none;
    none.note = "no such request";
    return none;
}

Reply EventServer::serveFile(const std::string& relative) const {
    Reply reply;
    // Set before the checks, so that the log names the file even when the request fails.
    reply.file = relative;
    std::error_code ec;
    const fs::path full = fs::path(_dir) / relative;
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
    // On failure the returned size is the type's largest value, so the error code decides which
    // note is given.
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
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A day fixed with setDay() applies to all replies; without one the day is worked out for each
    // request, so a server left running moves on at midnight.
    reply.body = expandRelativeDates(written, _day ? *_day : localDay(std::time(nullptr)));
    reply.status = 200;
    if (!isJson(reply.body)) reply.note = "warning: not valid JSON, served as written";
    return reply;
}

// tm counts years from 1900 and months from 0, while Day holds both as they are written.
// localtime_r fills a local buffer, so requests handled on different threads do not share a
// result.
Day EventServer::localDay(std::time_t now) {
    std::tm today{};
    localtime_r(&now, &today);
    return Day{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday};
}

// Accepts only a whole text of the form YYYY-MM-DD, from 1970 on. On false the caller's day is
// left untouched.
bool EventServer::parseDay(const std::string& text, Day& day) {
    static const std::regex kDay(R"(([0-9]{4})-([0-9]{2})-([0-9]{2}))");
    std::smatch match;
    if (!std::regex_match(text, match, kDay)) return false;
    Day parsed{std::stoi(match[1].str()), std::stoi(match[2].str()), std::stoi(match[3].str())};
    if (parsed.year < 1970 || parsed.month < 1 || parsed.month > 12 || parsed.day < 1) return false;
    // The day must survive normalisation: 2027-02-30 is no day.
    std::tm probe{};
    probe.tm_year = parsed.year - 1900;
    probe.tm_mon = parsed.month - 1;
    probe.tm_mday = parsed.day;
    probe.tm_hour = 12;
    probe.tm_isdst = -1;
    if (std::mktime(&probe) == static_cast<std::time_t>(-1)) return false;
    // mktime turns 2027-02-30 into 2 March, so the day no longer agrees with the one asked for and
    // the text is refused.
    if (probe.tm_mday != parsed.day || probe.tm_mon != parsed.month - 1) return false;
    day = parsed;
    return true;
}

std::string EventServer::expandRelativeDates(const std::string& body, std::time_t now) {
    return expandRelativeDates(body, localDay(now));
}

// Replaces whole quoted strings, quotes included: with today 2027-02-27, "today+3d" sets day 30 of
// February, which mktime turns into "2027-03-02-00-00". A string with any other text beside the
// word keeps its form.
std::string EventServer::expandRelativeDates(const std::string& body, const Day& today) {
    // At most four digits, so the number cannot overflow stoi; a longer one does not match and
    // stays as written.
    static const std::regex kRelative(R"re("today(?:([+-])([0-9]{1,4})d)?")re");
    std::string out;
    auto last = body.cbegin();
    for (std::sregex_iterator it(body.begin(), body.end(), kRelative), end; it != end; ++it) {
        const std::smatch& match = *it;
        // Copies the text between the previous match and this one unchanged; the append after the
        // loop adds the rest, which is the whole body if nothing matched.
        out.append(last, match[0].first);
        int days = match[2].matched ? std::stoi(match[2].str()) : 0;
        if (match[1].matched && match[1].str() == "-") days = -days;
        std::tm day{};
        day.tm_year = today.year - 1900;
        day.tm_mon = today.month - 1;
        day.tm_mday = today.day + days;
        day.tm_hour = 12;  // noon: a daylight-saving change cannot move it to another day
        day.tm_isdst = -1;
        std::mktime(&day);  // normalises the day across months and years
        char text[64];
        std::snprintf(text, sizeof text, "\"%04d-%02d-%02d-00-00\"", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        out += text;
        last = match[0].second;
    }
    out.append(last, body.cend());
    return out;
}

namespace {

// A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeAll(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the result is taken, so that a failure while flushing the last bytes counts
    // too. A folder that could not be created shows up here as well, as the file then fails to
    // open.
    out.close();
    return static_cast<bool>(out);
}

// A name beside `out` that no other publish run is using.
fs::path siblingName(const fs::path& out, const char* what) {
    std::error_code ec;
    for (int n = 0;; ++n) {
        fs::path candidate = out;
        // The suffix is added to the name itself: "site" gives "site.publishing-4321-0" in the
        // same parent folder, which lets publish() move whole trees by renaming.
        candidate += std::string(".") + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

}  // namespace

bool EventServer::publish(const std::string& dir, const std::string& out, const Day& day, PublishReport& report) {
    report = PublishReport{};
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        report.problems.push_back("the authoring folder " + dir + " does not exist");
        return false;
    }
    EventServer server(dir, nullptr);
    // One day for the whole run, so that publishing across midnight cannot mix two dates.
    server.setDay(day);

    // Each file the server can answer with, and the request that reaches it.
    struct Item {
        std::string file;     // relative to both folders
        std::string path;     // the request path
        std::string channel;  // its "channel" parameter
    };
    std::vector<Item> items;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        bool answered = false;
        for (const char* request : kRequestNames) {
            const std::string prefix = std::string(request) + ".";
            // The length test demands at least one character of channel. "getSlots.test.json" has
            // 18 characters against 9 + 5, and its channel is the 18 - 9 - 5 = 4 characters
            // "test". "getSlots.json" has only 13 and is taken as the common file inside the
            // branch.
            if (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0 ||
                name.compare(name.size() - 5, 5, ".json") != 0) {
                if (name == std::string(request) + ".json") {
                    items.push_back({name, std::string("/") + request, ""});
                    answered = true;
                }
                continue;
            }
            const std::string channel = name.substr(prefix.size(), name.size() - prefix.size() - 5);
            // The server looks a channel's file up only for a plain name, and only when it is
            // a regular file; anything else is never an answer.
            if (isSafeChannel(channel) && fs::is_regular_file(entry.path(), ec)) {
                items.push_back({name, std::string("/") + request, channel});
                answered = true;
            }
        }
        // The public folder is not reported as skipped, since its static part is gathered below.
        if (!answered && name != "public") report.skipped.push_back(name);
    }
    const fs::path statics = fs::path(dir) / "public/static";
    if (fs::is_directory(statics, ec)) {
        for (auto it = fs::recursive_directory_iterator(statics, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_directory(ec)) continue;
            // generic_string() writes forward slashes, the form a request path has.
            const std::string relative = it->path().lexically_relative(statics).generic_string();
            items.push_back({"public/static/" + relative, kStaticPrefix + relative, ""});
        }
    }
    // Folder iteration has no fixed order; sorting gives the report the same order on each run.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.file < b.file; });

    const fs::path outPath = fs::path(out);
    const fs::path staging = siblingName(outPath, "publishing");
    for (const Item& item : items) {
        if (item.path.compare(0, kStaticPrefix.size(), kStaticPrefix) == 0 &&
            !isSafeRelativePath(item.path.substr(kStaticPrefix.size()))) {
            report.problems.push_back(item.file + ": a name no request can reach");
            continue;
        }
        const Reply reply = server.resolve(item.path, item.channel);
        if (reply.status != 200) {
            report.problems.push_back(item.file + ": " + std::to_string(reply.status) + " " + reply.note);
            continue;
        }
        // resolve() can fall back from a channel's file to the common one; without this check that
        // content would be published under the channel's name.
        if (reply.file != item.file) {
            report.problems.push_back(item.file + ": the request is answered by " + reply.file);
            continue;
        }
        // A broken file is served by the authoring server so that the game's handling can be
        // tried; it is never sent to players.
        if (!isJson(reply.body)) {
            report.problems.push_back(item.file + ": not valid JSON");
            continue;
        }
        if (!writeAll(staging / item.file, reply.body)) {
            report.problems.push_back(item.file + ": cannot be written under " + staging.string());
            continue;
        }
        const fs::path previous = outPath / item.file;
        // A file whose bytes have not changed keeps its old modification time, so whatever goes by
        // that time sees no change. Failing to copy the time is not counted as a problem.
        if (fs::is_regular_file(previous, ec) && readAll(previous) == reply.body) {
            const auto when = fs::last_write_time(previous, ec);
            if (!ec) fs::last_write_time(staging / item.file, when, ec);
        }
        report.files.push_back(item.file);
    }
    if (items.empty()) report.problems.push_back("nothing to publish in " + dir);
    // Tested only after all items have been tried, so that one run reports every bad file it met.
    if (!report.problems.empty()) {
        fs::remove_all(staging, ec);
        report.files.clear();
        return false;
    }
    // The new tree takes the old one's name in two renames; the old one is removed after.
    fs::path retired;
    // On a first publish there is no old tree: `retired` stays empty, and the steps that restore
    // or remove it are passed over.
    if (fs::exists(outPath, ec)) {
        if (!fs::is_directory(outPath, ec)) {
            report.problems.push_back(out + " exists and is not a folder");
            fs::remove_all(staging, ec);
            report.files.clear();
            return false;
        }
        retired = siblingName(outPath, "previous");
        // The old tree has to move away first, because a folder cannot be renamed onto one that
        // still has contents.
        fs::rename(outPath, retired, ec);
        if (ec) {
            report.problems.push_back("cannot move " + out + " aside: " + ec.message());
            fs::remove_all(staging, ec);
            report.files.clear();
            return false;
        }
    }
    fs::rename(staging, outPath, ec);
    if (ec) {
        report.problems.push_back("cannot rename the new tree to " + out + ": " + ec.message());
        // Puts the old tree back under its name, so that a failed swap does not leave players'
        // files missing.
        if (!retired.empty()) fs::rename(retired, outPath, ec);
        fs::remove_all(staging, ec);
        report.files.clear();
        return false;
    }
    // The new tree is already in place, so trouble with removing the old one does not make the
    // publish fail.
    if (!retired.empty()) fs::remove_all(retired, ec);
    return true;
}

// Port 0 asks the system for any free port. The result is the port in use, or -1 if binding
// failed.
int EventServer::bind(const std::string& host, int port) {
    if (port == 0) return _server.bind_to_any_port(host);
    return _server.bind_to_port(host, port) ? port : -1;
}

bool EventServer::listen() {
    const bool ok = _server.listen_after_bind();
    // Set whatever the outcome, so that a stop() waiting for the server to run does not wait
    // forever when listening fails at once.
    _listenEnded = true;
    return ok;
}

// Waits until listen() is either serving or over, so it must be called only when listen() has been
// or is about to be called; otherwise the wait never ends.
void EventServer::stop() {
    // httplib's stop() does nothing before serving has begun, so a stop in that moment
    // would be lost and the server would run on.
    while (!_server.is_running() && !_listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    _server.stop();
}

}  // namespace eventserver
