// startLayer: the activity mode's intro panel. It explains the 40-second mode and offers
// its start and back buttons. Depends on the play layer (game/flow/MainLayer.h), the
// menu state and the dialog building blocks (game/ui/Panels.h).
#pragma once

#include "engine/Engine.h"

// The panel before an activity game, a child of the play layer (tag and z-order 204).
class startLayer : public engine::Layer {
public:
    static startLayer* create();
    bool init() override;
    void onEnter() override;

    // Sets the activity mode and starts (or continues) its game from the menu.
    void startGameMenuItem(engine::Ref* sender);
    // Back to the menu, undimmed, the mode's flag left as it was.
    void backMenuItem(engine::Ref* sender);

    engine::MenuItem* startButton() const { return startButton_; }
    engine::MenuItem* backButton() const { return backButton_; }

private:
    void close();
    engine::Node* panel_ = nullptr;
    engine::MenuItem* startButton_ = nullptr;
    engine::MenuItem* backButton_ = nullptr;
};
