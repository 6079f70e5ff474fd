// BoardView's stage target, clearing bonus and the sweeps that end a stage. The target table
// and the bonus are the BoardModel's; the view passes in the stage's values.
#include "game/board/Block.h"
#include "game/board/BoardView.h"
#include "game/board/StageProgress.h"
#include "game/ui/PlayFlags.h"

int BoardView::getClearScore() const { return BoardModel::getClearScore(progress_.stage(), events_.activityActive(), progress_.isOldClearScore(), progress_.clearScores()); }

bool BoardView::isStageCleared() const { return progress_.score() >= getClearScore(); }

int BoardView::getBonus(int n) const { return BoardModel::getBonus(n, progress_.isReviveUsed()); }

int BoardView::destroyRemainingBlocks() {
    // The stage is over: a special block still waiting for its cell would appear idle in
    // the middle of the sweep and never be swept, so the result would wait for ever.
    special_.color = 0;
    int k = 0;
    for (int col = 0; col < kBoardSize; ++col) {
        for (int row = kBoardSize - 1; row >= 0; --row) {
            Block* block = blockAt(row, col);
            if (!block) continue;
            model_.setState(row, col, BlockStateDestroying);
            block->delay = 1.0f + 0.075f * static_cast<float>(k);
            ++k;
        }
    }
    return k;
}

void BoardView::destroyBlocksImmediately() {
    int j = 0;
    float lastSpread = 0.f;
    for (int col = 0; col < kBoardSize; ++col) {
        for (int row = kBoardSize - 1; row >= 0; --row) {
            Block* block = blockAt(row, col);
            if (!block) continue;
            // In the activity mode only the first three columns are spread out; the rest
            // go with the last block of column 2.
            if (events_.activityActive() && col > 2) {
                block->delay = lastSpread;
                continue;
            }
            block->delay = lastSpread = 0.075f * static_cast<float>(j);
            ++j;
        }
    }
}

void BoardView::stageOver(float) {
    flags_.setBoardBusy(true);
    int k = 0;
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (!block) continue;
            model_.smash(row, col);
            block->subScore = 5;
            block->delay = 0.075f + 0.02f * static_cast<float>(k);
            ++k;
        }
    }
}
