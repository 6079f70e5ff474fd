/*
 * Turns the program's argument words into an AppOptions by looking each one up in a static table,
 * and builds the help text from that same table, so parsing and help cannot drift apart. For each
 * word the parser finds the row, works out where its value comes from and calls the row's setter,
 * which checks the value and writes the field. An error text travels back from the setter as a
 * failed ParseOutcome, and parsing stops at the first one. Rules that involve two options are
 * checked only after all words are read.
 */
#include "app/desktop/AppOptions.h"

#include "engine/base/Clock.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace glimzo {

namespace {

// Whole decimal number in [lo, hi]; no sign tricks, no trailing junk. Read as long long:
// a 32-bit long (armhf) does not hold every seed.
template <class Whole>
bool parseLong(const std::string& s, long long lo, long long hi, Whole& out) {
    // The characters are checked before strtoll sees them, because strtoll by itself would skip
    // leading spaces and accept a plus sign. A minus is allowed only in first place and with
    // something after it, so "-5" gets through here and is then refused by the range when lo is 0.
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-' && s.size() > 1)) return false;
    }
    // strtoll reports overflow only through errno, which it does not clear on success, so a stale
    // value has to be reset first.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    // Written only on success, so a caller's variable keeps its old value when the text is
    // refused. The cast loses nothing as long as the caller's hi fits in Whole.
    out = static_cast<Whole>(v);
    return true;
}

// Looser than parseLong: strtod also takes forms such as "1e2" or ".5". The end check refuses
// trailing text ("2s") and text with no number at all, and isfinite refuses "inf" and "nan", which
// strtod would otherwise accept.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

using Setter = std::function<std::string(AppOptions&, const std::string&)>;

// One row of the table. The setter receives an empty string when no value was given, which happens
// for flags and for an optional argument that was left out.
struct OptionSpec {
    const char* name;
    const char* argName;  // null for a flag
    const char* help;
    Setter set;           // returns an error text, empty when fine
    bool optionalArg = false;  // the value may be left out (the next word is taken unless it is an option)
};

