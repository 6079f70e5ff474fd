// The scene the runner starts with. The game replaces the body of createFirstScene (in
// FirstScene.cpp) to start its own flow; --demo always shows the engine demonstration.
#pragma once

#include "app/desktop/AppOptions.h"

namespace engine {
class Scene;
}

namespace glimzo {

// Called once after the engine is set up (assets, writable path, renderer, audio);
// returns an autoreleased scene, or null when the game cannot start (the runner then
// exits with a failure).
engine::Scene* createFirstScene(const AppOptions& options);

// Lets go of what createFirstScene keeps for the process (the desktop host, the built-in
// player, the background hooks), as a new process has none (tests' fresh-process set-up).
void resetFirstScene();

}  // namespace glimzo
