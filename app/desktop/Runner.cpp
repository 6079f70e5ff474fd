#include "app/desktop/Runner.h"

#include <SDL.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/desktop/DemoScene.h"
#include "app/desktop/FirstScene.h"
#include "app/desktop/Loops.h"
#include "app/desktop/RendererChoice.h"
#include "app/desktop/Trace.h"
#include "app/desktop/WindowPlacement.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlAudioBackend.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"

#ifndef GLIMZO_VERSION
#define GLIMZO_VERSION "0.0.0"
#endif

#ifndef GLIMZO_INSTALLED_DATA_DIR
#define GLIMZO_INSTALLED_DATA_DIR "share/glimzo"
#endif

#ifndef GLIMZO_BUILD_ASSET_DIR
#define GLIMZO_BUILD_ASSET_DIR ""
#endif

namespace glimzo {

namespace {

// Set once while the program starts; read, never changed.
const std::chrono::steady_clock::time_point s_started = std::chrono::steady_clock::now();

constexpr float kDesignWidth = 640.f;
constexpr float kDesignHeight = 960.f;

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

// Everything a scene may rely on before it is created.
bool setUpEngine(const AppOptions& options, std::string& error) {
    // Our databases hold a few pages each, yet SQLite sets aside room for twenty per
    // connection (about 87 KB) as it opens one; pages are taken as they are needed instead.
    // Only possible before the first database opens (SQLite refuses it later, harmlessly).
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    if (options.clockEpoch) engine::Clock::setFixed(*options.clockEpoch);
    if (options.seed) std::srand(*options.seed);

    auto* files = engine::FileUtils::getInstance();
    std::string assets = chooseAssetRoot(options);
    engine::logTagged(engine::LogLevel::Info, "runner", "assets from %s", assets.c_str());
    if (!isDirectory(assets))
        engine::logTagged(engine::LogLevel::Warn, "runner", "asset folder %s not found; pictures will be missing",
                          assets.c_str());
    // English texts and text pictures live in a parallel tree "en/" of the same layout;
    // with --lang en it is searched first and the main tree fills in everything else.
    const std::string english = assets + "/en";
    const std::string lang = chooseLanguage(options);
    engine::logTagged(engine::LogLevel::Info, "runner", "language %s", lang.c_str());
    if (lang == "en" && isDirectory(english)) {
        files->setAssetRoot(english);
        files->setSearchPaths({"Images", std::filesystem::absolute(assets).string(), "res"});
    } else {
        files->setAssetRoot(assets);
        files->setSearchPaths({"res"});
    }
    files->setWritablePath(engine::FileUtils::resolveDefaultWritablePath(
        options.dataDir.empty() ? std::nullopt : std::optional<std::string>(options.dataDir)));
    // Two games on one folder would overwrite each other's progress: the second one stops
    // here, before anything of the folder is read or written.
    if (!files->claimWritablePath(error)) {
        if (engine::Clock::isFixed()) engine::Clock::useSystemClock();
        return false;
    }

    // The game reads the language through the device; it sees the one the trees were
    // chosen for.
    engine::Device::setLanguageOverride(lang);
    engine::Director::getInstance()->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    return true;
}

void tearDownEngine() {
    auto* director = engine::Director::getInstance();
    director->reset();
    // Frees the SDL renderer (and with it the window) before SDL shuts down.
    director->setRenderer(std::make_unique<engine::NullRenderer>());
    engine::AutoreleasePool::getInstance()->drain();
    engine::AudioEngine::resetInstance();
    engine::Device::setLanguageOverride("");
    if (engine::Clock::isFixed()) engine::Clock::useSystemClock();
    engine::FileUtils::getInstance()->releaseWritablePath();
}

namespace {

// Without a sound card ALSA writes its complaints straight to stderr, past our log; they
// are kept out of the terminal while the audio opens. When no real driver opens, SDL's
// dummy driver takes the sound so that playing it needs no special case.
void openSound() {
    auto* audio = engine::AudioEngine::getInstance();
    std::fflush(stderr);
    const int savedErr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedErr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    const engine::LogSink previous = engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    bool opened = engine::useSdlAudioBackend(*audio);
    const bool driverChosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
    if (!opened && !driverChosen) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = engine::useSdlAudioBackend(*audio);
    }
    engine::setLogSink(previous);
    if (savedErr >= 0 && devNull >= 0) dup2(savedErr, STDERR_FILENO);
    if (devNull >= 0) close(devNull);
    if (savedErr >= 0) close(savedErr);
    if (!driverChosen && opened && std::getenv("SDL_AUDIODRIVER")) {
        engine::logTagged(engine::LogLevel::Warn, "runner", "no audio device; sound goes to SDL's dummy driver");
    } else if (!opened) {
        engine::logTagged(engine::LogLevel::Warn, "runner", "no audio device; sound is off");
    }
}

int finish(int code, FrameDriver& driver) {
    for (const auto& shot : driver.pendingScreenshots())
        std::fprintf(stderr, "glimzo: frame %ld was never reached; %s not written\n", shot.frame, shot.file.c_str());
    if (code == kExitOk && !driver.pendingScreenshots().empty()) code = kExitFailure;
    return code;
}

}  // namespace

double millisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s_started).count();
}

