// The idle hint: after 5 s without a touch the largest group pulses; ties go to the group
// with the highest, then leftmost, block.
#include "PlayLayerFixture.h"

class IdleHint : public PlayLayerFixture {
protected:
    void SetUp() override {
        PlayLayerFixture::SetUp();
        enterPlayWithEmptyBoard();
    }
    bool pulsing(int row, int col) const {
        Block* b = layer->boardView().blockAt(row, col);
        return b && b->getNumberOfRunningActions() > 0;
    }
};

TEST_F(IdleHint, TieGoesToTheGroupHighestOnTheBoard) {
    auto rows = checker();
    // Two groups of three: red low on the left, green higher on the right.
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    paint(rows, 0, 2, 'R');
    paint(rows, 5, 7, 'G');
    paint(rows, 5, 8, 'G');
    paint(rows, 5, 9, 'G');
    setBoard(rows);
    layer->propController().idleHint().BeginAI();
    step(299);
    EXPECT_FALSE(pulsing(5, 7)) << "nothing before 5 s";
    step(2);
    EXPECT_TRUE(pulsing(5, 7));
    EXPECT_TRUE(pulsing(5, 8));
    EXPECT_TRUE(pulsing(5, 9));
    EXPECT_FALSE(pulsing(0, 0));
    EXPECT_FALSE(pulsing(4, 4));

    // A tap anywhere on the board stops the pulse and restarts the wait.
    tap(9, 9);
    EXPECT_FALSE(pulsing(5, 7));
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(5, 7)->getScaleX(), Block::s_scale.width);
    step(200);
    EXPECT_FALSE(pulsing(5, 7));
    step(110);
    EXPECT_TRUE(pulsing(5, 7));
}

TEST_F(IdleHint, StoppingTheHintShowsABlockThatWasStillFadingIn) {
    setBoard(checker());
    Block* fresh = layer->boardView().blockAt(4, 4);
    ASSERT_NE(fresh, nullptr);
    fresh->setOpacity(0);
    fresh->setScale(0.f);
    fresh->runAction(engine::Spawn::create(engine::FadeIn::create(0.5f), engine::ScaleTo::create(0.5f, 1.f), nullptr));
    step(10);
    press(layer->propController().bar().button(PROP_HAMMER));  // a prop mode starts and stops the hint
    step(40);
    EXPECT_EQ(fresh->getOpacity(), 255);
    EXPECT_FLOAT_EQ(fresh->getScaleX(), Block::s_scale.width);
    press(layer->propController().bar().button(PROP_HAMMER));  // cancel
}

TEST_F(IdleHint, NoHintDuringAPropMode) {
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    press(layer->propController().bar().button(PROP_PENCIL));
    ASSERT_TRUE(layer->propController().modes().isColorMode());
    Block* target = layer->propController().modes().colorTarget();
    step(400);
    for (Block* b : layer->boardView().blocks()) {
        if (b && b != target) {
            EXPECT_EQ(b->getNumberOfRunningActions(), 0u) << "cell " << b->row << "," << b->col;
        }
    }
    press(layer->propController().bar().button(PROP_PENCIL));  // back out
    step(301);
    EXPECT_TRUE(pulsing(0, 0)) << "the hint resumes 5 s after the mode ends";
}
