// The shuffle: every block moves to another occupied cell, so the occupied cells stay the
// same while the colours are redistributed; and the flag that marks a revived stage.
#include <vector>

#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/SharedRandom.h"

void MainLayer::OnShuffleClicked(engine::Ref* /*sender*/) {
    if (propButtonsBlocked()) return;
    if (hammerMode) endHammer();
    if (colorMode) EndColorClicked();
    if (checkPropEnough(PROP_SHUFFLE, 1)) {
        BeginShuffle();
        ++shuffleUsedCount;
        saveShuffleUsedCount();
        trackEvent("使用重排");
        removeProp(PROP_SHUFFLE, 1);
        return;
    }
    if (luckyStars < GetShufflePrice()) return;
    luckyStars -= GetShufflePrice();
    saveData();
    BeginShuffle();
    ++shuffleUsedCount;
    saveShuffleUsedCount();
    trackEvent("使用重排");
}

void MainLayer::BeginShuffle() {
    if (touchListener) touchListener->setEnabled(false);
    StopAI();
    shuffleRunning = true;
    for (Block* block : blockGrid) {
        if (block) block->selectCount = 0;
    }
    if (!checkPropEnough(PROP_SHUFFLE, 1)) showItemPrice(GetShufflePrice());

    std::vector<std::pair<int, int>> cells;
    for (Block*& slot : shuffleSnapshot) slot = nullptr;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (block == nullptr) continue;
            shuffleSnapshot[row * kBoardSize + col] = block;
            cells.emplace_back(row, col);
        }
    }
    const int n = static_cast<int>(cells.size());
    if (n == 0) {
        EndShuffle();
        return;
    }
    if (n >= 2) {
        std::lock_guard<std::mutex> hold(SharedRandom::mutex());
        std::mt19937& twister = SharedRandom::generator();
        for (int i = 0; i <= n - 2; ++i) {
            const int j = static_cast<int>(SharedRandom::uniform(twister, static_cast<uint32_t>(n - 1 - i)));
            if (j != 0) std::swap(cells[static_cast<std::size_t>(i)], cells[static_cast<std::size_t>(i + j)]);
        }
    }
    // The k-th occupied cell in row-major order goes to the cell taken from the back.
    shufflePendingMoves = 0;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (block == nullptr) continue;
            const std::pair<int, int> destination = cells.back();
            cells.pop_back();
            shuffleTargets[row * kBoardSize + col] = destination;
            block->runAction(engine::Sequence::create(
                engine::MoveTo::create(0.3f, originBlockPositionAtRow(destination.first, destination.second)),
                engine::CallFunc::create([this] { ShuffleResultAction(); }), nullptr));
            ++shufflePendingMoves;
        }
    }
    if (shuffleButton) shuffleButton->runAction(engine::RotateBy::create(0.3f, 360.f));
}

void MainLayer::ShuffleResultAction() {
    if (--shufflePendingMoves > 0) return;
    shufflePendingMoves = 0;
    // The grid was left alone while the blocks moved; now each goes to its destination.
    Block* placed[kBoardCells] = {};
    for (int index = 0; index < kBoardCells; ++index) {
        if (blockGrid[index] == nullptr || shuffleSnapshot[index] == nullptr) continue;
        const std::pair<int, int> destination = shuffleTargets[index];
        placed[destination.first * kBoardSize + destination.second] = shuffleSnapshot[index];
    }
    for (int index = 0; index < kBoardCells; ++index) {
        if (placed[index] == nullptr) continue;
        setBlockAtRow(index / kBoardSize, index % kBoardSize, placed[index]);
    }
    for (Block*& slot : shuffleSnapshot) slot = nullptr;
    flags_.setBoardBusy(true);
    EndShuffle();
}

void MainLayer::abandonShuffle() {
    // The moving blocks are gone with their callbacks; only the bookkeeping is left to undo.
    shufflePendingMoves = 0;
    for (Block*& slot : shuffleSnapshot) slot = nullptr;
    EndShuffle();
}

void MainLayer::EndShuffle() {
    if (touchListener) touchListener->setEnabled(true);
    shuffleRunning = false;
    BeginAI();
}

void MainLayer::useRefreshItem(bool on) { storeSettingBool(keys::kUseRefreshItem, on); }

bool MainLayer::isUseRefreshItem() const { return readSettingBool(keys::kUseRefreshItem); }
