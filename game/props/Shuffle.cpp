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
    if (isHammerMode()) endHammer();
    if (isColorMode()) EndColorClicked();
    if (checkPropEnough(PROP_SHUFFLE, 1)) {
        BeginShuffle();
        props_.countUse(PropUse::Shuffle);
        saveShuffleUsedCount();
        trackEvent("使用重排");
        removeProp(PROP_SHUFFLE, 1);
        return;
    }
    if (props_.luckyStars() < GetShufflePrice()) return;
    props_.addLuckyStars(-GetShufflePrice());
    saveData();
    BeginShuffle();
    props_.countUse(PropUse::Shuffle);
    saveShuffleUsedCount();
    trackEvent("使用重排");
}

void MainLayer::BeginShuffle() {
    if (touchListener) touchListener->setEnabled(false);
    StopAI();
    propModes_.setShuffling(true);
    for (Block* block : blockGrid) {
        if (block) block->selectCount = 0;
    }
    if (!checkPropEnough(PROP_SHUFFLE, 1)) showItemPrice(GetShufflePrice());

    std::vector<std::pair<int, int>> cells;
    propModes_.clearShuffleSnapshot();
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (block == nullptr) continue;
            propModes_.setShuffleSnapshot(row * kBoardSize + col, block);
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
    propModes_.resetShuffleMoves();
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (block == nullptr) continue;
            const std::pair<int, int> destination = cells.back();
            cells.pop_back();
            propModes_.setShuffleTarget(row * kBoardSize + col, destination);
            block->runAction(engine::Sequence::create(
                engine::MoveTo::create(0.3f, originBlockPositionAtRow(destination.first, destination.second)),
                engine::CallFunc::create([this] { ShuffleResultAction(); }), nullptr));
            propModes_.addShuffleMove();
        }
    }
    if (engine::MenuItemSprite* button = propBar_.button(PROP_SHUFFLE)) {
        button->runAction(engine::RotateBy::create(0.3f, 360.f));
    }
}

void MainLayer::ShuffleResultAction() {
    if (!propModes_.finishShuffleMove()) return;
    // The grid was left alone while the blocks moved; now each goes to its destination.
    Block* placed[kBoardCells] = {};
    for (int index = 0; index < kBoardCells; ++index) {
        if (blockGrid[index] == nullptr || propModes_.shuffleSnapshot(index) == nullptr) continue;
        const std::pair<int, int> destination = propModes_.shuffleTarget(index);
        placed[destination.first * kBoardSize + destination.second] = propModes_.shuffleSnapshot(index);
    }
    for (int index = 0; index < kBoardCells; ++index) {
        if (placed[index] == nullptr) continue;
        setBlockAtRow(index / kBoardSize, index % kBoardSize, placed[index]);
    }
    propModes_.clearShuffleSnapshot();
    flags_.setBoardBusy(true);
    EndShuffle();
}

void MainLayer::abandonShuffle() {
    // The moving blocks are gone with their callbacks; only the bookkeeping is left to undo.
    propModes_.resetShuffleMoves();
    propModes_.clearShuffleSnapshot();
    EndShuffle();
}

void MainLayer::EndShuffle() {
    if (touchListener) touchListener->setEnabled(true);
    propModes_.setShuffling(false);
    BeginAI();
}

void MainLayer::useRefreshItem(bool on) { storeSettingBool(keys::kUseRefreshItem, on); }

bool MainLayer::isUseRefreshItem() const { return readSettingBool(keys::kUseRefreshItem); }
