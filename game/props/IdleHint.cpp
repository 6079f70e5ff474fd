// The idle hint: after 5 s without a touch or a prop action the largest group on the board
// pulses until the player acts.
#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"
#include "game/props/ScalePulse.h"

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
        if (block != nullptr && block->getOpacity() == 255) restoreBlockScale(block);
    }
}

void MainLayer::handleAI(float /*dt*/) {
    // A board touch re-arms the hint also in a prop mode; the mode's end re-arms it again.
    if (isHammerMode() || isColorMode() || isShuffling()) return;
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
    for (Block* block : blockGrid) {
        if (block != nullptr && block->selectCount >= 1) block->runAction(blockScalePulse(0.8f));
    }
}

void MainLayer::StopAI() {
    unschedule(kHintTimerKey);
    // Stopping a refilled block's fade-in would leave it see-through: it is shown whole.
    for (Block* block : blockGrid) {
        if (block == nullptr) continue;
        restoreBlockScale(block);
        block->setOpacity(255);
    }
}
