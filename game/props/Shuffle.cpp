// The shuffle: every block moves to another occupied cell, so the occupied cells stay the
// same while the colours are redistributed; and the flag that marks a revived stage. The
// reordering is the BoardModel's; the sprites travel to their new cells.
#include <array>
#include <vector>

#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/SharedRandom.h"
#include "game/bridge/HostBridge.h"

void MainLayer::OnShuffleClicked(engine::Ref* /*sender*/) {
    if (propButtonsBlocked()) return;
    if (isHammerMode()) endHammer();
    if (isColorMode()) EndColorClicked();
    if (checkPropEnough(PROP_SHUFFLE, 1)) {
        BeginShuffle();
        props_.countUse(PropUse::Shuffle);
        saveShuffleUsedCount();
        HostBridge::trackEvent("使用重排");
        removeProp(PROP_SHUFFLE, 1);
        return;
    }
    askBeforeBuying(PROP_SHUFFLE, GetShufflePrice(), [this] {
        // The answer comes a frame or more later: the stars may have gone meanwhile.
        if (props_.luckyStars() < GetShufflePrice()) return;
        props_.addLuckyStars(-GetShufflePrice());
        saveData();
        BeginShuffle();
        props_.countUse(PropUse::Shuffle);
        saveShuffleUsedCount();
        HostBridge::trackEvent("使用重排");
    });
}

void MainLayer::BeginShuffle() {
    if (touchListener_) touchListener_->setEnabled(false);
    StopAI();
    propModes_.setShuffling(true);
    board_.resetSelectCount();
    if (!checkPropEnough(PROP_SHUFFLE, 1)) showItemPrice(GetShufflePrice());

    for (int i = 0; i < kBoardCells; ++i) propModes_.setShuffleSnapshot(i, blockGrid_[static_cast<size_t>(i)]);
    if (board_.numberOfBlocks() == 0) {
        EndShuffle();
        return;
    }
    std::array<CellPos, kBoardCells> targets;
    {
        std::lock_guard<std::mutex> hold(SharedRandom::mutex());
        std::mt19937& twister = SharedRandom::generator();
        targets = board_.shuffleTargets([&twister](uint32_t m) { return SharedRandom::uniform(twister, m); });
    }
    propModes_.resetShuffleMoves();
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = blockAt(row, col);
            if (block == nullptr) continue;
            const std::pair<int, int> destination = targets[static_cast<size_t>(BoardModel::indexOf(row, col))];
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
    BoardCell placedCells[kBoardCells] = {};
    for (int index = 0; index < kBoardCells; ++index) {
        if (blockGrid_[static_cast<size_t>(index)] == nullptr || propModes_.shuffleSnapshot(index) == nullptr) continue;
        const std::pair<int, int> destination = propModes_.shuffleTarget(index);
        const int to = destination.first * kBoardSize + destination.second;
        placed[to] = propModes_.shuffleSnapshot(index);
        // Each block takes its cell's state and mark along.
        if (blockGrid_[static_cast<size_t>(index)] == propModes_.shuffleSnapshot(index))
            placedCells[to] = board_.cellAt(index / kBoardSize, index % kBoardSize);
        placedCells[to].color = propModes_.shuffleSnapshot(index)->color;
    }
    for (int index = 0; index < kBoardCells; ++index) {
        if (placed[index] == nullptr) continue;
        board_.setCell(index / kBoardSize, index % kBoardSize, placedCells[index]);
        putSprite(index / kBoardSize, index % kBoardSize, placed[index]);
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
    if (touchListener_) touchListener_->setEnabled(true);
    propModes_.setShuffling(false);
    BeginAI();
}

void MainLayer::useRefreshItem(bool on) { storeSettingBool(keys::kUseRefreshItem, on); }

bool MainLayer::isUseRefreshItem() const { return readSettingBool(keys::kUseRefreshItem); }