// Built once, on the first call, and shared by the parser and the help text. The order of the rows
// is the order in which the help lists them.
const std::vector<OptionSpec>& optionTable() {
    static const std::vector<OptionSpec> table = {
        {"--headless", nullptr, "no window: step frames as fast as possible (dt 1/60 s)",
         [](AppOptions& o, const std::string&) { o.headless = true; return std::string(); }},
        {"--frames", "N", "stop after N frames",
         [](AppOptions& o, const std::string& v) {
             long long n = 0;
             if (!parseLong(v, 0, std::numeric_limits<int>::max(), n)) return "--frames needs a whole number >= 0, got '" + v + "'";
             // The upper bound is that of int rather than long, so the cast is exact even where
             // long has 32 bits.
             o.frames = static_cast<long>(n);
             return std::string();
         }},
        {"--size", "WxH", "frame size in pixels (window: the largest 2:3 that fits the screen; headless 640x960)",
         [](AppOptions& o, const std::string& v) {
             auto x = v.find('x');
             long long w = 0, h = 0;
             // "640x960" splits at the first x into "640" and "960". A missing side gives an empty
             // string and a second x stays in the height part, and parseLong refuses both. Width
             // and height are stored only once both are valid.
             if (x == std::string::npos || !parseLong(v.substr(0, x), 1, 16384, w) ||
                 !parseLong(v.substr(x + 1), 1, 16384, h))
                 return "--size needs WIDTHxHEIGHT in pixels (1..16384), got '" + v + "'";
             o.width = static_cast<int>(w);
             o.height = static_cast<int>(h);
             return std::string();
         }},
        {"--seed", "N", "fixed seed for the C library's rand()",
         [](AppOptions& o, const std::string& v) {
             long long n = 0;
             if (!parseLong(v, 0, std::numeric_limits<unsigned>::max(), n))
                 return "--seed needs a whole number from 0 to 4294967295, got '" + v + "'";
             o.seed = static_cast<unsigned>(n);
             return std::string();
         }},
        {"--data-dir", "DIR", "writable directory for settings, saves and databases",
         [](AppOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--data-dir needs a directory");
             o.dataDir = v;
             return std::string();
         }},
        {"--assets", "DIR", "asset root (default: <prefix>/share/glimzo when installed, else the build's asset tree)",
         [](AppOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--assets needs a directory");
             o.assetsDir = v;
             return std::string();
         }},
        {"--lang", "zh|en", "language of the texts (default: the device language)",
         [](AppOptions& o, const std::string& v) {
             if (v != "zh" && v != "en") return "--lang must be zh or en, got '" + v + "'";
             o.lang = v;
             return std::string();
         }},
        {"--clock", "EPOCH", "start the wall clock at EPOCH seconds (headless: advances 1/60 s a frame)",
         [](AppOptions& o, const std::string& v) {
             // Whole seconds only: a fraction, an exponent or hexadecimal would be read
             // differently by different parsers, and far dates overflow the day numbers.
             long long t = 0;
             if (!parseLong(v, 0, engine::Clock::kLatestSeconds, t))
                 return "--clock needs whole seconds since the epoch from 0 to " +
                        std::to_string(engine::Clock::kLatestSeconds) + " (the year 9999), got '" + v + "'";
             o.clockEpoch = static_cast<double>(t);
             return std::string();
         }},
        {"--input", "FILE", "scripted input: lines 'FRAME tap|drag|release X Y', 'FRAME key back|menu', 'FRAME quit'",
         [](AppOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--input needs a file");
             o.inputFile = v;
             return std::string();
         }},
        {"--screenshot", "FRAME:FILE", "write frame FRAME (from 0) as a PNG file; repeatable",
         [](AppOptions& o, const std::string& v) {
             // Only the first colon separates, so the file name may hold more of them:
             // "12:a:b.png" is frame 12 and file "a:b.png". The size test refuses "12:", which
             // names no file.
             auto colon = v.find(':');
             long long f = 0;
             if (colon == std::string::npos || colon + 1 >= v.size() ||
                 !parseLong(v.substr(0, colon), 0, std::numeric_limits<int>::max(), f))
                 return "--screenshot needs FRAME:FILE with FRAME a whole number >= 0, got '" + v + "'";
             // Appends, so each use of the option adds a request; the list options below clear
             // their list first and a repeat replaces it.
             o.screenshots.push_back({static_cast<long>(f), v.substr(colon + 1)});
             return std::string();
         }},
        {"--trace", "FILE", "write the game's trace events to FILE as JSON lines",
         [](AppOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--trace needs a file");
             o.traceFile = v;
             return std::string();
         }},
        {"--autoplay", "[classic|activity]",
         "let the built-in player play the classic game (no revives) or the activity mode (continues when it has the stars)",
         [](AppOptions& o, const std::string& v) {
             // An empty value is valid here and means classic. Both fields are set each time, so a
             // later --autoplay fully overrides an earlier one.
             if (!v.empty() && v != "classic" && v != "activity")
                 return "--autoplay takes classic or activity, got '" + v + "'";
             o.autoplay = true;
             o.autoplayActivity = v == "activity";
             return std::string();
         },
         true},
        {"--video", "0|1", "the desktop host's answer whether a rewarded video is ready (default 0)",
         [](AppOptions& o, const std::string& v) {
             if (v != "0" && v != "1") return "--video must be 0 or 1, got '" + v + "'";
             o.videoReady = v == "1";
             return std::string();
         }},
        {"--plugs", "A,B,...", "channel markers the desktop host reports (e.g. huawei,xiaomi)",
         [](AppOptions& o, const std::string& v) {
             o.plugs.clear();
             size_t start = 0;
             // Once the last piece is read, start becomes size + 1 and the loop ends. Empty pieces
             // are dropped: "a,,b" gives a and b, and an empty value leaves the list empty.
             while (start <= v.size()) {
                 size_t comma = v.find(',', start);
                 if (comma == std::string::npos) comma = v.size();
                 if (comma > start) o.plugs.push_back(v.substr(start, comma - start));
                 start = comma + 1;
             }
             return std::string();
         }},
        {"--host-codes", "N,N,...", "codes the desktop host pushes at start (381 announcements, 383 custom phone, 600 operator)",
         [](AppOptions& o, const std::string& v) {
             o.hostCodes.clear();
             size_t start = 0;
             // Unlike --plugs, an empty piece is an error. Because the loop still runs when start
             // equals the size, the nothing after the comma in "381," is examined and refused, and
             // so is an empty value.
             while (start <= v.size()) {
                 size_t comma = v.find(',', start);
                 if (comma == std::string::npos) comma = v.size();
                 long long n = 0;
                 if (!parseLong(v.substr(start, comma - start), 0, 99999, n))
                     return "--host-codes needs comma-separated numbers, got '" + v + "'";
                 o.hostCodes.push_back(static_cast<int>(n));
                 start = comma + 1;
             }
             return std::string();
         }},
        {"--ads", "none|placeholder", "interstitial adverts: none, or skippable placeholders for testing (default none)",
         [](AppOptions& o, const std::string& v) {
             if (v != "none" && v != "placeholder") return "--ads must be none or placeholder, got '" + v + "'";
             o.placeholderAdverts = v == "placeholder";
             return std::string();
         }},
        {"--ad-seconds", "S", "how long the host's placeholder adverts and videos stay up (default 2)",
         [](AppOptions& o, const std::string& v) {
             double t = 0;
             // Both ends are allowed, and fractions too, so 0 and 0.5 are valid.
             if (!parseDouble(v, t) || t < 0 || t > 600) return "--ad-seconds needs seconds from 0 to 600, got '" + v + "'";
             o.adSeconds = t;
             return std::string();
         }},
        {"--renderer", "gl|gles2|software",
         "the window's renderer: gl (accelerated), gles2 (OpenGL ES 2, as on a phone) or software (drawn by SDL, "
         "no GL loaded); default: chosen at start",
         [](AppOptions& o, const std::string& v) {
             if (v != "gl" && v != "gles2" && v != "software")
                 return "--renderer must be gl, gles2 or software, got '" + v + "'";
             o.renderer = v;
             return std::string();
         }},
        {"--demo", nullptr, "show the engine demonstration scene instead of the game",
         [](AppOptions& o, const std::string&) { o.demo = true; return std::string(); }},
        {"--await-network", nullptr, "headless: each frame waits for HTTP requests in flight (repeatable runs against a server)",
         [](AppOptions& o, const std::string&) { o.awaitNetwork = true; return std::string(); }},
        {"--verbose", nullptr, "print every log line (default: warnings and errors only)",
         [](AppOptions& o, const std::string&) { o.verbose = true; return std::string(); }},
        {"--version", nullptr, "print the version and exit",
         [](AppOptions& o, const std::string&) { o.version = true; return std::string(); }},
        {"--help", nullptr, "show this help and exit",
         [](AppOptions& o, const std::string&) { o.help = true; return std::string(); }},
    };
    return table;
}

}  // namespace

