// Board benchmarks. Through the BoardModel alone: the end-of-stage move test on a full
// board, a group search with its marks, and the removal and fall plan of a 20-block group.
// Through a headless play layer: the same move test and the heaviest settle frame of a
// removal (twenty blocks popping at once with their points, labels and particles, the
// column compaction and the column closing).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/NullRenderer.h"
#include "game/board/Block.h"
#include "game/board/BoardModel.h"
#include "game/board/MovingLabel.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"

namespace {

MainLayer* playLayer() {
    static MainLayer* layer = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "glimzo-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        auto* director = engine::Director::getInstance();
        director->setRenderer(std::make_unique<engine::NullRenderer>());
        engine::FileUtils::getInstance()->setAssetRoot(GLIMZO_TEST_ASSETS);
        engine::FileUtils::getInstance()->setWritablePath(dir);
        engine::AudioEngine::getInstance()->useSilentBackend();
        director->runWithScene(MainLayer::scene());
        director->mainLoop();
        MainLayer* l = MainLayer::findIn(engine::Director::getInstance()->getRunningScene());
        l->flags().setResumed(true);
        l->changeState(kStatePlay);
        director->mainLoop();
        return l;
    }();
    return layer;
}

void clearBoard(MainLayer* layer) {
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col)
            if (Block* b = layer->boardView().blockAt(row, col)) {
                layer->boardView().blockBatch()->removeChild(b, true);
                layer->boardView().setBlockAtRow(row, col, nullptr);
            }
}

// A full board with no group anywhere: the move test has to search from every block.
void fillChecker(MainLayer* layer) {
    clearBoard(layer);
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col)
            layer->boardView().createBlockAtRow(row, col, (row + col) % 2 ? BlockColorYellow : BlockColorPurple);
}

// The model of a full yellow and purple checker board: no group anywhere.
BoardModel checkerModel() {
    BoardModel board;
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col)
            board.place(row, col, (row + col) % 2 ? BlockColorYellow : BlockColorPurple);
    return board;
}

// The checker board with its two bottom rows red: one group of 20.
BoardModel twentyGroupModel() {
    BoardModel board = checkerModel();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < kBoardSize; ++col) board.place(row, col, BlockColorRed);
    return board;
}

void BM_ModelIsAnySolutionFullBoardNoMove(benchmark::State& state) {
    BoardModel board = checkerModel();
    for (auto _ : state) benchmark::DoNotOptimize(board.isAnySolution());
}
BENCHMARK(BM_ModelIsAnySolutionFullBoardNoMove);

void BM_ModelIsAnySolutionRandomFullBoard(benchmark::State& state) {
    BoardModel board;
    srand(7);
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col) board.place(row, col, static_cast<BlockColor>(rand() % 5));
    for (auto _ : state) benchmark::DoNotOptimize(board.isAnySolution());
}
BENCHMARK(BM_ModelIsAnySolutionRandomFullBoard);

// The tap's search: a group of 20 marked, as the removal needs it.
void BM_ModelGroupSearch20(benchmark::State& state) {
    BoardModel board = twentyGroupModel();
    for (auto _ : state) {
        board.resetSelectCount();
        board.resetvisitFlags();
        benchmark::DoNotOptimize(board.visitSameBlocksAtRow(0, 0, BlockColorRed, BlockStateIdle, 1));
    }
}
BENCHMARK(BM_ModelGroupSearch20);

// What the built-in player asks of every cell: the group a tap would take.
void BM_ModelGroupSizeAtEveryCell(benchmark::State& state) {
    BoardModel board;
    srand(7);
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col) board.place(row, col, static_cast<BlockColor>(rand() % 5));
    for (auto _ : state)
        for (int row = 0; row < kBoardSize; ++row)
            for (int col = 0; col < kBoardSize; ++col) benchmark::DoNotOptimize(board.groupSizeAt(row, col));
}
BENCHMARK(BM_ModelGroupSizeAtEveryCell);

// The rules' side of a 20-block removal: the group taken, its cells emptied, then the fall
// and column-closing plans.
void BM_ModelSettleOf20BlockRemoval(benchmark::State& state) {
    const BoardModel start = twentyGroupModel();
    for (auto _ : state) {
        BoardModel board = start;
        board.resetvisitFlags();
        board.visitSameBlocksAtRow(0, 0, BlockColorRed, BlockStateIdle, 1);
        for (const CellPos& at : board.markedCells()) board.remove(at.first, at.second);
        benchmark::DoNotOptimize(board.checkBlanks());
        benchmark::DoNotOptimize(board.fillEmptyColumns());
    }
}
BENCHMARK(BM_ModelSettleOf20BlockRemoval);

void BM_IsAnySolutionFullBoardNoMove(benchmark::State& state) {
    MainLayer* layer = playLayer();
    fillChecker(layer);
    for (auto _ : state) benchmark::DoNotOptimize(layer->boardView().isAnySolution());
}
BENCHMARK(BM_IsAnySolutionFullBoardNoMove);

void BM_IsAnySolutionRandomFullBoard(benchmark::State& state) {
    MainLayer* layer = playLayer();
    clearBoard(layer);
    srand(7);
    for (int row = 0; row < kBoardSize; ++row)
        for (int col = 0; col < kBoardSize; ++col) layer->boardView().createBlockAtRow(row, col, static_cast<BlockColor>(rand() % 5));
    for (auto _ : state) benchmark::DoNotOptimize(layer->boardView().isAnySolution());
}
BENCHMARK(BM_IsAnySolutionRandomFullBoard);

// One frame in which a 20-block group (the two bottom rows) pops at once: points, flying
// labels, particles, the pop force, then every column compacts.
void BM_SettleFrameOf20BlockRemoval(benchmark::State& state) {
    MainLayer* layer = playLayer();
    for (auto _ : state) {
        state.PauseTiming();
        for (engine::Node* child : std::vector<engine::Node*>(layer->getChildren()))
            if (dynamic_cast<MovingLabel*>(child)) layer->removeChild(child, true);
        engine::AutoreleasePool::getInstance()->drain();
        fillChecker(layer);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < kBoardSize; ++col) {
                Block* b = layer->boardView().blockAt(row, col);
                layer->boardView().setBlockState(b, BlockStateDestroying);
                b->delay = 0.f;
                b->subScore = 5 * (2 * (row * 10 + col) + 1);
            }
        layer->progress().setScore(0);
        state.ResumeTiming();
        layer->boardView().updateBlocks(1.f / 60.f);
        layer->boardView().checkBlanks(false);
        layer->boardView().fillEmptyColumns();
    }
}
BENCHMARK(BM_SettleFrameOf20BlockRemoval)->Unit(benchmark::kMicrosecond);

// A frame of a board in motion (every block falling), the common case while settling.
void BM_SettleFrameFullBoardFalling(benchmark::State& state) {
    MainLayer* layer = playLayer();
    fillChecker(layer);
    for (auto _ : state) {
        state.PauseTiming();
        for (Block* b : layer->boardView().blocks()) {
            layer->boardView().setBlockState(b, BlockStateMoving);
            b->targetPos = BoardView::originBlockPositionAtRow(b->row, b->col);
            b->setPosition(b->targetPos.x, b->targetPos.y + 300.f);
            b->velocityY = 0.f;
        }
        state.ResumeTiming();
        layer->boardView().updateBlocks(1.f / 60.f);
        layer->boardView().checkBlanks(false);
        layer->boardView().fillEmptyColumns();
    }
}
BENCHMARK(BM_SettleFrameFullBoardFalling)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
