// startLayer: the activity mode's intro panel. It explains the 40-second mode and offers
// its start and back buttons, whose handlers its maker gives it. Depends on the dialog
// building blocks (game/ui/Panels.h).
#pragma once

#include <functional>

#include "engine/Engine.h"

// The panel before an activity game, a child of the play layer (tag and z-order 204).
class startLayer : public engine::Layer {
public:
    // `start` and `back` run once the panel has closed itself.
    static startLayer* create(std::function<void()> start, std::function<void()> back);
    bool init() override;
    void onEnter() override;

    // Closes the panel; the start handler sets the activity mode and starts (or continues)
    // its game from the menu.
    void startGameMenuItem(engine::Ref* sender);
    // Closes the panel; the back handler goes back to the menu, undimmed, the mode's flag
    // left as it was.
    void backMenuItem(engine::Ref* sender);

    engine::MenuItem* startButton() const { return startButton_; }
    engine::MenuItem* backButton() const { return backButton_; }

private:
    void close();
    std::function<void()> start_;
    std::function<void()> back_;
    engine::Node* panel_ = nullptr;
    engine::MenuItem* startButton_ = nullptr;
    engine::MenuItem* backButton_ = nullptr;
};
