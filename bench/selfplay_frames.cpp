// Every frame of a self-played classic game (seed 11, the built-in player) drawn by the
// software renderer at 640 x 960, as a player without a GPU sees it: stage starts,
// removals, fireworks, dialogs. Frames start 1/60 s apart, as in the window, so that what
// the game does between frames (pictures decoded ahead on another thread) has the time it
// has there; a minute of play takes a minute. A frame budget is about the slow frames, so
// this reports the median, the 99th percentile and the worst frame (counters, in ms)
// rather than a mean, and the worst but the first (the launch's). Uses the generated assets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/desktop/AppOptions.h"
#include "app/desktop/FirstScene.h"
#include "app/desktop/Runner.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"

namespace {

// One minute of play: the first stages with their removals, clears and dialogs.
constexpr int kFrames = 3600;

std::vector<double> playAndTimeFrames() {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "glimzo_bench_selfplay";
    fs::remove_all(data);
    glimzo::AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 11;
    options.clockEpoch = 1798000000.0;
    options.dataDir = data.string();
    options.assetsDir = GLIMZO_TEST_ASSETS;
    options.lang = "en";
    std::string error;
    if (!glimzo::setUpEngine(options, error)) throw std::runtime_error(error);
    auto* director = engine::Director::getInstance();
    director->setRenderer(engine::SdlRenderer::createOffscreen(640, 960));
    director->getRenderer()->setDesignSize(engine::Size(640.f, 960.f));
    engine::AudioEngine::getInstance()->useSilentBackend();
    std::vector<double> ms;
    ms.reserve(kFrames);
    const char* slow = std::getenv("GLIMZO_BENCH_SLOW_MS");
    const double slowMs = slow ? std::atof(slow) : 0.0;
    if (engine::Scene* scene = glimzo::createFirstScene(options)) {
        director->runWithScene(scene);
        const auto first = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames && !director->isEnded(); ++i) {
            std::this_thread::sleep_until(first + std::chrono::microseconds(int64_t(i) * 1000000 / 60));
            const auto start = std::chrono::steady_clock::now();
            director->stepFrame(true);
            const auto end = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            // GLIMZO_BENCH_SLOW_MS=N names every frame over N ms: which frames to profile.
            if (slowMs > 0.0 && ms.back() > slowMs) std::fprintf(stderr, "slow frame %d: %.2f ms\n", i, ms.back());
            engine::Clock::advance(1.0 / 60.0);
        }
    }
    glimzo::resetFirstScene();
    glimzo::tearDownEngine();
    fs::remove_all(data);
    return ms;
}

void BM_SelfPlayEveryFrameDrawn(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) ms = playAndTimeFrames();
    if (ms.empty()) {
        state.SkipWithError("the game did not start (assets missing?)");
        return;
    }
    // The first frame is the launch's (the window's first picture), measured on its own.
    const double afterFirst = ms.size() > 1 ? *std::max_element(ms.begin() + 1, ms.end()) : 0.0;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = ms.back();
    state.counters["worst_after_first_ms"] = afterFirst;
}
BENCHMARK(BM_SelfPlayEveryFrameDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
