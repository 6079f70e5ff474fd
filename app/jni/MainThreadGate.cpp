// The gate between the host's threads and the engine's main thread; see MainThreadGate.h.
#include "app/jni/MainThreadGate.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace glimzo::jni {

MainThreadGate& MainThreadGate::instance() {
    static MainThreadGate gate;
    return gate;
}

void MainThreadGate::beginSession() {
    // Held through the whole hand-over, so a concurrent post() cannot slip its newer call into the
    // scheduler ahead of the older ones, which go in by order of arrival.
    std::lock_guard<std::mutex> lock(mutex_);
    session_ = true;
    main_ = std::this_thread::get_id();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (auto& work : waitingForSession_) scheduler->performFunctionInMainThread(std::move(work));
    waitingForSession_.clear();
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

void MainThreadGate::post(std::function<void()> work) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!session_) {
        waitingForSession_.push_back(std::move(work));
        return;
    }
    if (main_ == std::this_thread::get_id()) {
        // enter() locks the same non-recursive mutex, so it must be released before the Section is
        // made.
        lock.unlock();
        Section section(*this);
        work();
        return;
    }
    // Queued while the lock is held, so that the session cannot end in between and leave
    // the call in the queue of a session that is gone.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

void MainThreadGate::enter() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::thread::id me = std::this_thread::get_id();
    // Nested entry: a frame at depth 1 whose Java call reads back goes to 2 and on. Waiting here
    // would block the thread on itself.
    if (depth_ > 0 && owner_ == me) {
        ++depth_;
        return;
    }
    const bool isMain = session_ && me == main_;
    if (isMain) {
        // The main thread also yields to waiting callers: with two of them it stays here until
        // both have run and left, even though depth_ touches 0 in between. Otherwise back-to-back
        // frames could starve them.
        changed_.wait(lock, [this] { return depth_ == 0 && othersWaiting_ == 0; });
    } else {
        ++othersWaiting_;
        changed_.wait(lock, [this] { return depth_ == 0; });
        --othersWaiting_;
    }
    owner_ = me;
    depth_ = 1;
}

void MainThreadGate::leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        // Wakes every waiter, because they test different conditions: a single wake-up could go to
        // the main thread while it still has to let another caller pass.
        changed_.notify_all();
    }
}

}  // namespace glimzo::jni
