/*
 * Keeps the registered listeners and the touches that are down, and turns each injected input into
 * callbacks. A dispatch takes a sorted, retained snapshot of the listeners of one type, calls
 * those that may receive, releases the snapshot and then tidies up. Callbacks may add or remove
 * listeners meanwhile: removal during a dispatch leaves a null slot in the shared list, and the
 * outermost dispatch compacts it at the end. Touches go to one-by-one listeners first, which can
 * claim and swallow them, and what remains goes to the all-at-once listeners.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    // removeAllEventListeners() has already freed and cleared the touches unless a dispatch is
    // still counted, so this loop normally finds an empty map.
    for (auto& [id, touch] : touches_) delete touch;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->isRegistered()) {
        log("EventDispatcher: listener added twice; ignored");
        return;
    }
    listener->retain();
    listener->setRegistration(node, 0, true);
    // A listener added to a node that is not running yet starts out paused and stays silent until
    // resumeEventListenersForTarget() reaches it.
    listener->setPaused(!node->isRunning() || node->isPaused());
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (listener->isRegistered()) {
        log("EventDispatcher: listener added twice; ignored");
        return;
    }
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is the scene graph's; using 1");
        // Priority 0 marks scene-graph listeners in the sort, where ties are settled by draw rank.
        // Moving a fixed listener to 1 keeps it out of that group and places it after the scene
        // graph.
        priority = 1;
    }
    listener->retain();
    listener->setRegistration(nullptr, priority, true);
    listeners_.push_back(listener);
}

// Unregistering comes before the release, so a dispatch that still holds this listener in its
// snapshot sees isRegistered() as false and skips it. A null or unknown listener is ignored.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listener->setRegistration(nullptr, 0, false);
    if (dispatching_ > 0) {
        *it = nullptr;
        // The slot is nulled rather than erased while a dispatch runs, so loops over the list must
        // skip nulls and getListenerCount() still counts the slot until compact() has run.
        needsCompact_ = true;
    } else {
        listeners_.erase(it);
    }
    // Has to come last, since it may drop the final reference and destroy the listener.
    listener->release();
}

namespace {
// Walks up the parent chain, so a node counts as its own descendant and the cost grows with depth,
// not with the size of the subtree.
bool isDescendant(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == root) return true;
    return false;
}
}  // namespace

// Loops by index because removeEventListener() changes the list underneath. If slot 2 is erased,
// the next listener moves into slot 2, so the index steps back to look at it again. At index 0 the
// unsigned step back wraps and the loop's increment brings it to 0 again. During a dispatch the
// slot is null instead and the second look skips it.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (size_t i = 0; i < listeners_.size(); ++i) {
        EventListener* l = listeners_[i];
        if (!l) continue;
        Node* n = l->getAssociatedNode();
        if (n && (n == node || (recursive && isDescendant(n, node)))) removeEventListener(l);
        if (i < listeners_.size() && listeners_[i] != l) --i;  // erased in place
    }
}

// Moves the live listeners into a local list and empties the member before releasing anything, so
// code run by a release no longer finds them registered in the list.
void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> old;
    for (EventListener* l : listeners_)
        if (l) old.push_back(l);
    if (dispatching_ > 0) {
        std::fill(listeners_.begin(), listeners_.end(), nullptr);
        needsCompact_ = true;
    } else {
        listeners_.clear();
    }
    for (EventListener* l : old) {
        l->setRegistration(nullptr, 0, false);
        l->release();
    }
    // A dispatch in progress still uses its touch; it drops it itself when it ends.
    if (dispatching_ == 0) {
        for (auto& [id, touch] : touches_) delete touch;
        touches_.clear();
    }
}

// Sets the flag on listeners that exist now; one added later takes its state from its node at that
// moment. Fixed-priority listeners have no node and are left alone.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : listeners_) {
        if (!l) continue;
        Node* n = l->getAssociatedNode();
        if (n && (n == node || (recursive && isDescendant(n, node)))) l->setPaused(true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : listeners_) {
        if (!l) continue;
        Node* n = l->getAssociatedNode();
        if (n && (n == node || (recursive && isDescendant(n, node)))) l->setPaused(false);
    }
}

bool EventDispatcher::hasListenersFor(const Node* node) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [node](const EventListener* l) { return l && l->getAssociatedNode() == node; });
}

// Decides whether a listener may get an event now. Listeners without a node need only be
// registered and enabled. The visibility test comes last, after the cheaper flags. It is asked
// again right before each call, because an earlier callback in the same dispatch may have removed,
// disabled or hidden the next listener.
bool EventDispatcher::canReceive(const EventListener* listener) const {
    if (!listener || !listener->isRegistered() || !listener->isEnabled()) return false;
    Node* node = listener->getAssociatedNode();
    if (!node) return true;
    if (listener->isPaused() || !node->isRunning()) return false;
    return node->isVisibleInTree();
}

namespace {

// The draw-order ranks of the nodes that listeners are attached to. A whole scene has
// hundreds of nodes and a handful of listening ones: the walk looks only those up (sorted
// by address) and stops once each has its rank.
class DrawOrderRanks {
public:
    // A node with several listeners may be added several times; walk() removes the duplicates.
    // Each starts at rank -1, meaning not drawn.
    void want(const Node* node) { ranks_.push_back({node, -1}); }

    // Call it once, after the last want() and before rank(). Sorting by address allows binary
    // search, and duplicates must go because left_ counts distinct nodes: with a duplicate it
    // would not reach 0 and the early stop would be lost.
    void walk(Node* scene) {
        std::sort(ranks_.begin(), ranks_.end());
        ranks_.erase(std::unique(ranks_.begin(), ranks_.end()), ranks_.end());
        left_ = ranks_.size();
        if (left_ > 0) visit(scene);
    }

    // -1 for a node outside the running scene.
    int rank(const Node* node) const {
        // Searching for the pair with -1, the lowest rank in use, lands on the node's entry
        // whatever rank it has been given.
        auto it = std::lower_bound(ranks_.begin(), ranks_.end(), std::pair<const Node*, int>{node, -1});
        return it != ranks_.end() && it->first == node ? it->second : -1;
    }

private:
    // Draw order: children below z 0, the node, the rest. False once every rank is known.
    bool visit(Node* node) {
        // Depends on the children being ordered by local z: the first loop stops at the first
        // child with z 0 or more. For a node A with children B at z -1 and C at z 0, the ranks are
        // B 0, A 1, C 2, so input reaches C first, then A, then B.
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            if (!visit(children[i])) return false;
        const int order = counter_++;
        auto it = std::lower_bound(ranks_.begin(), ranks_.end(), std::pair<const Node*, int>{node, -1});
        if (it != ranks_.end() && it->first == node) {
            it->second = order;
            // If a wanted node lies outside the running scene, the count stays above 0 and the
            // whole tree is walked.
            if (--left_ == 0) return false;
        }
        for (; i < children.size(); ++i)
            if (!visit(children[i])) return false;
        return true;
    }

    std::vector<std::pair<const Node*, int>> ranks_;
    size_t left_ = 0;
    int counter_ = 0;
};

}  // namespace

// Collects the listeners of one type, ranks their nodes in a single tree walk and sorts by
// priority and rank. The caller must release each entry when done. The type is an int because the
// header only forward-declares EventListener and cannot name its nested enum.
void EventDispatcher::sortedListeners(int type, std::vector<EventListener*>& out) const {
    out.clear();
    DrawOrderRanks drawOrder;
    bool anyNode = false;
    for (EventListener* l : listeners_) {
        if (!l || int(l->getType()) != type) continue;
        if (const Node* node = l->getAssociatedNode()) {
            drawOrder.want(node);
            anyNode = true;
        }
        out.push_back(l);
    }
    if (anyNode)
        if (Scene* scene = Director::getInstance()->getRunningScene()) drawOrder.walk(scene);
    // Fixed priorities below 0 first (ascending), then the scene graph from the top-most
    // drawn node down, then fixed priorities above 0. Ties keep the order of addition.
    struct Keyed {
        int priority;
        int rank;
        EventListener* listener;
    };
    // Ranks are looked up once per listener here, so the comparator does not repeat the binary
    // search for each comparison.
    std::vector<Keyed> keyed;
    keyed.reserve(out.size());
    for (EventListener* l : out) {
        const Node* node = l->getAssociatedNode();
        keyed.push_back({node ? 0 : l->getFixedPriority(), node ? drawOrder.rank(node) : -1, l});
    }
    // Higher ranks come first within priority 0, as they are drawn later and lie on top. Nodes
    // outside the scene have rank -1 and go last in that group. With priorities -5, 0 (rank 2), 0
    // (rank 7) and 3, the order is -5, rank 7, rank 2, 3. Stability keeps equal entries in order
    // of addition.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        if (a.priority == 0) return a.rank > b.rank;
        return false;
    });
    for (size_t i = 0; i < keyed.size(); ++i) {
        out[i] = keyed[i].listener;
        // The reference keeps the listener alive through the dispatch even if a callback removes
        // it.
        out[i]->retain();
    }
}

// Called when the dispatch depth is back to 0. The flag spares the list a scan after dispatches in
// which nothing was removed.
void EventDispatcher::compact() {
    needsCompact_ = false;
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
}

// The single-touch calls wrap their finger in a batch of one, so they follow exactly the same path
// as the multi-touch calls.
void EventDispatcher::dispatchTouchBegan(int id, const Vec2& designPos) {
    TouchPoint p{id, designPos};
    dispatchTouches(Phase::Began, &p, 1);
}
void EventDispatcher::dispatchTouchMoved(int id, const Vec2& designPos) {
    TouchPoint p{id, designPos};
    dispatchTouches(Phase::Moved, &p, 1);
}
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& designPos) {
    TouchPoint p{id, designPos};
    dispatchTouches(Phase::Ended, &p, 1);
}
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& designPos) {
    TouchPoint p{id, designPos};
    dispatchTouches(Phase::Cancelled, &p, 1);
}
void EventDispatcher::dispatchTouchesBegan(const std::vector<TouchPoint>& points) {
    dispatchTouches(Phase::Began, points.data(), points.size());
}
void EventDispatcher::dispatchTouchesMoved(const std::vector<TouchPoint>& points) {
    dispatchTouches(Phase::Moved, points.data(), points.size());
}
void EventDispatcher::dispatchTouchesEnded(const std::vector<TouchPoint>& points) {
    dispatchTouches(Phase::Ended, points.data(), points.size());
}
void EventDispatcher::dispatchTouchesCancelled(const std::vector<TouchPoint>& points) {
    dispatchTouches(Phase::Cancelled, points.data(), points.size());
}

// Works in three stages: it updates the touch map, delivers the touches one by one and then in
// bulk, and finally frees those that ended. A began point creates a Touch, and later phases move
// the existing one, so listeners see the same object from begin to end.
void EventDispatcher::dispatchTouches(Phase phase, const TouchPoint* points, size_t count) {
    std::vector<Touch*> touches;
    for (size_t i = 0; i < count; ++i) {
        const TouchPoint& p = points[i];
        auto found = touches_.find(p.id);
        if (phase == Phase::Began) {
            if (found != touches_.end()) {
                // A begin for a touch that is already down: cancel the old one first.
                TouchPoint old{p.id, found->second->getLocation()};
                // The nested call also erases the old entry from the map, so `found` must not be
                // used after it; the new touch is stored by a fresh lookup.
                dispatchTouches(Phase::Cancelled, &old, 1);
            }
            Touch* touch = new Touch(p.id, p.pos);
            touches_[p.id] = touch;
            touches.push_back(touch);
        } else if (found != touches_.end()) {  // moves and ends of unknown touches are dropped
            found->second->moveTo(p.pos);
            touches.push_back(found->second);
        }
    }
    // Reached with nothing to deliver when, for example, an end arrives for an id that is not
    // down.
    if (touches.empty()) return;

    // Counts nesting, since a callback may inject input itself: the depth goes 1, 2, 1, 0 and
    // compaction waits for the 0.
    ++dispatching_;
    std::vector<Touch*> unswallowed;
    std::vector<EventListener*> oneByOne;
    sortedListeners(int(EventListener::Type::TouchOneByOne), oneByOne);
    for (Touch* touch : touches) {
        const int id = touch->getID();
        bool swallowed = false;
        for (EventListener* base : oneByOne) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            // A new event for each listener, so the target set for one call does not carry over to
            // the next.
            Event event(Event::Type::Touch);
            event.setCurrentTarget(l->getAssociatedNode());
            if (phase == Phase::Began) {
                if (!canReceive(l) || !l->onTouchBegan) continue;
                if (l->onTouchBegan(touch, &event)) {
                    // Returning true claims the touch, which is what brings the listener its later
                    // moves and its end. A listener that removed itself inside the callback gets
                    // no claim, though its swallow setting still counts. Without swallowing,
                    // further listeners may claim the same touch too.
                    if (l->isRegistered()) l->claim(id);
                    if (l->isSwallowTouches()) swallowed = true;
                }
            } else if (l->claims(id)) {
                // A listener that claimed a touch hears its end even if its node was hidden.
                if (phase != Phase::Moved) l->unclaim(id);
                if (l->isRegistered() && l->isEnabled()) {
                    if (phase == Phase::Moved && l->onTouchMoved) l->onTouchMoved(touch, &event);
                    if (phase == Phase::Ended && l->onTouchEnded) l->onTouchEnded(touch, &event);
                    if (phase == Phase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch, &event);
                }
                // Applies even when the listener was disabled after claiming, so a touch it had
                // swallowed does not suddenly surface in the listeners below it.
                if (l->isSwallowTouches()) swallowed = true;
            }
            if (swallowed || event.isStopped()) break;
        }
        // Swallowing is decided per touch: if fingers 1 and 2 go down and a button swallows 1, the
        // all-at-once listeners get a list holding just 2.
        if (!swallowed) unswallowed.push_back(touch);
    }
    for (EventListener* l : oneByOne) l->release();

    if (!unswallowed.empty()) {
        std::vector<EventListener*> allAtOnce;
        // This list is built after the one-by-one callbacks have run, so it already reflects
        // listeners they added or removed.
        sortedListeners(int(EventListener::Type::TouchAllAtOnce), allAtOnce);
        for (EventListener* base : allAtOnce) {
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            // No claims exist for this type, so the node must be running and visible in each
            // phase, including the end.
            if (!canReceive(l)) continue;
            Event event(Event::Type::Touch);
            event.setCurrentTarget(l->getAssociatedNode());
            const EventListenerTouchAllAtOnce::Handler* handler = nullptr;
            switch (phase) {
            case Phase::Began: handler = &l->onTouchesBegan; break;
            case Phase::Moved: handler = &l->onTouchesMoved; break;
            case Phase::Ended: handler = &l->onTouchesEnded; break;
            case Phase::Cancelled: handler = &l->onTouchesCancelled; break;
            }
            // The pointer refers to the listener's own handler for this phase, which may be unset;
            // the snapshot's reference keeps it valid during the call.
            if (*handler) (*handler)(unswallowed, &event);
            if (event.isStopped()) break;
        }
        for (EventListener* l : allAtOnce) l->release();
    }
    --dispatching_;
    if (dispatching_ == 0 && needsCompact_) compact();

    // Ended touches are freed after the callbacks, so listeners can still read the Touch, and
    // getActiveTouchCount() still includes it while they run.
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (Touch* touch : touches) {
            auto it = touches_.find(touch->getID());
            if (it != touches_.end() && it->second == touch) {
                delete touch;
                touches_.erase(it);
            }
        }
    }
}

// Takes the same snapshot, deliver, release and compact steps as touches, but nothing is claimed:
// a stopped event ends the round, and otherwise each able listener hears the key.
void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    ++dispatching_;
    std::vector<EventListener*> list;
    sortedListeners(int(EventListener::Type::Keyboard), list);
    for (EventListener* base : list) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!canReceive(l) || !l->onKeyPressed) continue;
        Event event(Event::Type::Keyboard);
        event.setCurrentTarget(l->getAssociatedNode());
        l->onKeyPressed(key, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : list) l->release();
    --dispatching_;
    if (dispatching_ == 0 && needsCompact_) compact();
}

// Delivered to the listeners able to receive at this moment, whether or not they heard the
// matching press.
void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    ++dispatching_;
    std::vector<EventListener*> list;
    sortedListeners(int(EventListener::Type::Keyboard), list);
    for (EventListener* base : list) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!canReceive(l) || !l->onKeyReleased) continue;
        Event event(Event::Type::Keyboard);
        event.setCurrentTarget(l->getAssociatedNode());
        l->onKeyReleased(key, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : list) l->release();
    --dispatching_;
    if (dispatching_ == 0 && needsCompact_) compact();
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration) {
    // The switch starts off, so readings are dropped before any listing or sorting until
    // setAccelerometerEnabled(true) is called.
    if (!accelerometerEnabled_) return;
    ++dispatching_;
    std::vector<EventListener*> list;
    sortedListeners(int(EventListener::Type::Acceleration), list);
    for (EventListener* base : list) {
        auto* l = static_cast<EventListenerAcceleration*>(base);
        if (!canReceive(l) || !l->onAcceleration) continue;
        Event event(Event::Type::Acceleration);
        event.setCurrentTarget(l->getAssociatedNode());
        l->onAcceleration(acceleration, &event);
        if (event.isStopped()) break;
    }
    // Runs after an early break as well, so listeners that were not reached also give back the
    // reference taken by sortedListeners().
    for (EventListener* l : list) l->release();
    --dispatching_;
    if (dispatching_ == 0 && needsCompact_) compact();
}

}  // namespace engine
