// BoardView's settling after a removal, one frame at a time: the marked blocks pop, the
// blocks above fall under their own simulated gravity, empty columns close to the left and,
// in the activity mode, the board refills itself. The model plans which block goes where;
// the sprites run the motion.
#include <cstdlib>

#include "game/board/Block.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardView.h"
#include "game/board/StageProgress.h"
#include "game/content/SoundManager.h"
#include "game/ui/PlayFlags.h"

int BoardView::s_lastLandingFrame = 0;

namespace {
constexpr int kSoundPop = 2;
constexpr int kSoundLanding = 3;
const engine::Vec2 kScoreDisplay{320.f, 849.f};
constexpr float kPopForce = 400.f;
// Delays are counted down in float steps of 1/60 s; a residue this small counts as run out,
// so a delay of a whole number of frames ends on that frame whatever the rounding.
constexpr float kDelayEpsilon = 1e-4f;
}  // namespace

void BoardView::updateBlocks(float dt) {
    bool popSoundPlayed = false;
    bool landingSoundPlayed = false;
    bool movingBlockSelected = false;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (!block || model_.stateAt(row, col) == BlockStateIdle) continue;
            if (model_.stateAt(row, col) == BlockStateDestroying) {
                if (block->delay > kDelayEpsilon) {
                    block->delay -= dt;
                    continue;
                }
                if (!popSoundPlayed) {
                    SoundManager::sharedManager()->playSound(kSoundPop);
                    popSoundPlayed = true;
                }
                progress_.addScore(block->subScore);
                events_.pointsAdded();
                if (block->subScore > 0) block->createSubScoreTo(kScoreDisplay);
                effects_->createBlockParticlesAt(block->getPosition(), static_cast<BlockColor>(block->color % 5));
                if (row <= kBoardSize - 2) addPopForce(blockAt(row + 1, col), kPopForce);
                block->onDeselect();
                if (blockBatch_) blockBatch_->removeChild(block, true);
                setBlockAtRow(row, col, nullptr);
                if (special_.color != 0 && row == special_.row && col == special_.col && numberOfBlocks() != 0) {
                    createBlockAtRow(row, col, static_cast<BlockColor>(special_.color));
                    special_.color = 0;
                }
                if (isStageCleared() && !flags_.isStageClearShown() && !events_.bonusStage()) events_.stageCleared();
            } else {  // moving
                if (block->move(dt)) {
                    model_.setState(row, col, BlockStateIdle);
                    model_.setSelectCount(row, col, 0);
                }
                // A new board rains in from above: a block shows only once it reaches the
                // board, so none passes over the top bar or the stage's texts.
                block->setVisible(block->getPositionY() <= boardTopEdge());
                if (model_.stateAt(row, col) == BlockStateIdle && !landingSoundPlayed &&
                    static_cast<unsigned>(flags_.frameCounter() - s_lastLandingFrame) > 2u &&
                    block->lastY != block->getPositionY()) {
                    SoundManager::sharedManager()->playSound(kSoundLanding);
                    landingSoundPlayed = true;
                    s_lastLandingFrame = flags_.frameCounter();
                }
                if (block->selected) movingBlockSelected = true;
            }
        }
    }
    // A group that starts to move while outlined loses its outlines.
    if (movingBlockSelected) deselectAllBlocks();
}

void BoardView::addPopForce(Block* block, float force) {
    while (block && block->row <= kBoardSize - 1 && stateOf(block) == BlockStateIdle) {
        if (block->popForce == 0.f) block->popForce = force;
        if (block->row == kBoardSize - 1) return;
        Block* above = blockAt(block->row + 1, block->col);
        if (!above) return;
        // A block keeps the first impulse it got and hands that one on.
        force = block->popForce;
        block = above;
    }
}

void BoardView::checkBlanks(bool) {
    // Nothing falls, and nothing refills, while any block is still busy.
    if (model_.anyBlockBusy()) return;
    moveSprites(model_.checkBlanks(), true);
    if (events_.activityActive() && events_.playing()) fillEmptyBlocks();
}

// The sprites follow the model's plan, move by move in its order (a later move may start
// where an earlier one left). A falling block starts from rest; a block closing a gap
// leaves at once.
void BoardView::moveSprites(const PerCellList<BlockMove>& moves, bool falling) {
    for (const BlockMove& m : moves) {
        Block* block = blockAt(m.fromRow, m.fromCol);
        block->targetPos = originBlockPositionAtRow(m.toRow, m.toCol);
        if (falling)
            block->velocityY = 0.f;
        else
            block->delay = 0.f;
        putSprite(m.toRow, m.toCol, block);
        putSprite(m.fromRow, m.fromCol, nullptr);
    }
}

void BoardView::fillEmptyBlocks() {
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            if (blockAt(row, col)) continue;
            Block* block = createBlockAtRow(row, col, static_cast<BlockColor>(rand() % 5));
            if (!block) continue;
            block->velocityY = 0.f;
            block->setScale(0.f);
            block->setOpacity(0);
            float d = 0.2f + 0.02f * static_cast<float>(rand() % 10);
            block->runAction(engine::Spawn::create(engine::FadeIn::create(d),
                                                   engine::ScaleTo::create(d, Block::s_scale.width, Block::s_scale.height),
                                                   nullptr));
        }
    }
}

void BoardView::fillEmptyColumns() {
    moveSprites(model_.fillEmptyColumns(), false);
}

bool BoardView::isEmptyColumn(int col) const { return model_.isEmptyColumn(col); }

bool BoardView::isMovingColumn(int col) const { return model_.isMovingColumn(col); }

bool BoardView::isAllBlockCalmDown() const { return model_.isAllBlockCalmDown(); }
