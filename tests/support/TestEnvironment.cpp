// Linked into every test program: SDL runs on its dummy video and audio drivers unless the
// person running the tests chose a driver, so that the tests behave the same with or
// without a display or a sound card (and never pick up a GPU driver's own allocations).
#include <cstdlib>

namespace {

struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const DummyDrivers g_dummyDrivers;

}  // namespace
