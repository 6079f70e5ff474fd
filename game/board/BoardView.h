// The board on screen: one Block sprite per occupied cell of the BoardModel, the batch they
// are drawn in, the cell geometry, and what the board does in play (a group selected and
// taken, the settling motion, the special blocks, the sweeps that end a stage). It owns the
// board's effects, its fireworks and its touch input. Depends on BoardModel, StageProgress,
// PlayFlags (ui) and engine nodes; news goes up and questions go out through BoardEvents.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/board/BoardEvents.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardTypes.h"

class Block;
class BoardEffects;
class BoardInput;
class FireworksPool;
class PlayFlags;
class StageProgress;

class BoardView {
public:
    enum : int { kGroupLabelTag = 1, kPriceNoteTag = 20150306, kCloudTag = 7 };

    // The rules stay with `model`, which the view changes as the board plays. `layer` is the
    // node the batch, the effects and the labels are added to and the one the touch listener
    // hangs on; both outlive the view.
    BoardView(engine::Node& layer, BoardModel& model, StageProgress& progress, PlayFlags& flags, BoardEvents events);
    ~BoardView();
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;

    // The block atlas and batch, the effect pools, the flash sprite and the pre-warmed
    // effects (BoardView.cpp); false when the batch or an explosion cannot be made.
    bool initBoard();

    BoardEffects& effects() { return *effects_; }
    const BoardEffects& effects() const { return *effects_; }
    FireworksPool& fireworks() { return *fireworks_; }
    const FireworksPool& fireworks() const { return *fireworks_; }
    BoardInput& input() { return *input_; }
    const BoardInput& input() const { return *input_; }
    engine::Node& layer() const { return layer_; }
    const BoardModel& model() const { return model_; }

    // Process-wide: the shake and landing sounds, as a new process has them.
    static void resetBoardSounds();

    // ------------------------------------------------------------ grid (BoardGrid.cpp)
    // The sprites by cell (row * 10 + col, row 0 at the bottom; not owning).
    const std::array<Block*, kBoardCells>& blocks() const { return blockGrid_; }
    engine::SpriteBatchNode* blockBatch() const { return blockBatch_; }  // parent of every block on the board
    static int boardLeft();  // x of the board's left edge
    static float cellWidth();
    static float cellHeight();
    static engine::Vec2 originBlockPositionAtRow(int row, int col);
    // The height above which a falling block is not drawn (just above the board).
    static float boardTopEdge();
    Block* blockAt(int row, int col) const;
    // Puts the sprite into the cell (null empties it). A sprite that comes from another cell
    // of the grid brings its block's state and mark; any other one is a new resting block.
    void setBlockAtRow(int row, int col, Block* block);
    // The sprite of a cell only; the model is changed by the caller (the shuffle moves the
    // cells itself).
    void putSprite(int row, int col, Block* block);
    // The state and mark of a block's cell in the model (idle and 0 for a block not on the board).
    BlockState stateOf(const Block* block) const;
    int selectCountOf(const Block* block) const;
    void setBlockState(const Block* block, BlockState state);
    // Gives a block's cell another colour and leaves its picture.
    void setBlockColor(Block* block, BlockColor color);
    Block* findBlockAt(const engine::Vec2& point) const;
    Block* createBlockAtRow(int row, int col, BlockColor color);
    Block* createBlock(BlockColor color);
    void createBlocks();
    void clearBoard();  // takes every block off the board
    std::string getNameFromBlockColor(BlockColor color) const;
    int getBlockValue(int row, int col) const;
    void deselectAllBlocks();

    // ------------------------------------------------------------ groups (GroupSearch.cpp, GroupRemoval.cpp)
    int visitSameBlocksAtRow(int row, int col, BlockColor color, BlockState state, int mark);
    void resetvisitFlags();
    void resetSelectCount();
    bool isAnySolution();
    int numberOfBlocks() const;
    static long getScore(long n);
    void selectGroupOf(Block* tapped, const engine::Vec2& touchPoint);  // the board tap
    void displayGainingScore(int n, const engine::Vec2& at, float delay);
    void doCheers(int n, float delay);
    // A block of `color` popped with points: the bonus stage counts it towards its goals.
    void destroyBlock(BlockColor color);
    void BeginCheckBlocks();
    void EndCheckBlocks();

    // ------------------------------------------------------------ settling (Settle.cpp)
    static int lastLandingFrame() { return s_lastLandingFrame; }  // frame of the last landing sound, process-wide
    static void setLastLandingFrame(int frame) { s_lastLandingFrame = frame; }
    void updateBlocks(float dt);
    void addPopForce(Block* block, float force);
    void checkBlanks(bool unused);
    void fillEmptyBlocks();
    void fillEmptyColumns();
    bool isEmptyColumn(int col) const;
    bool isMovingColumn(int col) const;
    bool isAllBlockCalmDown() const;

    // ------------------------------------------------------------ special blocks (SpecialBlocks.cpp)
    // The bomb (6) or rainbow (7) a big group of the activity mode leaves in the cell where it
    // was tapped, made when that cell pops; colour 0 = none pending.
    struct PendingSpecial {
        int color = 0;
        int row = 0;
        int col = 0;
    };
    const PendingSpecial& pendingSpecial() const { return special_; }
    int specialColor() const { return special_.color; }
    int visitBow(Block* bomb);
    int visitRgb(Block* rainbow);

    // ------------------------------------------------------------ stage target (StageTarget.cpp)
    int getClearScore() const;
    bool isStageCleared() const;
    int getBonus(int n) const;
    int destroyRemainingBlocks();
    void destroyBlocksImmediately();
    void stageOver(float dt);

private:
    void moveSprites(const PerCellList<BlockMove>& moves, bool falling);

    engine::Node& layer_;
    BoardModel& model_;
    StageProgress& progress_;
    PlayFlags& flags_;
    BoardEvents events_;
    std::array<Block*, kBoardCells> blockGrid_{};
    engine::SpriteBatchNode* blockBatch_ = nullptr;
    PendingSpecial special_;
    std::unique_ptr<FireworksPool> fireworks_;
    std::unique_ptr<BoardEffects> effects_;
    std::unique_ptr<BoardInput> input_;
    static int s_lastLandingFrame;
};
