// The idle hint: after 5 s without a touch or a prop action the largest group on the board
// pulses until the player acts.
#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"

namespace {
constexpr const char* kHintTimerKey = "handleAI";
constexpr float kHintDelay = 5.0f;
}  // namespace

void MainLayer::BeginAI() {
    BeginCP(true);
    unschedule(kHintTimerKey);
    scheduleOnce([this](float dt) { handleAI(dt); }, kHintDelay, kHintTimerKey);
    // Fading blocks keep their actions.
    for (Block* block : blockGrid) {
        if (block == nullptr || block->getOpacity() != 255) continue;
        block->stopAllActions();
        block->setScale(Block::s_scale.width, Block::s_scale.height);
    }
}

void MainLayer::handleAI(float /*dt*/) {
    // A board touch re-arms the hint also in a prop mode; the mode's end re-arms it again.
    if (hammerMode || colorMode || shuffleRunning) return;
    // From the top row down, left to right; ties keep the block found first.
    Block* best = nullptr;
    int bestSize = 0;
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (block == nullptr) continue;
            resetSelectCount();
            resetvisitFlags();
            const int size = visitSameBlocksAtRow(row, col, block->color, BlockStateIdle, 1);
            if (size > bestSize) {
                bestSize = size;
                best = block;
            }
        }
    }
    if (best == nullptr) {
        BeginAI();
        return;
    }
    resetSelectCount();
    resetvisitFlags();
    visitSameBlocksAtRow(best->row, best->col, best->color, BlockStateIdle, 1);
    const engine::Size s = Block::s_scale;
    for (Block* block : blockGrid) {
        if (block == nullptr || block->selectCount < 1) continue;
        block->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.8f * s.width, 0.8f * s.height),
                                     engine::ScaleTo::create(0.5f, s.width, s.height), nullptr)));
    }
}

void MainLayer::StopAI() {
    unschedule(kHintTimerKey);
    for (Block* block : blockGrid) {
        if (block == nullptr) continue;
        block->stopAllActions();
        block->setScale(Block::s_scale.width, Block::s_scale.height);
    }
}
