// The order of checks in the board's touch handler: the result state, the hammer mode and
// dragging, the hammer smashing through the removal pipeline.
#include "BoardFixture.h"

using BoardTouch = BoardFixture;

// With the pair back at rest, only the result state can turn the tap away. An accepted tap would
// show up in the select count, the selected flag or the group label, so all three are checked.
TEST_F(BoardTouch, TapsAreIgnoredInTheResultState) {
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    layer->changeState(kStateResult);
    step(1);
    // The sweep has marked everything; put the pair back to rest to see whether a tap takes it.
    for (Block* b : layer->boardView().blocks()) {
        layer->boardView().setBlockState(b, BlockStateIdle);
        b->delay = 0.f;
    }
    tap(0, 0);
    EXPECT_EQ(layer->boardView().selectCountOf(layer->boardView().blockAt(0, 0)), 0);
    EXPECT_FALSE(layer->boardView().blockAt(0, 0)->selected);
    EXPECT_EQ(layer->getChildByTag(BoardView::kGroupLabelTag), nullptr);
}

// The same drag is made twice, first in normal mode and then in hammer mode. In hammer mode
// touching down already picks the target, and each move hands it to the block now under the
// finger.
TEST_F(BoardTouch, DraggingMovesTheHammerTargetOnlyInHammerMode) {
    setBoard(checker());
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouchBegan(1, centre(2, 2));
    dispatcher->dispatchTouchMoved(1, centre(3, 3));
    dispatcher->dispatchTouchEnded(1, centre(3, 3));
    EXPECT_EQ(layer->propController().modes().hammerTarget(), nullptr) << "dragging outside hammer mode does nothing";

    layer->propController().modes().setHammerMode(true);
    dispatcher->dispatchTouchBegan(1, centre(2, 2));
    EXPECT_EQ(layer->propController().modes().hammerTarget(), layer->boardView().blockAt(2, 2));
    dispatcher->dispatchTouchMoved(1, centre(3, 3));
    EXPECT_EQ(layer->propController().modes().hammerTarget(), layer->boardView().blockAt(3, 3));
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(3, 3)), BlockStateIdle) << "moving never smashes";
    dispatcher->dispatchTouchMoved(1, centre(3, 4));
    EXPECT_EQ(layer->propController().modes().hammerTarget(), layer->boardView().blockAt(3, 4));
    dispatcher->dispatchTouchEnded(1, centre(3, 4));
    // The block first touched is still at rest, although the finger went down on it and was lifted
    // elsewhere.
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(2, 2)), BlockStateIdle);
}

// The two reds would be an ordinary group outside hammer mode. Here the tapped block becomes the
// hammer's target, and its neighbour must stay idle with no group label shown.
TEST_F(BoardTouch, HammerModeTapGoesToTheHammerNotToTheGroup) {
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    layer->propController().modes().setHammerMode(true);
    tap(0, 0);
    EXPECT_EQ(layer->propController().modes().hammerTarget(), layer->boardView().blockAt(0, 0));
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(0, 1)), BlockStateIdle) << "no group removal in hammer mode";
    EXPECT_EQ(layer->getChildByTag(BoardView::kGroupLabelTag), nullptr);
}
