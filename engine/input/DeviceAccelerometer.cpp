// The accelerometer switches of Device live with the input code: the event dispatcher
// owns the accelerometer state and drops readings while it is off.
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"

namespace engine {

void Device::setAccelerometerEnabled(bool enabled) {
    Director::getInstance()->getEventDispatcher()->setAccelerometerEnabled(enabled);
}

void Device::setAccelerometerInterval(float interval) {
    Director::getInstance()->getEventDispatcher()->setAccelerometerInterval(interval);
}

}  // namespace engine
