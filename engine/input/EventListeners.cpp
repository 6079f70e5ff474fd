/*
 * Builds the four kinds of listener through one shared template, keeps the touch ids that a
 * one-by-one listener has claimed, and turns key codes into text. An id enters the list through
 * claim(), is looked up by claims(), and leaves through unclaim() or unclaimAll().
 */
#include <algorithm>

#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouch.h"
#include "engine/input/KeyCode.h"

namespace engine {

namespace {
// T needs an accessible default constructor. autorelease() has already been called on the result,
// so callers must not call it again.
template <class T>
T* makeListener() {
    auto* listener = new T();
    listener->autorelease();
    return listener;
}
}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return makeListener<EventListenerTouchOneByOne>(); }

bool EventListenerTouchOneByOne::claims(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

void EventListenerTouchOneByOne::claim(int touchId) {
    // Keeps an id in the list at most once, so claiming touch 3 twice still leaves one entry.
    if (!claims(touchId)) claimed_.push_back(touchId);
}

void EventListenerTouchOneByOne::unclaim(int touchId) {
    // std::remove moves the kept ids forward and erase cuts off the tail; an id that is not
    // claimed changes nothing.
    claimed_.erase(std::remove(claimed_.begin(), claimed_.end(), touchId), claimed_.end());
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return makeListener<EventListenerTouchAllAtOnce>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return makeListener<EventListenerKeyboard>(); }

EventListenerAcceleration* EventListenerAcceleration::create(
    std::function<void(const Acceleration&, Event*)> callback) {
    auto* listener = makeListener<EventListenerAcceleration>();
    listener->onAcceleration = std::move(callback);
    return listener;
}

const char* keyCodeName(KeyCode code) {
    switch (code) {
    case KeyCode::None: return "none";
    case KeyCode::Back: return "back";
    case KeyCode::Menu: return "menu";
    case KeyCode::Enter: return "enter";
    case KeyCode::Space: return "space";
    case KeyCode::Left: return "left";
    case KeyCode::Right: return "right";
    case KeyCode::Up: return "up";
    case KeyCode::Down: return "down";
    case KeyCode::Tab: return "tab";
    case KeyCode::BackTab: return "backtab";
    case KeyCode::H: return "h";
    case KeyCode::S: return "s";
    case KeyCode::B: return "b";
    case KeyCode::Other: return "other";
    }
    // Reached by a value outside the enumerators, such as one cast from an integer.
    return "other";
}

}  // namespace engine
