// The gate between the host's threads and the engine's main thread; see MainThreadGate.h.
#include "app/jni/MainThreadGate.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

namespace glimzo::jni {

MainThreadGate& MainThreadGate::instance() {
    static MainThreadGate gate;
    return gate;
}

void MainThreadGate::beginSession() {
    std::lock_guard<std::mutex> lock(mutex_);
    session_ = true;
    main_ = std::this_thread::get_id();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (auto& work : waitingForSession_) scheduler->performFunctionInMainThread(std::move(work));
    waitingForSession_.clear();
    bytesWaitingForSession_ = 0;
    droppedBeforeSession_ = false;
}

void MainThreadGate::endSession() {
    std::lock_guard<std::mutex> lock(mutex_);
    session_ = false;
    main_ = std::thread::id();
}

bool MainThreadGate::inSession() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return session_;
}

bool MainThreadGate::isMainThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return session_ && main_ == std::this_thread::get_id();
}

bool MainThreadGate::post(std::function<void()> work, size_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!session_) {
        // Nothing drains this queue until a game starts; a host that keeps calling would
        // otherwise fill memory and make the first frame run every call at once.
        if (waitingForSession_.size() >= kMaxCallsBeforeSession ||
            bytes > kMaxBytesBeforeSession - bytesWaitingForSession_) {
            if (!droppedBeforeSession_) {
                droppedBeforeSession_ = true;
                engine::logTagged(engine::LogLevel::Warn, "jni",
                                  "host calls while no game runs: %zu calls (%zu bytes) wait for the start; later "
                                  "ones are dropped until it",
                                  waitingForSession_.size(), bytesWaitingForSession_);
            }
            return false;
        }
        waitingForSession_.push_back(std::move(work));
        bytesWaitingForSession_ += bytes;
        return true;
    }
    if (main_ == std::this_thread::get_id()) {
        lock.unlock();
        Section section(*this);
        work();
        return true;
    }
    // Queued while the lock is held, so that the session cannot end in between and leave
    // the call in the queue of a session that is gone.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
    return true;
}

void MainThreadGate::enter() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::thread::id me = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == me) {
        ++depth_;
        return;
    }
    // Served in the order they came: neither the main thread nor any host thread can be
    // passed over by callers that came after it. Each waiter has its own condition, so a
    // hand-over wakes the next holder only, not every thread in the queue.
    if (depth_ > 0 || !waiters_.empty()) {
        std::condition_variable mine;
        waiters_.push_back(&mine);
        mine.wait(lock, [this, &mine] { return depth_ == 0 && waiters_.front() == &mine; });
        waiters_.pop_front();
    }
    owner_ = me;
    depth_ = 1;
}

void MainThreadGate::leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        // Under the lock: the waiter, whose condition lives on its stack, is still waiting.
        if (!waiters_.empty()) waiters_.front()->notify_one();
    }
}

}  // namespace glimzo::jni
