// The stage target, the clearing bonus and the sweeps that end a stage. The target table
// and the bonus are the BoardModel's; the layer passes in the stage's values.
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"

int MainLayer::getClearScore() const { return BoardModel::getClearScore(progress_.stage(), activity_.isActive(), progress_.isOldClearScore(), progress_.clearScores()); }

bool MainLayer::isStageCleared() const { return progress_.score() >= getClearScore(); }

int MainLayer::getBonus(int n) const { return BoardModel::getBonus(n, progress_.isReviveUsed()); }

int MainLayer::destroyRemainingBlocks() {
    // The stage is over: a special block still waiting for its cell would appear idle in
    // the middle of the sweep and never be swept, so the result would wait for ever.
    specialColor_ = 0;
    int k = 0;
    for (int col = 0; col < kBoardSize; ++col) {
        for (int row = kBoardSize - 1; row >= 0; --row) {
            Block* block = blockAt(row, col);
            if (!block) continue;
            board_.setState(row, col, BlockStateDestroying);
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
            board_.smash(row, col);
            block->subScore = 5;
            block->delay = 0.075f + 0.02f * static_cast<float>(k);
            ++k;
        }
    }
}
