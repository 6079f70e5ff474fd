// Extra time in the timed mode: six seconds and one forced tick, one use per button spin;
// with none in stock the player is asked before ten lucky stars go, as for the board props.
#include "PlayLayerFixture.h"

// Tests the add-time button in a timed session that starts with 20 seconds left on an empty board.
// A press takes one of three paths: use one from stock, ask before spending ten lucky stars, or
// report how many stars are missing. The question also holds the clock, so the tests step frames
// both while it is open and after the answer.
class ExtraTime : public PlayLayerFixture {
protected:
    void SetUp() override {
        PlayLayerFixture::SetUp();
        enterPlayWithEmptyBoard();
        layer->activity().setActive(true);
        layer->activity().setTimeLeft(20);
        layer->activityMode().layoutTimedProps(true);
    }
    void TearDown() override {
        // The clock is stopped and the session ended while the layer still exists, ahead of the
        // base class's own tear-down.
        layer->activityMode().clock().stopActClock();
        layer->activity().setActive(false);
        PlayLayerFixture::TearDown();
    }
    engine::Node* button() const { return layer->propController().bar().button(PROP_ADDTIME); }
};

TEST_F(ExtraTime, AddsFiveShownSecondsOncePerSpin) {
    layer->propController().shop().setProp(PROP_ADDTIME, 1);
    // In the timed mode the colour brush's click handler serves this button. No frame passes
    // between the two calls, so the second one falls within the spin.
    layer->propController().colorBrush().OnColorClicked(button());
    layer->propController().colorBrush().OnColorClicked(button());  // during the 0.3 s spin: ignored
    // 20 + 6 - 1 = 25; a second use would have given 30.
    EXPECT_EQ(layer->activity().timeLeft(), 25) << "six seconds, then one tick at once";
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_ADDTIME), 0);
    EXPECT_EQ(storedInt("addTimeCount"), 1);
    EXPECT_FALSE(layer->propController().modes().isColorMode()) << "the brush does not start in the timed mode";
    EXPECT_EQ(question(), nullptr) << "one in stock is used without a question";
}

TEST_F(ExtraTime, NoneInStockAsksWithTheClockStoppedAndOnlyAYesSpendsTheStars) {
    layer->propController().shop().setProp(PROP_ADDTIME, 0);
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 20);
    // The clock has to be running first, otherwise an unchanged 20 would not show that the
    // question holds it.
    layer->activityMode().clock().startActClock();
    press(button());
    ASSERT_NE(question(), nullptr) << "ten stars are not spent without asking";
    EXPECT_TRUE(showsText(question(), formatKey("PropAskAddTime", 10)));
    // Below, 61 steps are enough for one tick, so 180 would show on a clock that was still
    // running.
    step(180);
    EXPECT_EQ(layer->activity().timeLeft(), 20) << "the clock waits for the answer";
    EXPECT_EQ(layer->props().luckyStars(), 20);
    answer(false);
    EXPECT_EQ(layer->props().luckyStars(), 20) << "no keeps the stars";
    // The default equals the expected value, so this holds whether the key was left unwritten or
    // still says 20.
    EXPECT_EQ(storedInt("luckystars", 20), 20);
    step(61);
    EXPECT_EQ(layer->activity().timeLeft(), 19) << "and the clock runs again";

    press(button());
    ASSERT_NE(question(), nullptr);
    answer(true);
    EXPECT_EQ(layer->props().luckyStars(), 10) << "yes spends the price";
    EXPECT_EQ(storedInt("luckystars"), 10);
    // The tick above left 19, and 19 + 6 - 1 = 24.
    EXPECT_EQ(layer->activity().timeLeft(), 24) << "six seconds, then one tick at once";
    EXPECT_NE(layer->getChildByTag(PropShop::kPriceLabelTag), nullptr) << "the price is shown";
}

TEST_F(ExtraTime, TooFewStarsSayHowManyAreMissing) {
    layer->propController().shop().setProp(PROP_ADDTIME, 0);
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 7);
    press(button());
    EXPECT_EQ(question(), nullptr);
    // The price of 10 less the 7 held leaves 3 missing, and the message replaces the question.
    EXPECT_TRUE(showsText(layer, formatKey("PropStarsMissing", 3)));
    EXPECT_EQ(layer->activity().timeLeft(), 20) << "nothing bought";
    EXPECT_EQ(layer->props().luckyStars(), 7);
}

TEST_F(ExtraTime, TheBackKeyOnTheQuestionDeclinesItAndTheClockRunsOn) {
    layer->propController().shop().setProp(PROP_ADDTIME, 0);
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 20);
    layer->activityMode().clock().startActClock();
    press(button());
    ASSERT_NE(question(), nullptr);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The key goes through the dispatcher as a full press and release, and the play state must
    // survive it. Declining this way has to restart the clock just as the no button does.
    dispatcher->dispatchKeyPressed(engine::KeyCode::Back);
    dispatcher->dispatchKeyReleased(engine::KeyCode::Back);
    step(2);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(layer->getCurStateId(), kStatePlay) << "only the question closed";
    EXPECT_EQ(layer->props().luckyStars(), 20);
    step(61);
    EXPECT_EQ(layer->activity().timeLeft(), 19) << "the clock runs again";
}
