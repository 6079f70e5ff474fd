/*
 * Turns the text of an input script into events ordered by frame. load reads the whole file and
 * hands it to parse, which checks each line word by word and stops at the first bad one. Events
 * gather in a local list that replaces the member only after the last line has passed, so a failed
 * call leaves the earlier events as they were.
 */
#include "app/desktop/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace glimzo {

namespace {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The digit test comes first because strtol alone would accept a sign or stop quietly at the x of
// 12x. errno then catches numbers too large for a long.
bool toFrame(const std::string& s, long& out) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    errno = 0;
    long v = std::strtol(s.c_str(), nullptr, 10);
    if (errno != 0) return false;
    out = v;
    return true;
}

// Negative values pass. 12px stops at the p and fails the end test, while nan and inf parse fully
// and are caught by isfinite.
bool toCoordinate(const std::string& s, float& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

bool InputScript::parse(const std::string& text, std::string& error) {
    std::vector<ScriptEvent> parsed;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Always returns false, so a rejection is a single return statement. lineNo is captured by
    // reference and names the line being read, counted from 1.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // Cut before splitting, so a comment may follow a command: "30 tap 100 200 # start" still
        // gives four words.
        auto hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        auto words = splitWords(raw);
        if (words.empty()) continue;
        ScriptEvent ev;
        ev.line = lineNo;
        // The reasons name words by their place, never by their text: a file given by
        // mistake (or on purpose) must not have its contents printed.
        if (!toFrame(words[0], ev.frame)) return fail("expected a frame number (0 or more) as word 1");
        if (words.size() < 2) return fail("missing command after the frame (tap, drag, release, key or quit)");
        const std::string& cmd = words[1];
        if (cmd == "tap" || cmd == "drag" || cmd == "release") {
            if (words.size() != 4) return fail(cmd + " needs X and Y in design units");
            if (!toCoordinate(words[2], ev.pos.x)) return fail("bad X coordinate (word 3)");
            if (!toCoordinate(words[3], ev.pos.y)) return fail("bad Y coordinate (word 4)");
            ev.kind = cmd == "tap" ? ScriptEvent::Kind::Tap
                      : cmd == "drag" ? ScriptEvent::Kind::Drag
                                      : ScriptEvent::Kind::Release;
        } else if (cmd == "key") {
            if (words.size() != 3) return fail("key needs one key name (back or menu)");
            if (words[2] == "back") ev.kind = ScriptEvent::Kind::KeyBack;
            else if (words[2] == "menu") ev.kind = ScriptEvent::Kind::KeyMenu;
            else return fail("unknown key as word 3 (back or menu)");
        } else if (cmd == "quit") {
            if (words.size() != 2) return fail("quit takes no arguments");
            ev.kind = ScriptEvent::Kind::Quit;
        } else {
            return fail("unknown command as word 2 (tap, drag, release, key or quit)");
        }
        parsed.push_back(ev);
    }
    // Stability matters: a drag and a release both on frame 10 must keep their file order, even
    // when a later line for frame 5 moves ahead of them.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    events = std::move(parsed);
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read input script " + path;
        return false;
    }
    std::stringstream buf;
    buf << file.rdbuf();
    if (!parse(buf.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace glimzo