std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return exe.parent_path().string();
}

std::string chooseLanguage(const AppOptions& options) {
    if (!options.lang.empty()) return options.lang;
    // The game has Chinese and English texts: Chinese for a Chinese locale, English for
    // every other one.
    return engine::Device::getLanguageCode() == "zh" ? "zh" : "en";
}

std::string chooseAssetRoot(const AppOptions& options) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    const std::filesystem::path exeDir = options.exeDir.empty() ? executableDir() : options.exeDir;
    // An installed program (<prefix>/bin/glimzo) takes <prefix>/share/glimzo, wherever the
    // prefix was moved to.
    const std::string installed = (exeDir.parent_path() / GLIMZO_INSTALLED_DATA_DIR).string();
    if (exeDir.filename() == "bin" && isDirectory(installed)) return installed;
    std::string built = GLIMZO_BUILD_ASSET_DIR;
    if (isDirectory(built)) return built;
    return (exeDir / "assets").string();
}

namespace {
// Where there is a display, a start that cannot go on says so in a window too: a game
// started from a launcher has no terminal to read.
void showStartFailure(const std::string& error) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
    if (std::getenv("GLIMZO_NO_MESSAGE_BOX") != nullptr) return;  // tests that start two games
    // SDL's box does not wrap: a long reason would run off the screen.
    const std::string text = wrapLines("Glimzo cannot start: " + error + ".", 64);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Glimzo", text.c_str(), nullptr);
}
}  // namespace

std::string wrapLines(const std::string& text, size_t width) {
    std::string out, line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ' || c == '\n') {
            flushWord();
            if (c == '\n') {
                out += line + "\n";
                line.clear();
            }
        } else {
            word += c;
        }
    }
    flushWord();
    return out + line;
}

