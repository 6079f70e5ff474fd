// One finger (or the mouse) on the screen, in design units.
#pragma once

#include "engine/base/Types.h"

namespace engine {

// A touch point: where it is, where it was at the previous event and where it began.
class Touch {
public:
    Touch() = default;
    Touch(int id, const Vec2& location) : id_(id), location_(location), previous_(location), start_(location) {}

    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // A new position for a move or end.
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
