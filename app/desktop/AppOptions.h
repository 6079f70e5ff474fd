// The command line of `glimzo`, parsed into one plain struct that the runner, the first
// scene and the game read. To add an option: add its field here and one row to the
// option table in AppOptions.cpp (name, argument, help text, how it sets the field).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glimzo {

// One `--screenshot FRAME:FILE`: a PNG of frame FRAME (counted from 0) after it is drawn.
struct ScreenshotRequest {
    long frame = 0;
    std::string file;
};

struct AppOptions {
    bool headless = false;
    // Stop after this many frames; empty = run until quit.
    std::optional<long> frames;
    // Frame size in pixels; 0 = the mode's default (window: fitted to the screen, headless 640 x 960).
    int width = 0;
    int height = 0;
    // Seed for the C library's rand(); empty = the game seeds it from the clock.
    std::optional<unsigned> seed;
    std::string dataDir;    // writable directory; empty = the platform default
    std::string assetsDir;  // asset root; empty = the build's asset tree or <exe dir>/assets
    std::string lang;       // "zh", "en" or empty for the device language
    // Start the wall clock at this epoch time; headless runs advance it by 1/60 s a frame.
    std::optional<double> clockEpoch;
    std::string inputFile;  // scripted input (see InputScript.h)
    std::vector<ScreenshotRequest> screenshots;
    std::string traceFile;  // JSON lines written through Trace.h
    bool demo = false;      // always show the engine demonstration scene
    // The window's renderer: "gl", "software" or empty for the start-up choice (see
    // chooseWindowRenderer in Runner.h).
    std::string renderer;
    // The built-in player: taps the largest group, starts new games, declines revives.
    bool autoplay = false;
    // ... in the activity mode, entered from the menu through its intro panel.
    bool autoplayActivity = false;
    // The desktop host's answer to "GetVideo": a rewarded video is ready.
    bool videoReady = false;
    // Channel markers the desktop host reports (comma-separated on the command line).
    std::vector<std::string> plugs;
    // Placeholder interstitials from the desktop host (testing); off, the host shows none.
    bool placeholderAdverts = false;
    // How long the host's placeholder adverts and videos stay up.
    double adSeconds = 2.0;
    // Codes the host pushes into the game at start (e.g. 381 shows the announcement button).
    std::vector<int> hostCodes;
    // Headless: each frame first waits for the HTTP requests in flight (up to 10 s), so a
    // self-played run against an event server is the same whatever the machine's load.
    bool awaitNetwork = false;
    // Every log line; by default the program prints warnings and errors only.
    bool verbose = false;
    bool version = false;
    bool help = false;

    // Directory of the running executable, filled by the runner (used for defaults).
    std::string exeDir;
};

struct ParseOutcome {
    bool ok = true;
    std::string error;  // one line, without the program name
};

// Parses argv[1..]; "--name value" and "--name=value" are both accepted. Unknown options,
// stray arguments and bad values fail with a message naming the option.
ParseOutcome parseAppOptions(const std::vector<std::string>& args, AppOptions& out);

// The --help text, generated from the option table.
std::string appUsage();

}  // namespace glimzo
