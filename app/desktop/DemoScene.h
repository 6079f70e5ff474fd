// The engine's demonstration scene: one screen that shows every kind of node the game is
// built from (sprites from the block atlas, a nine-slice panel, bitmap-font labels, a
// menu, running actions, particles configured in code and progress timers). It uses the
// generated assets when they are there and draws itself with colour layers and draw
// nodes when they are not, so it is recognisable either way.
#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class LabelBMFont;
class Node;
class Scene;
}  // namespace engine

namespace glimzo {

// The showcase layer; its scene is what `glimzo --demo` shows.
class DemoScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static DemoScene* create();
    bool init() override;

    int getTapCount() const { return taps_; }

private:
    void buildBackground();
    void buildTitle();
    void buildActionRow();
    void buildPanel();
    void buildMenu();
    void buildProgress();
    void buildParticles();
    void buildKeys();

    // A 64 x 64 block: an atlas frame when the atlas is loaded, else a drawn square.
    engine::Node* makeBlock(int color);
    // A label in one of the generated fonts; an empty label when the font is missing.
    engine::LabelBMFont* makeLabel(const std::string& text, const std::string& font, float scale);
    void setStatus(const std::string& text);
    void burst();

    bool atlas_ = false;
    bool images_ = false;
    int taps_ = 0;
    int tintIndex_ = 0;
    engine::LabelBMFont* status_ = nullptr;
    engine::LabelBMFont* frameLabel_ = nullptr;
    engine::Node* actionRow_ = nullptr;
};

}  // namespace glimzo
