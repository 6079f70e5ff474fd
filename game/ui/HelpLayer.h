// The help page of the options panel: a picture that explains the game and two ways out.
#pragma once

#include "engine/Engine.h"

// Help page stacked above the options panel.
class HelpLayer : public engine::Layer {
public:
    static HelpLayer* create();
    bool init() override;
    void onPressedResume(engine::Ref* sender);
};
