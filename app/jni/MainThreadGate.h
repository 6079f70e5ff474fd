// Where a host's call into the game runs. The game runs on one thread, the engine's main
// thread: the thread that started the session and steps its frames. The bridge's design
// assumes the host calls on that thread too; a host can break that, and this gate keeps
// the game whole when it does: a call from another thread is queued and run at the next
// frame, or, when it must return a value, waits until no frame is running. Nothing from
// another thread ever runs while a frame does. Holders take turns in the order they came
// (a queue), so however many host threads call in a loop, the next frame waits for
// at most the calls that were already waiting when it asked. Calls made while no session
// runs are kept up to a bound and dropped past it, with one log line.
// Depends on the engine's scheduler and log.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace glimzo::jni {

// Process-wide, like the engine it guards.
class MainThreadGate {
public:
    static MainThreadGate& instance();

    // The calling thread starts a session and becomes the main thread; calls that arrived
    // while no session ran are handed to its first frame.
    void beginSession();
    // The session ends (before the engine is torn down). Calls queued for a frame that will
    // not come are dropped with the engine's queue; later calls wait for the next session.
    void endSession();
    bool inSession() const;
    bool isMainThread() const;

    // A call that returns nothing: on the main thread it runs now; from another thread it
    // is queued for the next frame; while no session runs it waits for the next session,
    // unless kMaxCallsBeforeSession calls or kMaxBytesBeforeSession bytes of their texts
    // already wait: then it is dropped (false), with one log line until the session starts.
    // `bytes` is the size of the texts the call carries.
    bool post(std::function<void()> work, size_t bytes = 0);
    static constexpr size_t kMaxCallsBeforeSession = 1024;
    static constexpr size_t kMaxBytesBeforeSession = 1024 * 1024;

    // A call that returns a value: on the main thread it runs now; from another thread it
    // waits for the frame in progress to end and holds the next one back while it runs.
    template <class F>
    auto read(F&& f) -> decltype(f()) {
        Section section(*this);
        return f();
    }

    // Held by the main thread around each frame (and by any call while it runs): only one
    // holder at a time, the main thread may nest, and holders are served first come, first
    // served: a waiting call from another thread goes before the next frame, and a frame
    // goes before the calls that came after it asked.
    class Section {
    public:
        explicit Section(MainThreadGate& gate) : gate_(gate) { gate_.enter(); }
        ~Section() { gate_.leave(); }
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

    private:
        MainThreadGate& gate_;
    };

private:
    MainThreadGate() = default;
    void enter();
    void leave();

    mutable std::mutex mutex_;
    bool session_ = false;
    std::thread::id main_;
    std::thread::id owner_;  // the holder of the section
    int depth_ = 0;
    // The callers waiting for the section, first come first: each waits on its own condition.
    std::deque<std::condition_variable*> waiters_;
    std::vector<std::function<void()>> waitingForSession_;
    size_t bytesWaitingForSession_ = 0;
    bool droppedBeforeSession_ = false;
};

}  // namespace glimzo::jni
