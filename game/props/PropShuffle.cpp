// The shuffle's run: the price, the planned cells from the shared generator, the sprites'
// moves, and the landing that puts every block and its cell into its new place.
#include "game/props/PropShuffle.h"

#include <array>

#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/board/BoardInput.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardView.h"
#include "game/bridge/HostBridge.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/PropController.h"
#include "game/props/SharedRandom.h"
#include "game/ui/PlayFlags.h"

// Runs a shuffle from the button press to the rewritten board. A press uses an owned shuffle or,
// after a confirmed purchase, stars; both lead to BeginShuffle, which records the blocks, plans
// their cells and starts one move per block. Each arriving move calls ShuffleResultAction, and the
// last one writes the plan into model and view. The snapshot, the targets and the count of open
// moves are shared through PropModes. EndShuffle closes each run and gives touch input back.
PropShuffle::PropShuffle(PropController& props, BoardModel& board, PlayFlags& flags)
    : props_(props), board_(board), flags_(flags) {}

void PropShuffle::OnShuffleClicked(engine::Ref* /*sender*/) {
    if (props_.propButtonsBlocked()) return;
    // The hammer and the brush point at blocks that are about to change places, so those modes end
    // first.
    if (props_.modes().isHammerMode()) props_.hammer().endHammer();
    if (props_.modes().isColorMode()) props_.colorBrush().EndColorClicked();
    PropShop& shop = props_.shop();
    if (shop.checkPropEnough(PROP_SHUFFLE, 1)) {
        BeginShuffle();
        props_.inventory().countUse(PropUse::Shuffle);
        shop.saveShuffleUsedCount();
        HostBridge::trackEvent("使用重排");
        // Taken only after BeginShuffle, which shows the price when no shuffle is owned. Removing
        // first would show a price to a player using up the last one.
        shop.removeProp(PROP_SHUFFLE, 1);
        return;
    }
    props_.starPurchase().askBeforeBuying(PROP_SHUFFLE, shop.GetShufflePrice(), [this] {
        // The answer comes a frame or more later: the stars may have gone meanwhile.
        PropShop& paying = props_.shop();
        PropInventory& inventory = props_.inventory();
        // At a price of 10, a balance of 9 leaves without charge or shuffle, while exactly 10 goes
        // on and ends at 0.
        if (inventory.luckyStars() < paying.GetShufflePrice()) return;
        // The stars pay for this run directly: no shuffle is added to the inventory, so none is
        // removed afterwards as in the owned case.
        inventory.addLuckyStars(-paying.GetShufflePrice());
        props_.noteStarsSpent();
        BeginShuffle();
        inventory.countUse(PropUse::Shuffle);
        paying.saveShuffleUsedCount();
        HostBridge::trackEvent("使用重排");
    });
}

// Locks touch input and stops the idle hint until EndShuffle, so each way out of a run has to
// reach that method.
void PropShuffle::BeginShuffle() {
    PropModes& modes = props_.modes();
    if (engine::EventListenerTouchAllAtOnce* touch = props_.boardView().input().touchListener()) touch->setEnabled(false);
    props_.idleHint().StopAI();
    modes.setShuffling(true);
    board_.resetSelectCount();
    if (!props_.shop().checkPropEnough(PROP_SHUFFLE, 1)) props_.shop().showItemPrice(props_.shop().GetShufflePrice());

    // All cells are recorded, empty ones as null, so nothing of an earlier run remains in the
    // snapshot.
    for (int i = 0; i < kBoardCells; ++i) modes.setShuffleSnapshot(i, props_.boardView().blocks()[static_cast<size_t>(i)]);
    // Without blocks no move would ever arrive to finish the run, so it has to end here or touch
    // would stay disabled.
    if (board_.numberOfBlocks() == 0) {
        EndShuffle();
        return;
    }
    std::array<CellPos, kBoardCells> targets;
    {
        // The generator is shared, so the lock is held for the whole draw and released before any
        // sprite is touched.
        std::lock_guard<std::mutex> hold(SharedRandom::mutex());
        std::mt19937& twister = SharedRandom::generator();
        targets = board_.shuffleTargets([&twister](uint32_t m) { return SharedRandom::uniform(twister, m); });
    }
    modes.resetShuffleMoves();
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Block* block = props_.boardView().blockAt(row, col);
            if (block == nullptr) continue;
            const std::pair<int, int> destination = targets[static_cast<size_t>(BoardModel::indexOf(row, col))];
            // Stored under the block's starting cell, the same index that ShuffleResultAction uses
            // to look it up.
            modes.setShuffleTarget(row * kBoardSize + col, destination);
            block->runAction(engine::Sequence::create(
                engine::MoveTo::create(0.3f, BoardView::originBlockPositionAtRow(destination.first, destination.second)),
                engine::CallFunc::create([this] { ShuffleResultAction(); }), nullptr));
            // One count per moving block: with 3 blocks the first two arrivals return early and
            // the third places them all.
            modes.addShuffleMove();
        }
    }
    if (engine::MenuItemSprite* button = props_.bar().button(PROP_SHUFFLE)) {
        // The spin takes 0.3 s, as long as the block moves.
        button->runAction(engine::RotateBy::create(0.3f, 360.f));
    }
}

