// The frame's timekeeper: per-frame updates in priority order, timers with interval,
// repeat count and delay, functions queued from other threads, and frame hooks of the
// platform services. Everything runs on the main thread inside Director::mainLoop().
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/PointerMap.h"

namespace engine {

class Node;

// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Runs timers and updates for targets (usually nodes); owned by the Director.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A timer for (target, key). It fires first once `delay` has passed (or `interval` when
    // delay is 0) and then every `interval` seconds; it fires repeat + 1 times in all
    // (kRepeatForever: until unscheduled). Interval 0 means every frame. Scheduling an
    // existing (target, key) again replaces its settings. The callback gets the time since
    // its last firing.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Calls target->update(dt) every frame; lower priorities run first.
    void scheduleUpdate(Node* target, int priority = 0, bool paused = false);
    // The same with any function (the ActionManager uses this).
    void scheduleUpdate(void* target, Callback callback, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    // Removes every timer and the update of the target.
    void unscheduleAllForTarget(void* target);
    // Removes every timer and update of every target (frame hooks stay).
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Queues a function for the main thread; it runs during the next frame. Thread-safe.
    void performFunctionInMainThread(std::function<void()> function);

    // A function run once every frame after timers (platform services deliver results from
    // here). Returns an id for removeFrameHook. Hooks survive unscheduleAll().
    int addFrameHook(std::function<void()> hook);
    void removeFrameHook(int id);

    // One frame: updates (priority order), timers, queued functions, frame hooks.
    void update(float dt);

    unsigned getTimerCount() const;

private:
    struct Timer;
    struct UpdateEntry;
    struct Hook {
        int id;
        std::function<void()> fn;
        bool removed = false;
    };

    Timer* findTimer(const std::string& key, const void* target) const;
    UpdateEntry* findUpdate(const void* target) const;
    void compact();
    // Every removal goes through these, so that the count of live entries per target
    // stays right.
    template <typename Entry>
    void markRemoved(Entry& entry);
    void setTargetPaused(const void* target, bool paused);
    bool hasLive(const void* target) const { return live_.contains(target); }

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted by priority, then arrival
    // Entries of finished updates, kept for the next node that schedules one: short-lived
    // labels and effects come and go every few frames.
    std::vector<std::unique_ptr<UpdateEntry>> spareUpdates_;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    bool updating_ = false;
    Timer* executing_ = nullptr;
    bool needsCompact_ = false;
    // The live entries of each target that has any: most nodes have none, and they ask on
    // every enter, exit and cleanup, which must not walk every entry of the scene. A target
    // has at most one live update, found here directly; its timers are counted.
    struct Live {
        unsigned timers = 0;
        UpdateEntry* update = nullptr;
    };
    PointerMap<Live> live_;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
