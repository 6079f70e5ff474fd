// Accelerometer readings (delivered only while the accelerometer is enabled).
#pragma once

#include <functional>

#include "engine/input/Acceleration.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"

namespace engine {

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(const Acceleration&, Event*)> callback);

    std::function<void(const Acceleration&, Event*)> onAcceleration;

    EventListenerAcceleration() : EventListener(Type::Acceleration) {}
};

}  // namespace engine
