// The prop modes of the play screen: the hammer and the colour brush with the blocks they
// point at, the brush's colour panel, the hammer's looping frames, the shuffle's run (which
// block goes where, how many moves are still under way) and the extra time's spin. Plain
// state; the prop classes of game/props start and end the modes.
// Depends on the engine's Ref pointers and BoardTypes.h.
#pragma once

#include <array>
#include <utility>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Sprite.h"
#include "game/board/BoardTypes.h"

class Block;

// Owned by the PropController, so that board code asks for a mode instead of reading a flag
// of the layer; whatever a mode points at in the scene graph reads as null once it is freed.
class PropModes {
public:
    // ---- hammer
    bool isHammerMode() const { return hammerMode_; }
    void setHammerMode(bool on) { hammerMode_ = on; }
    // The block the hammer hangs over; a second tap on it smashes it.
    Block* hammerTarget() const { return hammerTarget_.get(); }
    void setHammerTarget(Block* block);
    // The looping hammer frames, built once; the overlay runs clones of it.
    engine::Action* hammerAnimation() const { return hammerAnimation_.get(); }
    void setHammerAnimation(engine::Action* animation) { hammerAnimation_ = animation; }

    // ---- colour brush
    bool isColorMode() const { return colorMode_; }
    void setColorMode(bool on) { colorMode_ = on; }
    Block* colorTarget() const { return colorTarget_.get(); }
    void setColorTarget(Block* block);
    // The colour panel over the target's column, a child of the layer while shown.
    engine::Sprite* colorPanel() const { return colorPanel_.get(); }
    void setColorPanel(engine::Sprite* panel) { colorPanel_ = panel; }

    // ---- shuffle: the occupied cells keep their places while the blocks move; when the
    // last move arrives every block goes to its planned cell.
    bool isShuffling() const { return shuffleRunning_; }
    void setShuffling(bool on) { shuffleRunning_ = on; }
    // The block that stood at `index` when the shuffle began (a plan, not a liveness check:
    // the grid is compared before a planned block is used).
    Block* shuffleSnapshot(int index) const { return snapshot_[slot(index)]; }
    void setShuffleSnapshot(int index, Block* block) { snapshot_[slot(index)] = block; }
    void clearShuffleSnapshot() { snapshot_.fill(nullptr); }
    std::pair<int, int> shuffleTarget(int index) const { return targets_[slot(index)]; }
    void setShuffleTarget(int index, std::pair<int, int> cell) { targets_[slot(index)] = cell; }
    void resetShuffleMoves() { pendingMoves_ = 0; }
    void addShuffleMove() { ++pendingMoves_; }
    // One move has arrived: true when it was the last one.
    bool finishShuffleMove() {
        if (--pendingMoves_ > 0) return false;
        pendingMoves_ = 0;
        return true;
    }

    // ---- extra time: the button spins for 0.3 s, a second press meanwhile is ignored.
    bool isAddTimeRunning() const { return addTimeRunning_; }
    void setAddTimeRunning(bool on) { addTimeRunning_ = on; }

private:
    static std::size_t slot(int index) { return static_cast<std::size_t>(index); }

    bool hammerMode_ = false;
    engine::WeakRef<Block> hammerTarget_;
    engine::RefPtr<engine::Action> hammerAnimation_;
    bool colorMode_ = false;
    engine::WeakRef<Block> colorTarget_;
    engine::WeakRef<engine::Sprite> colorPanel_;
    bool shuffleRunning_ = false;
    std::array<Block*, kBoardCells> snapshot_{};
    std::array<std::pair<int, int>, kBoardCells> targets_{};
    int pendingMoves_ = 0;
    bool addTimeRunning_ = false;
};
