// A run of the game driven by a host; see GameSession.h.
#include "app/jni/GameSession.h"

#include <SDL.h>

#include "app/desktop/AppOptions.h"
#include "app/desktop/Autoplay.h"
#include "app/desktop/FrameDriver.h"
#include "app/desktop/InputScript.h"
#include "app/desktop/Runner.h"
#include "app/desktop/WindowInput.h"
#include "app/jni/JniHost.h"
#include "app/jni/MainThreadGate.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/SdlAudioBackend.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "game/bridge/PlatformMessage.h"
#include "game/flow/AppDelegate.h"
#include "game/flow/MainLayer.h"
#include "game/bridge/HostBridge.h"

namespace glimzo::jni {

namespace {
constexpr float kDesignWidth = 640.f;
constexpr float kDesignHeight = 960.f;
// The default window is 9:16 while the design is 2:3, so window coordinates need the mapping in
// WindowInput before they mean anything to the game.
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
}  // namespace

// Everything that lives for one run. It stays at one heap address from start() to stop(), so
// pointers into it, such as the host given to PlatformMessage, survive the move into run_.
struct GameSession::Run {
    AppOptions options;
    JniHost host;
    std::unique_ptr<Autoplay> autoplay;
    std::unique_ptr<FrameDriver> driver;
    engine::SdlRenderer* window = nullptr;  // owned by the Director
    WindowInput input;
    // Performance counter value at which the next windowed frame is due.
    Uint64 nextFrame = 0;
    bool closed = false;
    bool inFrame = false;     // a frame is being stepped
    bool stopAfter = false;   // stop() came from inside the frame
};

GameSession& GameSession::instance() {
    static GameSession session;
    return session;
}

GameSession::GameSession() = default;
// Defaulted here because destroying run_ needs the complete Run, which is defined above.
GameSession::~GameSession() = default;

bool GameSession::start(const std::vector<std::string>& args, std::string& error) {
    if (run_) {
        error = "the game is already running";
        return false;
    }
    auto run = std::make_unique<Run>();
    const ParseOutcome parsed = parseAppOptions(args, run->options);
    if (!parsed.ok) {
        error = parsed.error;
        return false;
    }
    const AppOptions& options = run->options;
    if (options.help || options.demo || !options.traceFile.empty()) {
        error = "--help, --demo and --trace belong to the desktop program";
        return false;
    }
    InputScript script;
    if (!options.inputFile.empty() && !script.load(options.inputFile, error)) return false;

    // No call from another thread may see the engine half set up.
    MainThreadGate::Section setUp(MainThreadGate::instance());
    if (!setUpEngine(options, error)) return false;
    auto* director = engine::Director::getInstance();
    if (options.headless) {
        const int w = options.width > 0 ? options.width : static_cast<int>(kDesignWidth);
        const int h = options.height > 0 ? options.height : static_cast<int>(kDesignHeight);
        if (options.screenshots.empty()) {
            director->setRenderer(std::make_unique<engine::NullRenderer>(engine::Size(float(w), float(h))));
        } else {
            auto offscreen = engine::SdlRenderer::createOffscreen(w, h);
            if (!offscreen) {
                error = "cannot create a " + std::to_string(w) + "x" + std::to_string(h) + " off-screen surface";
                tearDownEngine();
                return false;
            }
            director->setRenderer(std::move(offscreen));
        }
        engine::AudioEngine::getInstance()->useSilentBackend();
    } else {
        const int w = options.width > 0 ? options.width : kWindowWidth;
        const int h = options.height > 0 ? options.height : kWindowHeight;
        auto window = engine::SdlRenderer::createWindow("Glimzo", w, h);
        if (!window) {
            error = "cannot open a window (no display?); start with --headless";
            tearDownEngine();
            return false;
        }
        run->window = window.get();
        director->setRenderer(std::move(window));
        if (!engine::useSdlAudioBackend(*engine::AudioEngine::getInstance()))
            engine::logTagged(engine::LogLevel::Info, "jni", "no audio device; sound is off");
    }
    director->getRenderer()->setDesignSize(engine::Size(kDesignWidth, kDesignHeight));

    // From here on this thread is the main thread; calls that came before the start run in
    // the first frame.
    MainThreadGate::instance().beginSession();
    // As wide as the game keeps it: every unsigned seed, on 32-bit ARM too.
    if (options.seed) MainLayer::setFixedSeed(static_cast<decltype(MainLayer::fixedSeed())>(*options.seed));
    PlatformMessage::setHost(&run->host);
    for (int code : options.hostCodes) HostBridge::setMessage(code);
    if (options.autoplay) {
        // The Java host shows no overlays of its own, so the player has none to skip.
        run->autoplay = std::make_unique<Autoplay>(nullptr);
        run->autoplay->install();
    }
    // The picture keeps the design's shape on any screen (bars outside it): the game lays
    // itself out for that shape, not for the screen's.
    engine::Scene* scene = AppDelegate::getInstance()->applicationDidFinishLaunching();
    if (!scene) {
        error = "the first scene could not be created";
        run_ = std::move(run);
        stop();
        return false;
    }
    director->runWithScene(scene);
    run->driver = std::make_unique<FrameDriver>(options, std::move(script), nullptr);
    run->nextFrame = SDL_GetPerformanceCounter();
    run_ = std::move(run);
    engine::logTagged(engine::LogLevel::Info, "jni", "game started (%s)", options.headless ? "headless" : "window");
    return true;
}

// Runs one frame: window events, scripted input, the engine's step, then the driver's bookkeeping
// and, in a window, the wait for the next frame. Returns false when no frame was run.
bool GameSession::stepOne() {
    Run& run = *run_;
    auto* director = engine::Director::getInstance();
    if (run.closed || director->isEnded() || !run.driver->wantsMoreFrames()) return false;
    MainThreadGate::Section frame(MainThreadGate::instance());
    auto* dispatcher = director->getEventDispatcher();
    if (run.window) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) {
                // Remembered, so later steps end at once. The engine stays up until the host calls
                // stop().
                run.closed = true;
                return false;
            }
            run.input.handle(ev, *run.window, *dispatcher);
        }
    }
    run.driver->injectInput(*dispatcher);
    // Asked again because injecting the input can itself end the run.
    if (!run.driver->wantsMoreFrames()) return false;
    // While this is set, stop() only leaves a note and step() refuses to nest. It covers just the
    // engine's step, where game code can call back into the host.
    run.inFrame = true;
    if (run.window) {
        director->mainLoop();
    } else {
        director->stepFrame(run.driver->screenshotDue());
    }
    run.inFrame = false;
    // A failure here is logged and the frame still counts, so the host can go on stepping.
    if (!run.driver->finishFrame(*director->getRenderer()))
        engine::logTagged(engine::LogLevel::Warn, "jni", "%s", run.driver->error().c_str());
    if (run.window) {
        // 60 frames per second in a window, as the desktop loop paces them.
        const Uint64 perSecond = SDL_GetPerformanceFrequency();
        // The due time advances by a fixed amount instead of being reset to now, so small delays
        // even out: after a late frame the next ones wait less or not at all. Past a quarter of a
        // second behind, the debt is dropped.
        run.nextFrame += perSecond / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < run.nextFrame) {
            SDL_Delay(static_cast<Uint32>((run.nextFrame - now) * 1000 / perSecond));
        } else if (now - run.nextFrame > perSecond / 4) {
            run.nextFrame = now;
        }
    }
    return true;
}

