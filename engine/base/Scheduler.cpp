#include "engine/base/Scheduler.h"

#include <algorithm>
#include <type_traits>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Timers compare accumulated time against their interval with this slack, so that an
// interval of 0.5 s fires on exactly the 30th frame despite float rounding.
constexpr double kTimeEpsilon = 1e-4;
}  // namespace

struct Scheduler::Timer {
    Callback callback;
    void* target = nullptr;
    std::string key;
    double interval = 0.0;
    double delay = 0.0;
    unsigned repeat = kRepeatForever;
    unsigned timesExecuted = 0;
    double elapsed = 0.0;
    bool useDelay = false;
    bool paused = false;
    bool removed = false;
    bool fresh = false;  // scheduled during this frame's update: starts next frame
};

struct Scheduler::UpdateEntry {
    Callback callback;
    void* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool removed = false;
    bool fresh = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

template <typename Entry>
void Scheduler::markRemoved(Entry& entry) {
    if (entry.removed) return;
    entry.removed = true;
    needsCompact_ = true;
    Live* live = live_.find(entry.target);
    if (!live) return;
    if constexpr (std::is_same_v<Entry, UpdateEntry>) {
        if (live->update == &entry) live->update = nullptr;
    } else {
        --live->timers;
    }
    if (live->timers == 0 && !live->update) live_.erase(entry.target);
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    const Live* live = live_.find(target);
    if (!live || live->timers == 0) return nullptr;
    for (const auto& t : timers_)
        if (!t->removed && t->target == target && t->key == key) return t.get();
    return nullptr;
}

Scheduler::UpdateEntry* Scheduler::findUpdate(const void* target) const {
    const Live* live = live_.find(target);
    return live ? live->update : nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    Timer* timer = findTimer(key, target);
    if (timer && timer == executing_) {
        // Rescheduled from its own callback: the running function must stay intact.
        markRemoved(*timer);
        timer = nullptr;
    }
    if (!timer) {
        timers_.push_back(std::make_unique<Timer>());
        timer = timers_.back().get();
        timer->target = target;
        timer->key = key;
        ++live_[target].timers;
    }
    timer->callback = std::move(callback);
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    timer->useDelay = delay > 0.f;
    timer->repeat = repeat;
    timer->timesExecuted = 0;
    timer->elapsed = 0.0;
    timer->paused = paused;
    timer->fresh = updating_;
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* timer = findTimer(key, target)) {
        markRemoved(*timer);
        if (!updating_) compact();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    scheduleUpdate(
        target, [target](float dt) { target->update(dt); }, priority, paused);
}

void Scheduler::scheduleUpdate(void* target, Callback callback, int priority, bool paused) {
    if (UpdateEntry* existing = findUpdate(target)) {
        if (existing->priority == priority) {
            existing->paused = paused;
            return;
        }
        markRemoved(*existing);
    }
    std::unique_ptr<UpdateEntry> entry;
    if (spareUpdates_.empty()) {
        entry = std::make_unique<UpdateEntry>();
    } else {
        entry = std::move(spareUpdates_.back());
        spareUpdates_.pop_back();
        *entry = UpdateEntry{};
    }
    live_[target].update = entry.get();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    entry->fresh = updating_;
    if (updating_) {
        // Inserting would shift the indices being walked; append and sort after the frame.
        updates_.push_back(std::move(entry));
        needsCompact_ = true;
    } else if (updates_.empty() || updates_.back()->priority <= priority) {
        // Nearly every update has the default priority and sorts last: no search.
        updates_.push_back(std::move(entry));
    } else {
        // Keep the list sorted by priority; equal priorities run in the order scheduled.
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                    [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
        updates_.insert(pos, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    if (UpdateEntry* entry = findUpdate(target)) {
        markRemoved(*entry);
        if (!updating_) compact();
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const { return findUpdate(target) != nullptr; }

void Scheduler::unscheduleAllForTarget(void* target) {
    // A node without entries (most of them) costs one look-up when it is cleaned up.
    const Live* live = live_.find(target);
    if (!live) return;
    const bool timers = live->timers > 0;
    if (UpdateEntry* u = live->update) markRemoved(*u);  // may end `live`
    if (timers)
        for (auto& t : timers_)
            if (t->target == target) markRemoved(*t);
    // The removed entries are skipped until the next frame compacts them: a board that
    // clears twenty blocks at once must not compact the lists twenty times.
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) markRemoved(*t);
    for (auto& u : updates_) markRemoved(*u);
    needsCompact_ = true;
    if (!updating_) compact();
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.clear();
}

void Scheduler::setTargetPaused(const void* target, bool paused) {
    // Removed entries never run again, so only the live ones need the flag.
    const Live* live = live_.find(target);
    if (!live) return;
    if (live->update) live->update->paused = paused;
    if (live->timers > 0)
        for (auto& t : timers_)
            if (!t->removed && t->target == target) t->paused = paused;
}

void Scheduler::pauseTarget(void* target) { setTargetPaused(target, true); }

void Scheduler::resumeTarget(void* target) { setTargetPaused(target, false); }

bool Scheduler::isTargetPaused(const void* target) const {
    const Live* live = live_.find(target);
    if (!live) return false;
    if (live->timers > 0)
        for (const auto& t : timers_)
            if (!t->removed && t->target == target) return t->paused;
    return live->update && live->update->paused;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.push_back(std::move(function));
}

int Scheduler::addFrameHook(std::function<void()> hook) {
    int id = nextHookId_++;
    hooks_.push_back({id, std::move(hook)});
    return id;
}

void Scheduler::removeFrameHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) h.removed = true;
    if (!updating_)
        hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return h.removed; }), hooks_.end());
}

