// The stage target, the clearing bonus and the sweeps that end a stage.
#include <algorithm>

#include "game/board/Block.h"
#include "game/flow/MainLayer.h"

namespace {
// Targets of the first twenty stages; beyond them the target grows by a fixed step.
constexpr int kClearScores[20] = {1000,  3000,  6000,  8000,  10000, 13000, 15000, 17000, 20000, 23000,
                                  25000, 27200, 29500, 32500, 35000, 37500, 39700, 42000, 44500, 47500};
}  // namespace

int MainLayer::getClearScore() const {
    if (activity_.isActive()) return 999999999;
    if (progress_.stage() >= 20) return 47500 + (progress_.isOldClearScore() ? 4000 : 3000) * (progress_.stage() - 19);
    int index = std::max(progress_.stage(), 0);
    if (index < static_cast<int>(progress_.clearScores().size())) return progress_.clearScores()[static_cast<size_t>(index)];
    return kClearScores[index];
}

bool MainLayer::isStageCleared() const { return progress_.score() >= getClearScore(); }

int MainLayer::getBonus(int n) const {
    int bonus = progress_.isReviveUsed() ? 2500 - 25 * n * n : 2000 - 20 * n * n;
    return std::max(bonus, 0);
}

int MainLayer::destroyRemainingBlocks() {
    // The stage is over: a special block still waiting for its cell would appear idle in
    // the middle of the sweep and never be swept, so the result would wait for ever.
    specialColor = 0;
    int k = 0;
    for (int col = 0; col < kBoardSize; ++col) {
        for (int row = kBoardSize - 1; row >= 0; --row) {
            Block* block = blockAt(row, col);
            if (!block) continue;
            block->state = BlockStateDestroying;
            block->delay = 1.0f + 0.075f * static_cast<float>(k);
            ++k;
        }
    }
    return k;
}

void MainLayer::destroyBlocksImmediately() {
    int j = 0;
    float lastSpread = 0.f;
    for (int col = 0; col < kBoardSize; ++col) {
        for (int row = kBoardSize - 1; row >= 0; --row) {
            Block* block = blockAt(row, col);
            if (!block) continue;
            // In the activity mode only the first three columns are spread out; the rest
            // go with the last block of column 2.
            if (activity_.isActive() && col > 2) {
                block->delay = lastSpread;
                continue;
            }
            block->delay = lastSpread = 0.075f * static_cast<float>(j);
            ++j;
        }
    }
}

void MainLayer::stageOver(float) {
    flags_.setBoardBusy(true);
    int k = 0;
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (!block) continue;
            block->selectCount = 0;
            block->state = BlockStateDestroying;
            block->subScore = 5;
            block->delay = 0.075f + 0.02f * static_cast<float>(k);
            ++k;
        }
    }
}