void PropShuffle::ShuffleResultAction() {
    PropModes& modes = props_.modes();
    if (!modes.finishShuffleMove()) return;
    // The grid was left alone while the blocks moved; now each goes to its destination.
    const std::array<Block*, kBoardCells>& grid = props_.boardView().blocks();
    // The new layout is collected here first. Writing straight to the board would overwrite cells
    // whose old state is still to be read.
    Block* placed[kBoardCells] = {};
    BoardCell placedCells[kBoardCells] = {};
    for (int index = 0; index < kBoardCells; ++index) {
        if (grid[static_cast<size_t>(index)] == nullptr || modes.shuffleSnapshot(index) == nullptr) continue;
        const std::pair<int, int> destination = modes.shuffleTarget(index);
        // The pair is row, then column, so (2, 3) becomes 2 * kBoardSize + 3.
        const int to = destination.first * kBoardSize + destination.second;
        placed[to] = modes.shuffleSnapshot(index);
        // Each block takes its cell's state and mark along.
        if (grid[static_cast<size_t>(index)] == modes.shuffleSnapshot(index))
            placedCells[to] = board_.cellAt(index / kBoardSize, index % kBoardSize);
        placedCells[to].color = modes.shuffleSnapshot(index)->color;
    }
    // Model and view are written together for each cell, so they agree afterwards; cells that
    // receive no block are not touched.
    for (int index = 0; index < kBoardCells; ++index) {
        if (placed[index] == nullptr) continue;
        board_.setCell(index / kBoardSize, index % kBoardSize, placedCells[index]);
        props_.boardView().putSprite(index / kBoardSize, index % kBoardSize, placed[index]);
    }
    modes.clearShuffleSnapshot();
    flags_.setBoardBusy(true);
    EndShuffle();
}

// Closes a run without the landing step: no cell or sprite is written, so the planned layout is
// dropped.
void PropShuffle::abandonShuffle() {
    // The moving blocks are gone with their callbacks; only the bookkeeping is left to undo.
    props_.modes().resetShuffleMoves();
    props_.modes().clearShuffleSnapshot();
    EndShuffle();
}

// The common end of a run, reached from an empty board, the last arrival or an abandoned shuffle.
// It undoes what BeginShuffle switched off.
void PropShuffle::EndShuffle() {
    if (engine::EventListenerTouchAllAtOnce* touch = props_.boardView().input().touchListener()) touch->setEnabled(true);
    props_.modes().setShuffling(false);
    props_.idleHint().BeginAI();
}

// The setting is kept in the store only; isUseRefreshItem reads it from there on each call.
void PropShuffle::useRefreshItem(bool on) { storeSettingBool(keys::kUseRefreshItem, on); }

bool PropShuffle::isUseRefreshItem() const { return readSettingBool(keys::kUseRefreshItem); }