unsigned Scheduler::getTimerCount() const {
    unsigned n = 0;
    for (const auto& t : timers_)
        if (!t->removed) ++n;
    return n;
}

void Scheduler::compact() {
    needsCompact_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
                  timers_.end());
    constexpr size_t kSpareUpdates = 64;
    size_t kept = 0;
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (!updates_[i]->removed) {
            if (kept != i) updates_[kept] = std::move(updates_[i]);
            ++kept;
        } else if (spareUpdates_.size() < kSpareUpdates) {
            updates_[i]->callback = nullptr;  // lets go of what the callback holds now
            spareUpdates_.push_back(std::move(updates_[i]));
        }
    }
    updates_.resize(kept);
    // Entries appended during an update go to their priority's place; insertion keeps
    // equal priorities in the order scheduled and needs no extra memory.
    for (size_t i = 1; i < updates_.size(); ++i) {
        for (size_t j = i; j > 0 && updates_[j]->priority < updates_[j - 1]->priority; --j)
            std::swap(updates_[j], updates_[j - 1]);
    }
}

void Scheduler::update(float dt) {
    if (needsCompact_) compact();
    updating_ = true;

    // Per-frame updates in priority order. Entries are heap objects that stay alive until
    // compaction, so a callback may unschedule itself or destroy its own node.
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* entry = updates_[i].get();
        if (entry->removed || entry->paused || entry->fresh) continue;
        entry->callback(dt);
    }

    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* timer = timers_[i].get();
        if (timer->removed || timer->paused || timer->fresh) continue;
        timer->elapsed += dt;
        double due = timer->useDelay ? timer->delay : timer->interval;
        if (timer->elapsed + kTimeEpsilon < due) continue;
        float passed = float(timer->elapsed);
        // Keep the cadence exact: carry the remainder, but never let a short interval pile
        // up more than one firing per frame.
        timer->elapsed -= due;
        if (timer->elapsed < 0.0 || timer->elapsed + kTimeEpsilon >= timer->interval) timer->elapsed = 0.0;
        timer->useDelay = false;
        ++timer->timesExecuted;
        bool last = timer->repeat != kRepeatForever && timer->timesExecuted > timer->repeat;
        if (last) markRemoved(*timer);
        executing_ = timer;
        timer->callback(passed);
        executing_ = nullptr;
    }

    // Functions queued from other threads, then the platform services' frame hooks.
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        running_.swap(queued_);
    }
    for (auto& fn : running_)
        if (fn) fn();
    running_.clear();
    // Hooks added during this loop are stored by value in a vector that may grow, so
    // walk by index and re-fetch after each call.
    for (size_t i = 0, n = hooks_.size(); i < n; ++i) {
        if (hooks_[i].removed) continue;
        std::function<void()> fn;
        fn.swap(hooks_[i].fn);
        fn();
        hooks_[i].fn.swap(fn);
    }

    updating_ = false;
    for (auto& t : timers_) t->fresh = false;
    for (auto& u : updates_) u->fresh = false;
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return h.removed; }), hooks_.end());
    if (needsCompact_) compact();
}

}  // namespace engine
