// The gate between a host's threads and the game's main thread: calls from another thread
// wait for the next frame, getters wait for the frame in progress, calls before a session
// wait for its first frame, and none ever runs while a frame does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>
#include <thread>

#include "app/jni/MainThreadGate.h"
#include "engine/base/Director.h"
#include "support/GameProcess.h"
#include "support/Scratch.h"

namespace {

using glimzo::jni::MainThreadGate;

class MainThreadGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gametest::makeTempDataDir("glimzo-gate");
        ASSERT_FALSE(dir.empty());
        gametest::startFreshProcess(dir);
    }
    void TearDown() override {
        if (gate().inSession()) gate().endSession();
        gametest::stopProcess();
        gametest::removeDataDir(dir);
    }
    static MainThreadGate& gate() { return MainThreadGate::instance(); }
    // One frame as the session steps it.
    static void frame() {
        MainThreadGate::Section section(gate());
        engine::Director::getInstance()->stepFrame(false);
    }
    std::string dir;
};

TEST_F(MainThreadGateTest, OnTheMainThreadACallRunsAtOnce) {
    gate().beginSession();
    int runs = 0;
    gate().post([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(gate().read([] { return 7; }), 7);
}

TEST_F(MainThreadGateTest, FromAnotherThreadACallRunsAtTheNextFrameOnTheMainThread) {
    gate().beginSession();
    std::thread::id ranOn;
    std::thread other([&] { gate().post([&] { ranOn = std::this_thread::get_id(); }); });
    other.join();
    EXPECT_EQ(ranOn, std::thread::id()) << "not before the frame";
    frame();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainThreadGateTest, CallsBeforeASessionWaitForItsFirstFrame) {
    int runs = 0;
    gate().post([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    gate().beginSession();
    EXPECT_EQ(runs, 0);
    frame();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainThreadGateTest, NothingFromAnotherThreadRunsWhileAFrameDoes) {
    gate().beginSession();
    constexpr int kCalls = 100;
    std::atomic<bool> inFrame{false};
    std::atomic<int> overlaps{0};
    std::atomic<int> done{0};
    std::atomic<bool> finished{false};
    // A frame sets the flag for its whole length: reads must never see it set, queued calls
    // must always see it set.
    auto frameWithFlag = [&] {
        MainThreadGate::Section section(gate());
        inFrame = true;
        engine::Director::getInstance()->stepFrame(false);
        inFrame = false;
    };
    std::thread other([&] {
        for (int i = 0; i < kCalls; ++i) {
            gate().read([&] {
                if (inFrame) ++overlaps;
            });
            gate().post([&] {
                if (!inFrame) ++overlaps;
                ++done;
            });
        }
        finished = true;
    });
    while (!finished) {
        frameWithFlag();
        std::this_thread::yield();
    }
    other.join();
    frameWithFlag();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(done.load(), kCalls) << "every queued call ran, each in a frame";
}

// Host threads that call a getter in a loop, as a host polling the frame count does: the
// game thread still gets its turn after at most the calls already waiting, so its frames
// keep coming. The bound is only there so a starved gate fails instead of hanging.
TEST_F(MainThreadGateTest, SixteenThreadsCallingInALoopDoNotStarveTheFrames) {
    gate().beginSession();
    constexpr int kThreads = 16;
    constexpr int kFrames = 300;
    std::atomic<bool> stop{false};
    std::atomic<int> looping{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < kThreads; ++i)
        callers.emplace_back([&] {
            bool first = true;
            while (!stop) {
                gate().read([] { return engine::Director::getInstance()->getTotalFrames(); });
                if (first) ++looping;
                first = false;
            }
        });
    // The frames start once every caller is in its loop, so that they meet the contention.
    while (looping.load() < kThreads) std::this_thread::yield();
    // A starved frame would never return: at the deadline the callers are stopped, which
    // lets it end, and the count falls short.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop = true;
    });
    int frames = 0;
    while (frames < kFrames && std::chrono::steady_clock::now() < deadline) {
        frame();
        ++frames;
    }
    done = true;
    watchdog.join();
    for (auto& t : callers) t.join();
    EXPECT_EQ(frames, kFrames) << "frames stepped within a minute while " << kThreads << " threads read";
}

// Calls made before any game runs are kept up to a bound: past it they are dropped with one
// log line, and those kept all run at the first frame.
TEST_F(MainThreadGateTest, CallsBeforeASessionAreBoundedAndTheRestDroppedWithOneLine) {
    struct Case {
        const char* what;
        size_t calls;
        size_t bytesEach;
        size_t kept;
    } const cases[] = {
        {"within both bounds", 10, 100, 10},
        {"more calls than kept", MainThreadGate::kMaxCallsBeforeSession + 500, 1,
         MainThreadGate::kMaxCallsBeforeSession},
        {"more bytes than kept", 100, MainThreadGate::kMaxBytesBeforeSession / 10, 10},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        std::atomic<size_t> runs{0};
        size_t accepted = 0;
        std::thread other([&] {
            for (size_t i = 0; i < c.calls; ++i)
                if (gate().post([&] { ++runs; }, c.bytesEach)) ++accepted;
        });
        other.join();
        EXPECT_EQ(accepted, c.kept) << c.what;
        EXPECT_EQ(log.count({"while no game runs"}), c.kept < c.calls ? 1 : 0) << c.what;
        gate().beginSession();
        frame();
        EXPECT_EQ(runs.load(), c.kept) << c.what;
        gate().endSession();
    }
}

}  // namespace
