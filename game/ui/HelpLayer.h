// The help page of the options panel: a picture that explains the game and two ways out.
// Depends on the engine's nodes and the dialogs' building blocks.
#pragma once

#include <functional>

#include "engine/Engine.h"

// Help page stacked above the options panel.
class HelpLayer : public engine::Layer {
public:
    // `scale` is the screen's scale of the panel; `closed` runs when the page is left.
    static HelpLayer* create(const engine::Size& scale, std::function<void()> closed);
    bool init() override;
    void onPressedResume(engine::Ref* sender);

private:
    engine::Size scale_{1, 1};
    std::function<void()> closed_;
};
