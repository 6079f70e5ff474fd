// Watches board taps for the trace: a listener before the board's own takes a picture of
// the grid, a listener after it sees what the tap did, so "tap" and "remove" records need
// nothing from the board code itself. The two listeners hang on empty children drawn after
// and before everything else, so touch order puts them around the layer's own listener and
// they go away with the layer.
#include <array>
#include <memory>

#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/GameTrace.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"

using namespace engine;

namespace {
struct TapSnapshot {
    std::array<int, 100> colors{};
    std::array<bool, 100> destroying{};
    bool valid = false;
};

void take(MainLayer* layer, TapSnapshot& shot) {
    const BoardModel& board = layer->boardModel();
    for (int i = 0; i < kBoardCells; ++i) {
        const BoardCell& cell = board.cellAt(i / kBoardSize, i % kBoardSize);
        shot.colors[static_cast<size_t>(i)] = cell.empty() ? -1 : cell.color;
        shot.destroying[static_cast<size_t>(i)] = !cell.empty() && cell.state == BlockStateDestroying;
    }
    shot.valid = true;
}
}  // namespace

void GameTrace::observeBoardTaps(MainLayer* layer) {
    auto shot = std::make_shared<TapSnapshot>();
    auto* before = EventListenerTouchAllAtOnce::create();
    before->onTouchesBegan = [layer, shot](const std::vector<Touch*>& touches, Event*) {
        shot->valid = false;
        if (touches.empty() || layer->getCurStateId() != kStatePlay || layer->flags().isPopupShown()) return;
        take(layer, *shot);
    };
    auto* after = EventListenerTouchAllAtOnce::create();
    after->onTouchesBegan = [layer, shot](const std::vector<Touch*>& touches, Event*) {
        if (!shot->valid || touches.empty()) return;
        shot->valid = false;
        const Vec2 point = layer->convertToNodeSpace(touches.front()->getLocation());
        Block* tapped = layer->boardView().findBlockAt(point);
        if (!tapped) return;
        int n = 0;
        long points = 0;
        const BoardModel& model = layer->boardModel();
        for (int i = 0; i < kBoardCells; ++i) {
            Block* block = layer->boardView().blocks()[static_cast<size_t>(i)];
            if (!block || shot->destroying[static_cast<size_t>(i)] ||
                model.stateAt(i / kBoardSize, i % kBoardSize) != BlockStateDestroying)
                continue;
            ++n;
            points += block->subScore;
        }
        int board[100];
        for (int i = 0; i < 100; ++i) board[i] = shot->colors[static_cast<size_t>(i)];
        tap(tapped->row, tapped->col, board);
        if (n > 0) {
            const long base = 5L * n * n;
            remove(n, points, base > 0 && points % base == 0 ? points / base : 0);
        }
    };
    constexpr int kTopmost = 1 << 30;
    Node* first = Node::create();
    Node* last = Node::create();
    layer->addChild(first, kTopmost);
    layer->addChild(last, -kTopmost);
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    input->addEventListenerWithSceneGraphPriority(before, first);
    input->addEventListenerWithSceneGraphPriority(after, last);
}
