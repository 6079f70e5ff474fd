// The two frame loops of the runner (internal to app/desktop). Both expect the engine to be
// set up and the first scene to be running; they return an exit code.
#pragma once

#include "app/desktop/AppOptions.h"
#include "app/desktop/FrameDriver.h"

namespace engine {
class SdlRenderer;
}

namespace glimzo {

// Steps frames as fast as possible with dt = 1/60 s; draws only frames that are saved.
int runHeadlessLoop(FrameDriver& driver);

// Runs the window until it is closed, the game ends or the frame limit is reached.
int runWindowLoop(engine::SdlRenderer& window, FrameDriver& driver);

}  // namespace glimzo
