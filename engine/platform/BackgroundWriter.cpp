#include "engine/platform/BackgroundWriter.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/Director.h"

namespace engine {

struct BackgroundWriter::State {
    struct Job {
        std::string key;
        std::function<void()> run;
    };
    struct Line {
        LogLevel level;
        std::string tag;
        std::string message;
    };
    std::mutex mutex;
    std::condition_variable work;  // a job was queued
    std::condition_variable done;  // a job finished
    std::deque<Job> queue;
    std::unordered_map<std::string, int> pending;  // queued or running jobs per key
    bool running = false;
    bool threadStarted = false;
    int generation = 0;  // a thread whose generation is past takes no more jobs
    std::thread thread;  // the writer, joined when it is told to end
    std::thread::id writer;
    std::vector<Line> lines;
    std::function<void(const std::string&)> hook;
    long jobsDone = 0;
    std::once_flag frameHook;
};

namespace {

BackgroundWriter* g_writer = nullptr;

void loop(BackgroundWriter::State* s, int generation) {
    std::unique_lock<std::mutex> lock(s->mutex);
    for (;;) {
        s->work.wait(lock, [s, generation] { return !s->queue.empty() || s->generation != generation; });
        if (s->generation != generation) return;
        BackgroundWriter::State::Job job = std::move(s->queue.front());
        s->queue.pop_front();
        s->running = true;
        std::function<void(const std::string&)> hook = s->hook;
        lock.unlock();
        if (hook) hook(job.key);
        job.run();
        job.run = nullptr;  // what it held goes before the waiters wake
        lock.lock();
        s->running = false;
        if (--s->pending[job.key] <= 0) s->pending.erase(job.key);
        ++s->jobsDone;
        s->done.notify_all();
    }
}

// With `lock` held: waits for the queue to empty, then ends the writer thread and joins
// it, so that none is left when this returns (the lock held again). A job queued while the
// lock is let go for the join starts another thread, which is waited for and ended too.
void stopThread(BackgroundWriter::State* s, std::unique_lock<std::mutex>& lock) {
    for (;;) {
        s->done.wait(lock, [s] { return s->queue.empty() && !s->running; });
        if (!s->thread.joinable()) return;
        ++s->generation;
        s->threadStarted = false;
        s->writer = std::thread::id();
        std::thread thread = std::move(s->thread);
        s->work.notify_all();
        lock.unlock();
        thread.join();
        lock.lock();
    }
}

}  // namespace

BackgroundWriter::BackgroundWriter() : state_(new State) {}

BackgroundWriter& BackgroundWriter::instance() {
    static BackgroundWriter* writer = [] {
        // Never destroyed: the thread may still be waiting for work while the process exits.
        auto* w = new BackgroundWriter();
        g_writer = w;
        // A fork happens with no writer thread alive: the parent's queue is written out and
        // its thread ended first, so the child inherits the files as they are and an empty
        // queue, and each side starts a writer again at its next job. A thread that is still
        // running across fork() leaves the child a copy of its state but not of it (and an
        // emulator such as qemu-user, which runs the phones' builds here, corrupts its own
        // thread records and crashes).
        pthread_atfork(
            [] {
                State* s = g_writer->state_;
                std::unique_lock<std::mutex> lock(s->mutex);
                stopThread(s, lock);
                lock.release();  // held across the fork
            },
            [] { g_writer->state_->mutex.unlock(); },
            [] {
                State* s = g_writer->state_;
                // The condition variables may record the parent's waiters; the child has none.
                new (&s->work) std::condition_variable();
                new (&s->done) std::condition_variable();
                s->pending.clear();
                s->mutex.unlock();
            });
        return w;
    }();
    return *writer;
}

bool BackgroundWriter::onWriterThread() {
    if (!g_writer) return false;
    State* s = g_writer->state_;
    std::lock_guard<std::mutex> lock(s->mutex);
    return s->threadStarted && s->writer == std::this_thread::get_id();
}

void BackgroundWriter::post(const std::string& key, std::function<void()> job) {
    State* s = state_;
    // What the jobs say reaches the log at the next frame even when nobody waits.
    std::call_once(s->frameHook, [] {
        Director::getInstance()->addFrameHook([] { BackgroundWriter::instance().deliverReports(); });
    });
    std::lock_guard<std::mutex> lock(s->mutex);
    if (!s->threadStarted) {
        s->thread = std::thread(loop, s, s->generation);
        // Named before anything else sees it: a debugger, top and /proc/PID/task tell it apart.
        pthread_setname_np(s->thread.native_handle(), "glimzo-writer");
        s->writer = s->thread.get_id();
        s->threadStarted = true;
    }
    ++s->pending[key];
    s->queue.push_back({key, std::move(job)});
    s->work.notify_one();
}

void BackgroundWriter::waitFor(const std::string& key) {
    if (onWriterThread()) return;
    State* s = state_;
    {
        std::unique_lock<std::mutex> lock(s->mutex);
        s->done.wait(lock, [&] { return s->pending.find(key) == s->pending.end(); });
    }
    deliverReports();
}

void BackgroundWriter::drain() {
    if (onWriterThread()) return;
    State* s = state_;
    {
        std::unique_lock<std::mutex> lock(s->mutex);
        s->done.wait(lock, [s] { return s->queue.empty() && !s->running; });
    }
    deliverReports();
}

void BackgroundWriter::restartThread() {
    if (onWriterThread()) return;  // a job cannot join its own thread
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        stopThread(state_, lock);
    }
    deliverReports();
}

bool BackgroundWriter::isIdle() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->queue.empty() && !state_->running;
}

long BackgroundWriter::jobsDone() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->jobsDone;
}

void BackgroundWriter::say(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);
    if (!onWriterThread()) {
        logTagged(level, tag, "%s", message.c_str());
        return;
    }
    State* s = g_writer->state_;
    std::lock_guard<std::mutex> lock(s->mutex);
    s->lines.push_back({level, tag ? tag : "glimzo", std::move(message)});
}

void BackgroundWriter::deliverReports() {
    std::vector<State::Line> lines;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        lines.swap(state_->lines);
    }
    for (const State::Line& line : lines) logTagged(line.level, line.tag.c_str(), "%s", line.message.c_str());
}

void BackgroundWriter::setBeforeJobHookForTests(std::function<void(const std::string& key)> hook) {
    State* s = instance().state_;
    std::lock_guard<std::mutex> lock(s->mutex);
    s->hook = std::move(hook);
}

}  // namespace engine
