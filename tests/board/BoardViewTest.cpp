// The board's view on a plain layer, without the play layer: a model, the run's numbers, the
// flags and a set of recording callbacks are all it is given. A tap is injected through the
// engine's dispatcher and frames are stepped at 1/60 s as the play state steps the board.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/board/BoardInput.h"
#include "game/board/BoardView.h"
#include "game/board/StageProgress.h"
#include "game/ui/PlayFlags.h"
#include "support/GameProcess.h"

namespace {

// The tests read the model, progress and flags directly to see what the view did to them. The view
// is built by each test through makeView rather than in SetUp, because its callbacks must be
// complete before they are moved into it.
class BoardViewAlone : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = gametest::makeTempDataDir("glimzo-boardview");
        ASSERT_FALSE(dataDir.empty());
        engine::setLogLevel(engine::LogLevel::Warn);
        gametest::startFreshProcess(dataDir);
        layer = gametest::runPlainLayer();
        step();
    }
    // The view goes first because it works on the layer, which belongs to the engine process
    // stopped on the next line.
    void TearDown() override {
        view.reset();
        gametest::stopProcess();
        gametest::removeDataDir(dataDir);
    }

    // The view with callbacks that record what it reports; `adjust` sets the questions.
    void makeView(const std::function<void(BoardEvents&)>& adjust = {}) {
        BoardEvents events;
        events.groupRemoved = [this](int n) { removed.push_back(n); };
        events.bigGroupRemoved = [this] { ++bigGroups; };
        events.pointsAdded = [this] { ++pointsAdded; };
        events.boardTouched = [this] { ++touched; };
        events.hammerTapped = [this](Block* b) { hammered.push_back(b); };
        events.brushTapped = [this](Block* b) { brushed.push_back(b); };
        // The adjustment runs after the recorders are set, so a case can add its own answers or
        // replace a recorder.
        if (adjust) adjust(events);
        view = std::make_unique<BoardView>(*layer, model, progress, flags, std::move(events));
        ASSERT_TRUE(view->initBoard());
        view->input().enableBoardTouch();
        // A yellow and purple checker (no group) with three reds at the bottom left.
        for (int row = 0; row < kBoardSize; ++row)
            for (int col = 0; col < kBoardSize; ++col)
                view->createBlockAtRow(row, col, (row + col) % 2 ? BlockColorYellow : BlockColorPurple);
        // The reds fill columns 0 to 2 of the bottom row. Everything around them is yellow or
        // purple, so the group is exactly three.
        for (int col = 0; col < 3; ++col) view->setBlockColor(view->blockAt(0, col), BlockColorRed);
    }

    // No play state runs here, so the blocks are advanced by hand after each engine frame. SetUp
    // steps once before a view exists, hence the check.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::getInstance()->mainLoop();
            if (view) view->updateBlocks(1.f / 60.f);
        }
    }
    // Both events come at the cell centre with no frame between them, so whatever a test sees
    // right after a tap happened inside the touch handler itself.
    void tap(int row, int col) {
        auto* input = engine::Director::getInstance()->getEventDispatcher();
        const engine::Vec2 at = BoardView::originBlockPositionAtRow(row, col);
        input->dispatchTouchBegan(1, at);
        input->dispatchTouchEnded(1, at);
    }

    std::string dataDir;
    engine::Layer* layer = nullptr;
    BoardModel model;
    StageProgress progress;
    PlayFlags flags;
    std::unique_ptr<BoardView> view;
    std::vector<int> removed;
    int bigGroups = 0;
    int pointsAdded = 0;
    int touched = 0;
    std::vector<Block*> hammered;
    std::vector<Block*> brushed;
};

// The tap reports the group and marks its blocks as destroying at once, before any frame is
// stepped. The points come later, one report per block as it pops, and after 60 frames the 3
// blocks are gone and 5 x 3 x 3 = 45 is on the score.
TEST_F(BoardViewAlone, ATakenGroupPaysIntoTheRunAndIsReportedUp) {
    makeView();
    tap(0, 1);
    EXPECT_EQ(removed, std::vector<int>{3});
    EXPECT_EQ(bigGroups, 0) << "three blocks do not turn the windmill";
    EXPECT_TRUE(flags.isBoardBusy());
    for (int col = 0; col < 3; ++col) EXPECT_EQ(model.stateAt(0, col), BlockStateDestroying) << "col " << col;
    step(60);
    EXPECT_EQ(model.numberOfBlocks(), 97);
    EXPECT_EQ(progress.score(), 45) << "5 x 3 x 3";
    EXPECT_EQ(pointsAdded, 3) << "one report per popped block";
}

// Where a tap on a block goes, by what the floors above answer.
struct TapCase {
    const char* name;
    // Sets the one question this case answers with yes; when left unset, the view keeps its
    // default answers.
    std::function<void(BoardEvents&)> adjust;
    int touched;
    int hammered;
    int brushed;
    // True when the tap both reports a removed group and marks the tapped block as destroying.
    bool taken;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of TapCase; without
// it a failure would print the case as raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class BoardViewTap : public BoardViewAlone, public ::testing::WithParamInterface<TapCase> {};

// The result state and an open gift popup stop the tap before it even counts as a touch. Hammer
// and brush modes do count it, but hand the tapped block to their own callback, and the group
// stays.
TEST_P(BoardViewTap, GoesWhereTheModesAboveSay) {
    const TapCase& c = GetParam();
    makeView(c.adjust);
    Block* target = view->blockAt(0, 1);
    tap(0, 1);
    EXPECT_EQ(touched, c.touched);
    // The count is asserted before the first entry is looked at, so a mode that reports twice or
    // not at all fails here.
    ASSERT_EQ(static_cast<int>(hammered.size()), c.hammered);
    if (!hammered.empty()) {
        EXPECT_EQ(hammered.front(), target);
    }
    ASSERT_EQ(static_cast<int>(brushed.size()), c.brushed);
    if (!brushed.empty()) {
        EXPECT_EQ(brushed.front(), target);
    }
    EXPECT_EQ(!removed.empty(), c.taken);
    EXPECT_EQ(model.stateAt(0, 1) == BlockStateDestroying, c.taken);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, BoardViewTap,
    ::testing::Values(TapCase{"plain", {}, 1, 0, 0, true},
                      TapCase{"hammer", [](BoardEvents& e) { e.hammerMode = [] { return true; }; }, 1, 1, 0, false},
                      TapCase{"brush", [](BoardEvents& e) { e.brushMode = [] { return true; }; }, 1, 0, 1, false},
                      TapCase{"result", [](BoardEvents& e) { e.showingResult = [] { return true; }; }, 0, 0, 0, false},
                      TapCase{"giftBox", [](BoardEvents& e) { e.giftPopupOpen = [] { return true; }; }, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<TapCase>& param) { return std::string(param.param.name); });

}  // namespace
