// A block of the board: the sprite that shows one cell of the BoardModel. It knows its cell
// and colour (the picture it shows), the parameters of its own frame-by-frame motion, whether
// it is outlined and the BoardView that made it; the cell's state and group mark are the model's.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "game/board/BoardTypes.h"

class BoardView;

// One cell's block; a child of the board view's block batch while it is on the board.
class Block : public engine::Sprite {
public:
    // The scale of blocks and of the pictures laid out with them, per axis. The launch sets
    // (1, 1): the 640 x 960 design area is drawn in its own shape, never stretched.
    static engine::Size s_scale;

    static Block* createWithFile(const std::string& name, bool fromFrame);
    using engine::Sprite::initWithFile;
    bool initWithFile(const std::string& name, bool fromFrame);

    ~Block() override;
    void update(float dt) override;

    void setPos(int row, int col);
    void onSelect(int groupSize);
    void onDeselect();
    void updateOutlinePosition();
    // One motion step towards targetPos under gravity; true on the step that arrives (the
    // cell then rests).
    bool move(float dt);
    // The block's points fly from where it pops to `to` (the score display), on its view's
    // layer; nothing without a view.
    void createSubScoreTo(const engine::Vec2& to);

    int row = 0;
    int col = 0;
    BlockColor color = BlockColorRed;
    engine::Vec2 targetPos;
    float delay = 0.f;
    engine::Sprite* outline = nullptr;
    int subScore = 0;
    float velocityY = 0.f;
    float popForce = 0.f;
    float lastY = 0.f;
    bool selected = false;
    bool bigGroup = false;
    BoardView* view = nullptr;  // the view that made it (not owning)

    static constexpr float kGravityPerFrame = 80.f;
    static constexpr float kMaxSpeed = 1000.f;
};
