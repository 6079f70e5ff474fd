// The start-up's first scene: the splash picture, then the maker's logo, then the play
// scene. Asks the host for its version report on the way. Depends on the engine, the
// bridge's message channel, the online configuration and the play scene it starts.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/Engine.h"

// Splash layer; scene() wraps it in a new scene.
class SplashScene : public engine::Layer {
public:
    static engine::Scene* scene();
    static SplashScene* create();
    bool init() override;
    void splashChange(float dt);
    void splashEnd(float dt);

private:
    engine::Node* shown_ = nullptr;
    // Files of the first screen read ahead, one a frame.
    std::vector<std::function<void()>> warmUp_;
    size_t warmed_ = 0;
};
