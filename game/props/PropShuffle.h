// The shuffle: every block moves to another occupied cell, so the occupied cells stay the
// same while the colours are redistributed; and the flag that marks a revived stage. The
// reordering is the BoardModel's; the sprites travel to their new cells. Depends on the
// board's model and sprites, the play flags and the other props of its PropController.
#pragma once

class BoardModel;
class PlayFlags;
class PropController;
namespace engine {
class Ref;
}

class PropShuffle {
public:
    PropShuffle(PropController& props, BoardModel& board, PlayFlags& flags);

    void OnShuffleClicked(engine::Ref* sender);
    void BeginShuffle();
    void ShuffleResultAction();
    void EndShuffle();
    void abandonShuffle();  // the board was cleared while the blocks moved
    void useRefreshItem(bool on);
    bool isUseRefreshItem() const;

private:
    PropController& props_;
    BoardModel& board_;
    PlayFlags& flags_;
};
