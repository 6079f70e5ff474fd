// Extra time in the timed mode: six seconds and one forced tick, one use per button spin.
#include "PlayLayerFixture.h"

TEST_F(PlayLayerFixture, ExtraTimeAddsFiveShownSecondsOncePerSpin) {
    enterPlayWithEmptyBoard();
    layer->activity().setActive(true);
    layer->activity().setTimeLeft(20);
    layer->setProp(PROP_ADDTIME, 1);

    layer->OnColorClicked(layer->propBar().button(PROP_ADDTIME));
    layer->OnColorClicked(layer->propBar().button(PROP_ADDTIME));  // during the 0.3 s spin: ignored
    EXPECT_EQ(layer->activity().timeLeft(), 25) << "six seconds, then one tick at once";
    EXPECT_EQ(layer->getPropNum(PROP_ADDTIME), 0);
    EXPECT_EQ(storedInt("addTimeCount"), 1);
    EXPECT_FALSE(layer->isColorMode()) << "the brush does not start in the timed mode";

    step(19);
    EXPECT_FALSE(layer->propModes().isAddTimeRunning());
    layer->OnColorClicked(layer->propBar().button(PROP_ADDTIME));  // no stock: ten lucky stars
    EXPECT_EQ(layer->activity().timeLeft(), 30);
    EXPECT_EQ(layer->props().luckyStars(), 10);
    EXPECT_EQ(storedInt("luckystars"), 10);
    EXPECT_NE(layer->getChildByTag(MainLayer::kPriceLabelTag), nullptr);

    step(19);
    layer->setProp(PROP_LUCKY_STAR, 9);
    layer->OnColorClicked(layer->propBar().button(PROP_ADDTIME));
    EXPECT_EQ(layer->activity().timeLeft(), 30) << "too few stars: nothing happens";
    layer->activity().setActive(false);
}
