// The hammer: a prop mode in which board taps choose a block and a second tap on the same
// block smashes it. Depends on the board's model and sprites, the play flags and the other
// props of its PropController (the shop, the brush and shuffle it ends, the idle hint).
#pragma once

class Block;
class BoardModel;
class PlayFlags;
class PropController;
namespace engine {
class Ref;
}

class PropHammer {
public:
    enum : int { kOverlayTag = 360 };  // the marked copy of the target in the block batch

    PropHammer(PropController& props, BoardModel& board, PlayFlags& flags);

    void OnHammerClicked(engine::Ref* sender);
    void beginHammer();
    void handleHammer(Block* block);
    void endHammer();

private:
    PropController& props_;
    BoardModel& board_;
    PlayFlags& flags_;
};
