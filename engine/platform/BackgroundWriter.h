// The one thread that writes the game's data to disk: save files and the settings store's
// commits are handed to it as jobs, so that a frame never waits for the disk to sync (an
// fsync took up to 140 ms on a shared disk; a phone's flash stalls the same way). Jobs run
// one at a time in the order they were queued, so the last write of a file is the one that
// stays. A reader of a file waits for the jobs queued for it; the game's shut-down paths
// (exit, SIGTERM, going to the background) wait for the whole queue.
//
// What a job has to say (a refused write, a full disk) is logged on the game's own thread
// at its next frame or wait, never from the writer thread, so log sinks see one thread.
// The process's fork() waits for the queue and ends the writer thread first, so no writer
// is alive across it: parent and child each start one again at their next job.
// Depends on: engine/base/Log.h, the Director's frame hooks.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Log.h"

namespace engine {

class BackgroundWriter {
public:
    static BackgroundWriter& instance();

    // Queues `job` behind every job queued before it. `key` is the full path the job
    // writes ("" when it writes nothing a reader would wait for).
    void post(const std::string& key, std::function<void()> job);
    // Returns once no job for `key` is queued or running (at once on the writer thread).
    void waitFor(const std::string& key);
    // Returns once the queue is empty and the writer idle, then says what the jobs logged.
    void drain();
    bool isIdle() const;
    // Drains the queue and ends the thread (joined); the next job starts a new one from the
    // thread that queues it, in that thread's mount namespace (tests that mount a
    // read-only or full disk for their own thread).
    void restartThread();
    static bool onWriterThread();

    // Logs now, or, on the writer thread, keeps the line for the game's thread.
    static void say(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Emits the kept lines (the game's thread: the frame hook and every wait).
    void deliverReports();

    // Test seam: runs on the writer thread before each job, with the job's key (a slow
    // disk, a process killed in the middle of the queue). Empty function = none.
    static void setBeforeJobHookForTests(std::function<void(const std::string& key)> hook);
    // Jobs run since the process started (a bench and tests count them).
    long jobsDone() const;

    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    struct State;  // defined beside the thread's loop

private:
    BackgroundWriter();
    State* state_;
};

}  // namespace engine
