// The idle hint's timer and the pulse on the largest group.
#include "game/props/IdleHintTimer.h"

#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardView.h"
#include "game/props/PropModes.h"
#include "game/props/ScalePulse.h"

namespace {
constexpr const char* kHintTimerKey = "handleAI";
constexpr float kHintDelay = 5.0f;
}  // namespace

IdleHintTimer::IdleHintTimer(engine::Node& layerNode, BoardView& boardView, BoardModel& board, const PropModes& modes,
                             std::function<void()> armed)
    : layerNode_(layerNode), boardView_(boardView), board_(board), modes_(modes), armed_(std::move(armed)) {}

void IdleHintTimer::BeginAI() {
    if (armed_) armed_();
    layerNode_.unschedule(kHintTimerKey);
    layerNode_.scheduleOnce([this](float dt) { handleAI(dt); }, kHintDelay, kHintTimerKey);
    // Fading blocks keep their actions.
    for (Block* block : boardView_.blocks()) {
        if (block != nullptr && block->getOpacity() == 255) restoreBlockScale(block);
    }
}

void IdleHintTimer::handleAI(float /*dt*/) {
    // A board touch re-arms the hint also in a prop mode; the mode's end re-arms it again.
    if (modes_.isHammerMode() || modes_.isColorMode() || modes_.isShuffling()) return;
    // From the top row down, left to right; ties keep the block found first.
    if (board_.markLargestGroup().first < 0) {
        BeginAI();
        return;
    }
    for (int i = 0; i < kBoardCells; ++i) {
        Block* block = boardView_.blocks()[static_cast<size_t>(i)];
        if (block != nullptr && board_.selectCountAt(i / kBoardSize, i % kBoardSize) >= 1)
            block->runAction(blockScalePulse(0.8f));
    }
}

void IdleHintTimer::StopAI() {
    layerNode_.unschedule(kHintTimerKey);
    // Stopping a refilled block's fade-in would leave it see-through: it is shown whole.
    for (Block* block : boardView_.blocks()) {
        if (block == nullptr) continue;
        restoreBlockScale(block);
        block->setOpacity(255);
    }
}