// Returns the number of frames really run, which is below count when the game ends or is stopped
// on the way.
int GameSession::step(int count) {
    if (!run_) return 0;
    if (!MainThreadGate::instance().isMainThread()) {
        engine::logTagged(engine::LogLevel::Warn, "jni", "frames are stepped by the thread that started the game");
        return 0;
    }
    if (run_->inFrame) {
        engine::logTagged(engine::LogLevel::Warn, "jni", "no frame is stepped from inside a frame");
        return 0;
    }
    int done = 0;
    while (done < count && stepOne()) {
        ++done;
        // The stop asked for during the frame happens here, once stepOne() has returned and
        // released its gate section. That frame is already counted: a stop in the second of five
        // frames returns 2.
        if (run_->stopAfter) {
            stop();
            break;
        }
    }
    return done;
}

// Does nothing without a run, so a second call is harmless.
void GameSession::stop() {
    if (!run_) return;
    if (run_->inFrame) {
        // The host answered a message of this frame by stopping; the engine cannot go away
        // under the frame, so the run ends when the frame does.
        run_->stopAfter = true;
        return;
    }
    // Read now because run_ is gone by the time it is needed.
    const bool window = run_->window != nullptr;
    {
        MainThreadGate::Section last(MainThreadGate::instance());
        MainThreadGate::instance().endSession();
        // Order matters: autoplay goes and the host is unset while the engine still exists, and
        // the Run that holds the host is freed last, so PlatformMessage never keeps a pointer to a
        // dead host.
        run_->autoplay.reset();
        PlatformMessage::setHost(nullptr);
        tearDownEngine();
        run_.reset();
    }
    // Only after the teardown, since the renderer's window must be gone before SDL shuts down. A
    // headless run leaves SDL as it is.
    if (window) SDL_Quit();
    engine::logTagged(engine::LogLevel::Info, "jni", "game stopped");
}

// Gives 0 when no game is running.
long GameSession::frame() const { return run_ && run_->driver ? run_->driver->frame() : 0; }

}  // namespace glimzo::jni
