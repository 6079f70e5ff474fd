#include "app/desktop/FirstScene.h"

#include "app/desktop/DemoScene.h"

namespace glimzo {

engine::Scene* createFirstScene(const AppOptions& options) {
    // The game's start-up scene comes here; until then every run shows the demonstration.
    (void)options.demo;
    return DemoScene::createScene();
}

}  // namespace glimzo
