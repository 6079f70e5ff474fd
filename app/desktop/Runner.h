// The runner of `glimzo`: sets the engine up from the command line (assets, writable
// directory, language, clock, seed, audio backend, trace), creates the first scene and
// runs the frames, either in an SDL window at 60 frames per second or headless, as fast
// as possible with scripted input and PNG screenshots.
#pragma once

#include <string>
#include <vector>

#include "app/desktop/AppOptions.h"

namespace glimzo {

// Exit codes of the program.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Parses the command line and runs; what main() does.
int glimzoMain(int argc, char** argv);

// Runs with parsed options and returns the exit code. Headless runs may be made from
// tests in-process: the engine is torn down (Director::reset) before this returns.
int runApp(const AppOptions& options);

// The engine set up from the options, as the runner does before the first scene: clock,
// seed, asset root and search paths, writable directory, language, design resolution. The
// shared library (app/jni) starts the game the same way. False, with a sentence for the
// player in `error`, when the data directory is taken by another running game: nothing has
// been written then, and the engine is torn down again.
bool setUpEngine(const AppOptions& options, std::string& error);
// The engine torn down after a run: scenes, renderer, pool, audio, clock.
void tearDownEngine();

// The language of the texts: --lang, else from the locale (LC_ALL, LC_MESSAGES, LANG):
// "zh" for a Chinese one, "en" for any other.
std::string chooseLanguage(const AppOptions& options);

// The asset root the options choose: --assets, else <prefix>/share/glimzo for a program
// installed in <prefix>/bin, else the build's asset tree when it exists, else
// "<exe dir>/assets".
std::string chooseAssetRoot(const AppOptions& options);

// Milliseconds since the program's static start-up (after the dynamic loader), on a
// monotonic clock; what "first frame presented" reports.
double millisecondsSinceStart();

// `text` broken at spaces into lines of at most `width` characters (a longer word, such as a
// path, stands on a line of its own), for message boxes that do not wrap by themselves.
std::string wrapLines(const std::string& text, size_t width);

// The directory of the running executable ("" when unknown).
std::string executableDir();

}  // namespace glimzo
