// Extra time in the timed mode: six seconds and one forced tick, one use per button spin.
#include "PlayLayerFixture.h"

TEST_F(PlayLayerFixture, ExtraTimeAddsFiveShownSecondsOncePerSpin) {
    enterPlayWithEmptyBoard();
    layer->activity().setActive(true);
    layer->activity().setTimeLeft(20);
    layer->setProp(PROP_ADDTIME, 1);

    layer->OnColorClicked(layer->addTimeButton);
    layer->OnColorClicked(layer->addTimeButton);  // during the 0.3 s spin: ignored
    EXPECT_EQ(layer->activity().timeLeft(), 25) << "six seconds, then one tick at once";
    EXPECT_EQ(layer->getPropNum(PROP_ADDTIME), 0);
    EXPECT_EQ(storedInt("addTimeCount"), 1);
    EXPECT_FALSE(layer->colorMode) << "the brush does not start in the timed mode";

    step(19);
    EXPECT_FALSE(layer->addTimeRunning);
    layer->OnColorClicked(layer->addTimeButton);  // no stock: ten lucky stars
    EXPECT_EQ(layer->activity().timeLeft(), 30);
    EXPECT_EQ(layer->luckyStars, 10);
    EXPECT_EQ(storedInt("luckystars"), 10);
    EXPECT_NE(layer->getChildByTag(MainLayer::kPriceLabelTag), nullptr);

    step(19);
    layer->setProp(PROP_LUCKY_STAR, 9);
    layer->OnColorClicked(layer->addTimeButton);
    EXPECT_EQ(layer->activity().timeLeft(), 30) << "too few stars: nothing happens";
    layer->activity().setActive(false);
}
