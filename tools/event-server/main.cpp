// Command line of glimzo-event-server: --dir DIR [--port N] [--host ADDRESS] [--day YYYY-MM-DD],
// or --dir DIR --publish OUT [--day YYYY-MM-DD] to render the folder into static files.
// Serving prints "listening on http://HOST:PORT/" once bound (with --port 0 the port is chosen by
// the system, which is how tests find it), then one line per request. SIGINT and SIGTERM
// end it cleanly.
#include "EventServer.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace {

// The caller picks the stream: --help prints to stdout and exits with 0, while an unknown option
// prints to stderr and exits with 2.
void usage(FILE* out) {
    std::fprintf(out,
                 "usage: glimzo-event-server --dir DIR [--port N] [--host ADDRESS] [--day YYYY-MM-DD]\n"
                 "       glimzo-event-server --dir DIR --publish OUT [--day YYYY-MM-DD]\n"
                 "  --dir DIR        folder of JSON files (getConfig.json, getLottery.json, getSlots.json,\n"
                 "                   public/static/challenge.json; <name>.<channel>.json per channel)\n"
                 "  --port N         TCP port, 0 for any free port (default 8787)\n"
                 "  --host ADDRESS   address to listen on (default 127.0.0.1, loopback only)\n"
                 "  --day DAY        resolve relative dates (\"today+3d\") for this local day, not today\n"
                 "  --publish OUT    write every reply as a plain file under OUT for a static web server\n"
                 "                   (dates resolved for --day, default today) and exit; OUT is replaced\n"
                 "                   only when every file is valid JSON and inside the folder\n");
}

// Accepts plain digits only, so "", "+80" and "-1" fail. The limit of five characters keeps atoi
// within int: "99999" still converts and is then refused by the range check. In that case port has
// already been overwritten, so use it only after a true result.
bool parsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    port = std::atoi(text.c_str());
    return port <= 65535;
}

// Compares the text without resolving names, and only decides whether main prints the warning.
// rfind with position 0 can match only at the start, which makes it a prefix test.
bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

// Exit status 2 means a bad command line, 1 a failed publish, bind or listen, and 0 success.
// Publishing returns before any signal or socket is set up.
int main(int argc, char** argv) {
    std::string dir;
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string publishTo;
    std::optional<eventserver::Day> day;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        // Checked once for all options that take a value, so each argv[++i] below stays inside the
        // array.
        if ((arg == "--dir" || arg == "--port" || arg == "--host" || arg == "--day" || arg == "--publish") &&
            i + 1 >= argc) {
            std::fprintf(stderr, "glimzo-event-server: %s needs a value\n", arg.c_str());
            return 2;
        }
        if (arg == "--dir") {
            dir = argv[++i];
        } else if (arg == "--port") {
            const std::string value = argv[++i];
            if (!parsePort(value, port)) {
                std::fprintf(stderr, "glimzo-event-server: --port needs a number from 0 to 65535, got '%s'\n", value.c_str());
                return 2;
            }
        } else if (arg == "--host") {
            host = argv[++i];
        } else if (arg == "--publish") {
            publishTo = argv[++i];
        } else if (arg == "--day") {
            const std::string value = argv[++i];
            eventserver::Day parsed;
            if (!eventserver::EventServer::parseDay(value, parsed)) {
                std::fprintf(stderr, "glimzo-event-server: --day needs a day YYYY-MM-DD, got '%s'\n", value.c_str());
                return 2;
            }
            day = parsed;
        } else {
            std::fprintf(stderr, "glimzo-event-server: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    // With an error code, is_directory returns false on failure instead of throwing, so an
    // unreadable path ends in the same message.
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "glimzo-event-server: --dir must name an existing folder%s%s\n", dir.empty() ? "" : ", got ",
                     dir.c_str());
        return 2;
    }
    if (!publishTo.empty()) {
        // The day is fixed once, so a run that crosses midnight still uses one day for publish()
        // and the summary.
        const eventserver::Day on = day ? *day : eventserver::EventServer::localDay(std::time(nullptr));
        eventserver::PublishReport report;
        const bool ok = eventserver::EventServer::publish(dir, publishTo, on, report);
        for (const auto& name : report.skipped) std::printf("not published (no request reads it): %s\n", name.c_str());
        for (const auto& problem : report.problems) std::fprintf(stderr, "glimzo-event-server: %s\n", problem.c_str());
        if (!ok) {
            std::fprintf(stderr, "glimzo-event-server: nothing published, %s left as it was\n", publishTo.c_str());
            return 1;
        }
        for (const auto& name : report.files) std::printf("published %s\n", name.c_str());
        std::printf("published %zu files for %04d-%02d-%02d into %s\n", report.files.size(), on.year, on.month, on.day,
                    publishTo.c_str());
        return 0;
    }
    if (!isLoopback(host)) {
        std::fprintf(stderr, "glimzo-event-server: warning: listening on %s, reachable from other machines\n", host.c_str());
    }

    // The signals are taken by one waiting thread, so the server threads never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit the mask of the thread that creates them, so this must come before any
    // thread starts. A signal that arrives before sigwait runs stays pending instead of ending the
    // process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Declared before the server so that it is destroyed after it, because the log callback keeps
    // a reference to it. The lock keeps lines from different request threads whole.
    std::mutex outMutex;
    eventserver::EventServer server(dir, [&outMutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(outMutex);
        std::printf("%s\n", line.c_str());
        // Piped output is normally buffered in blocks, so without the flush a reader would see
        // lines late.
        std::fflush(stdout);
    });
    server.setDay(day);
    const int bound = server.bind(host, port);
    if (bound < 0) {
        std::fprintf(stderr, "glimzo-event-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("listening on http://%s:%d/ serving %s\n", host.c_str(), bound, dir.c_str());
    std::fflush(stdout);

    // The server is captured by reference, which holds because main joins this thread before the
    // server is destroyed.
    std::thread waiter([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });
    const bool ok = server.listen();
    // The signal is blocked in the waiter too, so it is handed to sigwait, or stays pending until
    // sigwait is reached.
    if (!ok) {
        // Serving ended without a signal: wake the waiter so it can be joined.
        pthread_kill(waiter.native_handle(), SIGTERM);
    }
    // Needed on both paths: destroying a std::thread that is still joinable calls std::terminate.
    waiter.join();
    return ok ? 0 : 1;
}
