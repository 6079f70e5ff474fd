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
    for (Block* block : blockGrid_) {
        if (block != nullptr && block->getOpacity() == 255) restoreBlockScale(block);
    }
}

void MainLayer::handleAI(float /*dt*/) {
    // A board touch re-arms the hint also in a prop mode; the mode's end re-arms it again.
    if (isHammerMode() || isColorMode() || isShuffling()) return;
    // From the top row down, left to right; ties keep the block found first.
    if (board_.markLargestGroup().first < 0) {
        BeginAI();
        return;
    }
    for (int i = 0; i < kBoardCells; ++i) {
        Block* block = blockGrid_[static_cast<size_t>(i)];
        if (block != nullptr && board_.selectCountAt(i / kBoardSize, i % kBoardSize) >= 1)
            block->runAction(blockScalePulse(0.8f));
    }
}

void MainLayer::StopAI() {
    unschedule(kHintTimerKey);
    // Stopping a refilled block's fade-in would leave it see-through: it is shown whole.
    for (Block* block : blockGrid_) {
        if (block == nullptr) continue;
        restoreBlockScale(block);
        block->setOpacity(255);
    }
}
