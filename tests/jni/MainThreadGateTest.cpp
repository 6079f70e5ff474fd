// The gate between a host's threads and the game's main thread: calls from another thread
// wait for the next frame, getters wait for the frame in progress, calls before a session
// wait for its first frame, and none ever runs while a frame does.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/jni/MainThreadGate.h"
#include "engine/base/Director.h"
#include "support/GameProcess.h"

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

}  // namespace
