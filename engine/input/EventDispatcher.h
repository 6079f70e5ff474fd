// Delivers input to listeners in priority order: fixed priorities below 0, then
// scene-graph listeners from the node drawn on top down to the one drawn first, then
// fixed priorities above 0. Listeners of paused, hidden or not-running nodes get nothing.
// Backends and tests inject input here in design units.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/input/Acceleration.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class EventListener;
class Node;

// One finger of a multi-touch event, as the backends report it.
struct TouchPoint {
    int id = 0;
    Vec2 pos;
};

// Owned by the Director.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained until removed (or its node is destroyed).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (0 is the scene graph's place); lower runs first.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    size_t getListenerCount() const { return listeners_.size(); }
    bool hasListenersFor(const Node* node) const;

    // --- injection ---
    void dispatchTouchBegan(int id, const Vec2& designPos);
    void dispatchTouchMoved(int id, const Vec2& designPos);
    void dispatchTouchEnded(int id, const Vec2& designPos);
    void dispatchTouchCancelled(int id, const Vec2& designPos);
    // Several fingers in one event: one-by-one listeners see each touch in turn,
    // all-at-once listeners get every touch nobody swallowed in one call.
    void dispatchTouchesBegan(const std::vector<TouchPoint>& points);
    void dispatchTouchesMoved(const std::vector<TouchPoint>& points);
    void dispatchTouchesEnded(const std::vector<TouchPoint>& points);
    void dispatchTouchesCancelled(const std::vector<TouchPoint>& points);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    // Dropped while the accelerometer is disabled.
    void dispatchAcceleration(const Acceleration& acceleration);
    // Touches currently down.
    size_t getActiveTouchCount() const { return touches_.size(); }

    // --- accelerometer switch (the backends read these) ---
    void setAccelerometerEnabled(bool enabled) { accelerometerEnabled_ = enabled; }
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    void setAccelerometerInterval(float seconds) { accelerometerInterval_ = seconds; }
    float getAccelerometerInterval() const { return accelerometerInterval_; }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatchTouches(Phase phase, const TouchPoint* points, size_t count);
    // Listeners of the type in delivery order, retained for the duration of a dispatch.
    void sortedListeners(int type, std::vector<EventListener*>& out) const;
    bool canReceive(const EventListener* listener) const;
    void compact();

    std::vector<EventListener*> listeners_;  // retained; in order of addition
    std::map<int, Touch*> touches_;          // owned
    int dispatching_ = 0;
    bool needsCompact_ = false;
    bool accelerometerEnabled_ = false;
    float accelerometerInterval_ = 1.f / 60.f;
};

}  // namespace engine
