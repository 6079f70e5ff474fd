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

}  // namespace glimzo