// Setters write straight into out, so after a failure it still holds whatever the earlier words
// set; use it only when the outcome is ok.
ParseOutcome parseAppOptions(const std::vector<std::string>& args, AppOptions& out) {
    const auto& table = optionTable();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg, value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Only the first equals sign splits, so "--data-dir=/a=b" has the value "/a=b".
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                // Remembered separately because the value may be empty: "--trace=" supplies an
                // empty value, which the setter refuses, whereas "--trace" takes the next word.
                inlineValue = true;
            }
        } else {
            return {false, "unexpected argument '" + arg + "'"};
        }
        // The scan does not stop at a match, so names must be unique; of two equal ones the later
        // row would win.
        const OptionSpec* option = nullptr;
        for (const auto& s : table)
            if (name == s.name) option = &s;
        if (!option) return {false, "unknown option " + name};
        if (option->optionalArg) {
            // In "--autoplay --verbose" the second word stays an option of its own, while in
            // "--autoplay activity" it is consumed by advancing i. With an inline value the next
            // word is left alone.
            if (!inlineValue && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
        } else if (option->argName) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) return {false, name + " needs a value (" + option->argName + ")"};
                // A required value is the next word whatever it looks like, even one that begins
                // with two dashes.
                value = args[++i];
            }
        } else if (inlineValue) {
            // Even "--headless=" is refused, since a flag's setter ignores its value and the text
            // would be lost silently.
            return {false, name + " takes no value"};
        }
        std::string err = option->set(out, value);
        if (!err.empty()) return {false, err};
    }
    // Checked after the loop because the two options may come in either order. With --frames 10
    // the last frame is 9, so a screenshot of frame 10 is refused; without --frames the run has no
    // set end and there is nothing to compare.
    if (out.frames) {
        for (const auto& shot : out.screenshots)
            if (shot.frame >= *out.frames)
                return {false, "--screenshot frame " + std::to_string(shot.frame) + " is never reached with --frames " +
                                   std::to_string(*out.frames) + " (frames count from 0)"};
    }
    return {};
}

// Reads only the table, so a new row shows up here without any change.
std::string appUsage() {
    std::string text = "usage: glimzo [options]\n\noptions:\n";
    for (const auto& s : optionTable()) {
        std::string left = std::string("  ") + s.name;
        if (s.argName) left += std::string(" ") + s.argName;
        // Help texts line up at column 28: "  --frames N" is 12 characters and gets 16 spaces. A
        // left part of 28 or more, such as that of --autoplay, gets two spaces instead, which also
        // keeps the subtraction from wrapping below zero.
        if (left.size() < 28) left.append(28 - left.size(), ' ');
        else left += "  ";
        text += left + s.help + "\n";
    }
    return text;
}

}  // namespace glimzo
