// One accelerometer reading, in g, with its time stamp in seconds.
#pragma once

namespace engine {

struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

}  // namespace engine