int runApp(const AppOptions& options) {
    InputScript script;
    if (!options.inputFile.empty()) {
        std::string error;
        if (!script.load(options.inputFile, error)) {
            std::fprintf(stderr, "glimzo: %s\n", error.c_str());
            return kExitUsage;
        }
    }
    TraceWriter trace;
    if (!options.traceFile.empty()) {
        std::string error;
        if (!trace.open(options.traceFile, error)) {
            std::fprintf(stderr, "glimzo: %s\n", error.c_str());
            return kExitFailure;
        }
        trace.install();
    }

    {
        std::string error;
        if (!setUpEngine(options, error)) {
            std::fprintf(stderr, "glimzo: %s\n", error.c_str());
            if (!options.headless) showStartFailure(error);
            return kExitFailure;
        }
    }
    auto* director = engine::Director::getInstance();
    engine::SdlRenderer* window = nullptr;
    if (options.headless) {
        int w = options.width > 0 ? options.width : static_cast<int>(kDesignWidth);
        int h = options.height > 0 ? options.height : static_cast<int>(kDesignHeight);
        if (options.screenshots.empty()) {
            // Nothing is ever looked at: skip the pixels altogether.
            director->setRenderer(std::make_unique<engine::NullRenderer>(engine::Size(float(w), float(h))));
        } else {
            auto offscreen = engine::SdlRenderer::createOffscreen(w, h);
            if (!offscreen) {
                std::fprintf(stderr, "glimzo: cannot create a %dx%d off-screen surface\n", w, h);
                tearDownEngine();
                return kExitFailure;
            }
            director->setRenderer(std::move(offscreen));
        }
        engine::AudioEngine::getInstance()->useSilentBackend();
    } else {
        const engine::Size design(kDesignWidth, kDesignHeight);
        // One video start for the display query, the renderer probe and the window: each
        // start connects to the display server anew.
        const bool videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const std::optional<SDL_Rect> saved = loadWindowBounds();
        SDL_Rect bounds = chooseWindowBounds(design, usableDisplayAreas(), saved);
        // A restored window stays where the player left it (its frame on the display); only
        // a window we sized is refitted.
        const bool restored = saved && saved->x == bounds.x && saved->y == bounds.y && saved->w == bounds.w &&
                              saved->h == bounds.h;
        const bool explicitSize = options.width > 0 && options.height > 0;
        const bool sizedByUs = !explicitSize && !restored;
        // A window saved in another shape (before the window kept the game's) comes back
        // as the largest of the game's shape inside it; one a pixel off (whole pixels, the
        // window manager's rounding) stays as it was.
        if (restored) {
            int fitW = 0, fitH = 0;
            engine::fitAspect(design, bounds.w, bounds.h, fitW, fitH);
            if (bounds.w - fitW > 1 || bounds.h - fitH > 1) bounds.w = fitW, bounds.h = fitH;
        }
        if (explicitSize) {
            bounds = SDL_Rect{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                              options.width, options.height};
        }
        const RendererChoice renderer = chooseWindowRenderer(probeRendererFacts(options));
        engine::logTagged(engine::LogLevel::Info, "runner", "window renderer chosen: %s (%s)",
                          renderer.kind == engine::WindowRenderer::Software ? "software"
                          : renderer.kind == engine::WindowRenderer::Gles2  ? "gles2"
                                                                             : "gl",
                          renderer.reason.c_str());
        auto win = engine::SdlRenderer::createWindow("Glimzo", bounds.x, bounds.y, bounds.w, bounds.h, renderer.kind);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
        if (!win) {
            std::fprintf(stderr, "glimzo: cannot open a window (no display?); try --headless\n");
            tearDownEngine();
            return kExitFailure;
        }
        window = win.get();
        setGameIcon(*window);
        keepDesignAspect(*window, design);
        if (sizedByUs) keepFrameOnDisplay(*window, design);
        if (restored && !explicitSize) keepFrameOnDisplay(*window, design, saved);
        director->setRenderer(std::move(win));
        openSound();
    }
    director->getRenderer()->setDesignSize(engine::Size(kDesignWidth, kDesignHeight));

    engine::Scene* scene = options.demo ? DemoScene::createScene() : createFirstScene(options);
    if (!scene) {
        std::fprintf(stderr, "glimzo: the first scene could not be created\n");
        tearDownEngine();
        return kExitFailure;
    }
    director->runWithScene(scene);

    FrameDriver driver(options, std::move(script), trace.isOpen() ? &trace : nullptr);
    clearTerminationRequest();
    catchTerminationSignals();
    int code = window ? runWindowLoop(*window, driver) : runHeadlessLoop(driver, options.awaitNetwork);
    restoreTerminationSignals();
    // An explicit --size is a one-off and does not replace the player's window.
    if (window && options.width <= 0) saveWindowBounds(*window);
    if (driver.sessionEnded()) {
        if (terminationRequested()) engine::logTagged(engine::LogLevel::Info, "runner", "terminated by a signal");
        if (const auto& end = backgroundHooks().endSession) end();
    }
    if (!driver.error().empty()) std::fprintf(stderr, "glimzo: %s\n", driver.error().c_str());
    code = finish(code, driver);
    engine::logTagged(engine::LogLevel::Info, "runner", "stopped after %ld frames", driver.frame());
    trace.uninstall();
    tearDownEngine();
    return code;
}

int glimzoMain(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    AppOptions options;
    ParseOutcome parsed = parseAppOptions(args, options);
    if (!parsed.ok) {
        std::fprintf(stderr, "glimzo: %s (see --help)\n", parsed.error.c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(appUsage().c_str(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("glimzo %s\n", GLIMZO_VERSION);
        return kExitOk;
    }
    // The game's fixed log texts are info lines: a player's terminal only sees problems.
    engine::setLogLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warn);
    options.exeDir = executableDir();
    int code = runApp(options);
    SDL_Quit();
    return code;
}

}  // namespace glimzo
