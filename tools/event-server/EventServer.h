// glimzo-event-server: answers the game's configuration and event requests from a folder
// of JSON files, for tests, local play and event authoring. Files are read at every
// request, so an edited event shows on the game's next request without a restart.
//
//   GET /getConfig, /getLottery, /getSlots  -> DIR/<name>.<channel>.json when the request's
//                                              "channel" names one, else DIR/<name>.json
//   GET /public/static/<file>               -> DIR/public/static/<file>
//
// Dates may be written relative to the day of the request: the string "today", "today+3d"
// or "today-1d" is served as that day at 00:00 in the game's "year-month-day-hour-minute"
// form, so a sample folder never expires. Otherwise bodies are served as written (a broken file is served broken, with a warning, so the
// game's handling of bad replies can be tried). Paths that leave the folder are refused.
// Depends on: cpp-httplib, JsonCpp (only to warn about files that are not JSON).
#pragma once

#include <httplib.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eventserver {

// What one GET resolves to before it is sent.
struct Reply {
    int status = 404;
    std::string body;
    std::string file;  // the data file served, relative to the folder ("" when none)
    std::string note;  // why it was refused or what is wrong with the file
};

// A calendar day, the day relative dates are resolved for.
struct Day {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

// What a publish run wrote and what stopped it.
struct PublishReport {
    std::vector<std::string> files;     // written, relative to the output folder
    std::vector<std::string> problems;  // one line each; any problem means nothing was replaced
    std::vector<std::string> skipped;   // authoring files the server would never answer with
};

// Routes GET requests to the files of one folder.
class EventServer {
public:
    // `dir` must be an existing folder. `log` receives one line per request.
    EventServer(std::string dir, std::function<void(const std::string&)> log);

    // Resolves a decoded request path and its "channel" parameter to a reply.
    Reply resolve(const std::string& path, const std::string& channel) const;

    // Serves relative dates as of `day` instead of the day of each request (a preview of
    // what players see then, and the twin of a tree published for that day).
    void setDay(std::optional<Day> day) { _day = day; }

    // Binds to host:port (0 picks a free port); returns the port bound, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); returns false when serving failed.
    bool listen();
    // Ends listen(), also when called after bind() but before listen() has begun serving
    // (a signal right after the "listening" line): it then waits for serving to begin.
    void stop();

    // True for a channel name that may become part of a file name.
    static bool isSafeChannel(const std::string& channel);
    // True for a relative path of plain segments (no "", ".", "..", backslash or NUL).
    static bool isSafeRelativePath(const std::string& path);
    // The body with every relative date string replaced by its day in local time.
    static std::string expandRelativeDates(const std::string& body, std::time_t now);
    // The same for a given day.
    static std::string expandRelativeDates(const std::string& body, const Day& day);
    // The local day of an instant.
    static Day localDay(std::time_t now);
    // Reads "YYYY-MM-DD" (a real calendar day); false for anything else.
    static bool parseDay(const std::string& text, Day& day);

    // Renders the authoring folder `dir` into plain files under `out` for a static web
    // server: every reply this server would give on `day`, under the file name it is read
    // from (getConfig.json, getConfig.<channel>.json, public/static/...), each one resolved
    // through resolve() and so checked as a request is (path inside the folder, regular
    // file, size), and refused unless it is valid JSON. `out` is replaced only when every
    // file passed; a file whose bytes did not change keeps its previous modification time,
    // so the validators a web server derives from it (ETag, Last-Modified) stay the same.
    static bool publish(const std::string& dir, const std::string& out, const Day& day, PublishReport& report);
private:
    Reply serveFile(const std::string& relative) const;

    std::string _dir;  // canonical, without a trailing '/'
    std::function<void(const std::string&)> _log;
    std::optional<Day> _day;
    httplib::Server _server;
    std::atomic<bool> _listenEnded{false};
};

}  // namespace eventserver
