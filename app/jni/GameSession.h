// One run of the game inside a host process that loaded the shared library: the engine set
// up as the desktop program sets it up (same options, same clock and seed rules), the Java
// host behind the message channel, the built-in player when asked for, and frames stepped
// by the host, headless or in an SDL window. Depends on the desktop program's runner and
// options, the game's start-up and the main-thread gate.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace glimzo::jni {

// At most one run at a time; its thread is the engine's main thread.
class GameSession {
public:
    static GameSession& instance();

    // Starts the game with the desktop program's options ("--headless", "--seed", "--clock",
    // "--data-dir", "--autoplay", "--frames", ...); without "--headless" it opens a window.
    // False with `error` for bad options, a run already going or a window that cannot open.
    bool start(const std::vector<std::string>& args, std::string& error);
    // Steps up to `count` frames on the calling thread, which must be the one that started
    // the run; returns how many ran: fewer once the game has asked to end, the window was
    // closed or the options' frame limit is reached.
    int step(int count);
    // Ends the run and tears the engine down; the game's process-wide state stays, as in a
    // process that goes on.
    void stop();

    bool isRunning() const { return run_ != nullptr; }
    // Frames stepped since the start.
    long frame() const;

private:
    struct Run;
    GameSession();
    ~GameSession();
    bool stepOne();
    std::unique_ptr<Run> run_;
};

}  // namespace glimzo::jni
