// Settling of the board after a removal, one frame at a time: the marked blocks pop, the
// blocks above fall under their own simulated gravity, empty columns close to the left and,
// in the activity mode, the board refills itself.
#include <cstdlib>

#include "game/board/Block.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"

int MainLayer::lastLandingFrame = 0;

namespace {
constexpr int kSoundPop = 2;
constexpr int kSoundLanding = 3;
const engine::Vec2 kScoreDisplay{320.f, 849.f};
constexpr float kPopForce = 400.f;
// Delays are counted down in float steps of 1/60 s; a residue this small counts as run out,
// so a delay of a whole number of frames ends on that frame whatever the rounding.
constexpr float kDelayEpsilon = 1e-4f;
}  // namespace

void MainLayer::updateBlocks(float dt) {
    bool popSoundPlayed = false;
    bool landingSoundPlayed = false;
    bool movingBlockSelected = false;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (!block || block->state == BlockStateIdle) continue;
            if (block->state == BlockStateDestroying) {
                if (block->delay > kDelayEpsilon) {
                    block->delay -= dt;
                    continue;
                }
                if (!popSoundPlayed) {
                    SoundManager::sharedManager()->playSound(kSoundPop);
                    popSoundPlayed = true;
                }
                progress_.addScore(block->subScore);
                updatePoint();
                if (block->subScore > 0) block->createSubScoreTo(kScoreDisplay);
                createBlockParticlesAt(block->getPosition(), static_cast<BlockColor>(block->color % 5));
                if (row <= kBoardSize - 2) addPopForce(blockAt(row + 1, col), kPopForce);
                block->onDeselect();
                if (blockBatch) blockBatch->removeChild(block, true);
                setBlockAtRow(row, col, nullptr);
                if (specialColor != 0 && row == specialRow && col == specialCol && numberOfBlocks() != 0) {
                    createBlockAtRow(row, col, static_cast<BlockColor>(specialColor));
                    specialColor = 0;
                }
                if (isStageCleared() && !flags_.isStageClearShown() && bonus_.kind() != 1) displayStageClear();
            } else {  // moving
                block->move(dt);
                if (block->state == BlockStateIdle && !landingSoundPlayed &&
                    static_cast<unsigned>(flags_.frameCounter() - lastLandingFrame) > 2u &&
                    block->lastY != block->getPositionY()) {
                    SoundManager::sharedManager()->playSound(kSoundLanding);
                    landingSoundPlayed = true;
                    lastLandingFrame = flags_.frameCounter();
                }
                if (block->selected) movingBlockSelected = true;
            }
        }
    }
    // A group that starts to move while outlined loses its outlines.
    if (movingBlockSelected) deselectAllBlocks();
}

void MainLayer::addPopForce(Block* block, float force) {
    while (block && block->row <= kBoardSize - 1 && block->state == BlockStateIdle) {
        if (block->popForce == 0.f) block->popForce = force;
        if (block->row == kBoardSize - 1) return;
        Block* above = blockAt(block->row + 1, block->col);
        if (!above) return;
        // A block keeps the first impulse it got and hands that one on.
        force = block->popForce;
        block = above;
    }
}

void MainLayer::checkBlanks(bool) {
    for (const Block* block : blockGrid)
        if (block && block->state != BlockStateIdle) return;
    for (int col = 0; col < kBoardSize; ++col) {
        for (int hole = 0; hole < kBoardSize; ++hole) {
            if (blockAt(hole, col)) continue;
            int above = hole + 1;
            while (above < kBoardSize && !(blockAt(above, col) && blockAt(above, col)->state == BlockStateIdle)) ++above;
            if (above >= kBoardSize) continue;
            Block* block = blockAt(above, col);
            block->state = BlockStateMoving;
            block->targetPos = originBlockPositionAtRow(hole, col);
            block->velocityY = 0.f;
            setBlockAtRow(hole, col, block);
            setBlockAtRow(above, col, nullptr);
        }
    }
    if (activity_.isActive() && getCurStateId() == kStatePlay) fillEmptyBlocks();
}

void MainLayer::fillEmptyBlocks() {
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

void MainLayer::fillEmptyColumns() {
    for (int empty = 0; empty < kBoardSize; ++empty) {
        if (!isEmptyColumn(empty)) continue;
        for (int col = empty + 1; col < kBoardSize; ++col)
            if (isMovingColumn(col)) return;  // wait until nothing right of the gap moves
        int source = empty + 1;
        while (source < kBoardSize && isEmptyColumn(source)) ++source;
        if (source >= kBoardSize) continue;
        for (int row = 0; row < kBoardSize; ++row) {
            Block* block = blockAt(row, source);
            if (!block) continue;
            block->state = BlockStateMoving;
            block->targetPos = originBlockPositionAtRow(row, empty);
            block->delay = 0.f;
            setBlockAtRow(row, empty, block);
            setBlockAtRow(row, source, nullptr);
        }
    }
}

bool MainLayer::isEmptyColumn(int col) const {
    for (int row = 0; row < kBoardSize; ++row)
        if (blockAt(row, col)) return false;
    return true;
}

bool MainLayer::isMovingColumn(int col) const {
    for (int row = 0; row < kBoardSize; ++row) {
        const Block* block = blockAt(row, col);
        if (block && block->state != BlockStateIdle) return true;
    }
    return false;
}

bool MainLayer::isAllBlockCalmDown() const {
    for (const Block* block : blockGrid)
        if (block && block->state != BlockStateIdle) return false;
    for (int col = kBoardSize - 2; col >= 0; --col)
        if (isEmptyColumn(col) && !isEmptyColumn(col + 1)) return false;
    return true;
}
