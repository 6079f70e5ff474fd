// The probe the built-in player and the tests read the play layer through: when the board
// takes a tap, with each thing that holds the tap back.
#include <functional>
#include <string>

#include "FlowFixture.h"

namespace {

// Checks the probe's answers against a real board in play. Both tests first call
// playSettledBoard(), which builds a board with exactly one move, so that play does not end by
// itself. One test then puts up and takes away each obstacle to a tap in turn; the other plays the
// single move and follows the busy flag, the score and the state to the result.
class PlayLayerProbeTest : public FlowFixture {
protected:
    // Into play on a settled board that still has one move (a red pair above lone blocks).
    void playSettledBoard() {
        layer->changeState(kStateStage);
        layer->flags().setResumed(true);
        ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }), 0);
        placeLoneBlocks(40);
        // 40 lone blocks fill four rows of ten, 0 to 3, so the pair goes into row 4.
        layer->boardView().createBlockAtRow(4, 0, BlockColorRed);
        layer->boardView().createBlockAtRow(4, 1, BlockColorRed);
        // The blocks were placed by hand; raising the flag makes the layer settle the board and
        // look for a move itself.
        layer->flags().setBoardBusy(true);
        ASSERT_GE(stepUntil([&] { return !probe().isBoardBusy(); }), 0);
        ASSERT_EQ(state(), kStatePlay) << "the pair is a move, so play goes on";
    }
};

TEST_F(PlayLayerProbeTest, TheBoardTakesATapOnlyWhenNothingHoldsItBack) {
    // The cases share one board, so each end must undo its begin completely.
    struct Case {
        std::string what;
        std::function<void(MainLayer*)> begin;
        std::function<void(MainLayer*)> end;
        bool takesTap;
    };
    const Case cases[] = {
        {"a settled board", [](MainLayer*) {}, [](MainLayer*) {}, true},
        {"a dialog is up", [](MainLayer* l) { l->flags().setPopupShown(true); },
         [](MainLayer* l) { l->flags().setPopupShown(false); }, false},
        {"the board settles", [](MainLayer* l) { l->flags().setBoardBusy(true); },
         [](MainLayer* l) { l->flags().setBoardBusy(false); }, false},
        {"the hammer is up", [](MainLayer* l) { l->propController().hammer().beginHammer(); }, [](MainLayer* l) { l->propController().hammer().endHammer(); }, false},
        {"the brush is up", [](MainLayer* l) { l->propController().colorBrush().beginSelectColor(); }, [](MainLayer* l) { l->propController().colorBrush().EndColorClicked(); },
         false},
    };
    playSettledBoard();
    // A failed ASSERT in the helper returns only from the helper, so the test has to stop itself.
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        c.begin(layer);
        EXPECT_EQ(probe().takesBoardTap(), c.takesTap) << c.what;
        c.end(layer);
        EXPECT_TRUE(probe().takesBoardTap()) << "after " << c.what;
    }
    EXPECT_FALSE(probe().isHammerMode());
    EXPECT_FALSE(probe().isColorMode());
}

TEST_F(PlayLayerProbeTest, ReportsTheRunAsTheLayerKeepsIt) {
    playSettledBoard();
    if (HasFatalFailure()) return;
    EXPECT_EQ(probe().stage(), 0);
    // The block position is in the layer's coordinates, while tap() is given world coordinates.
    const engine::Vec2 at = layer->convertToWorldSpace(BoardView::originBlockPositionAtRow(4, 0));
    tap(at.x, at.y);
    EXPECT_TRUE(probe().isBoardBusy()) << "the pair is being removed";
    EXPECT_FALSE(probe().takesBoardTap());
    ASSERT_GE(stepUntil([&] { return !probe().isBoardBusy(); }), 1);
    EXPECT_EQ(probe().score(), 20) << "two blocks: 5 x 2 x 2";
    EXPECT_EQ(probe().state(), kStateResult) << "only lone blocks are left";
}

}  // namespace
