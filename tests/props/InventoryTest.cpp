// The inventory on a real play layer: first-play gifts, labels, grants and spends, prices.
#include "PlayLayerFixture.h"
#include "game/bridge/HostBridge.h"

using Inventory = PlayLayerFixture;

// Runs on a fresh data directory, which is what makes the layer treat this as the first play and
// hand out the gifts.
TEST_F(Inventory, FreshInstallGivesTwentyStarsAndTwoOfEachBoardPropOnce) {
    EXPECT_TRUE(layer->flags().isFirstPlay());
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_LUCKY_STAR), 20);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 2);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_SHUFFLE), 2);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_PENCIL), 2);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_ADDTIME), 0);
    const std::string two = formatKey("MainLayerStr10", 2);
    EXPECT_EQ(countLabel(layer->propController().bar().button(PROP_HAMMER)), two);
    EXPECT_EQ(countLabel(layer->propController().bar().button(PROP_SHUFFLE)), two);
    EXPECT_EQ(countLabel(layer->propController().bar().button(PROP_PENCIL)), two);
    EXPECT_EQ(countLabel(layer->propController().bar().button(PROP_ADDTIME)), " ") << "a count of 0 shows a single space";
    EXPECT_EQ(balanceLabel(), formatKey("MainLayerStr10", 20));

    // The next run takes the stored values, without a second gift.
    layer->propController().shop().addProp(PROP_LUCKY_STAR, -13);
    // The layer is torn down and made anew, so nothing held in memory survives and the values
    // below must come from the stored data.
    restartProcess();
    EXPECT_FALSE(layer->flags().isFirstPlay());
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_LUCKY_STAR), 7);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 2);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("sound_save"));
}

TEST_F(Inventory, GrantsRefreshTheLabelOnTheNextFrameAndAnnounceTheCount) {
    // Starts from a known count of zero and lets a frame pass, so that the label is up to date
    // before the grant.
    layer->propController().shop().setProp(PROP_HAMMER, 0);
    step();
    EXPECT_EQ(countLabel(layer->propController().bar().button(PROP_HAMMER)), " ");
    layer->propController().shop().addProp(PROP_HAMMER, 3);
    // The event is sent inside addProp itself and carries the count, while the label still shows
    // the old value until a frame has run.
    EXPECT_STREQ(HostBridge::eventString(), "玩家携带_3个锤子道具");
    EXPECT_EQ(countLabel(layer->propController().bar().button(PROP_HAMMER)), " ") << "labels follow on the next frame";
    step();
    EXPECT_EQ(countLabel(layer->propController().bar().button(PROP_HAMMER)), formatKey("MainLayerStr10", 3));
    EXPECT_EQ(storedInt("pack_1"), 3);
}

TEST_F(Inventory, SpendsNeverGoBelowWhatIsOwnedButGrantsMayGoNegative) {
    layer->propController().shop().setProp(PROP_SHUFFLE, 0);
    // A spend larger than the stock is refused as a whole: it returns false and the count stays at
    // 0.
    EXPECT_FALSE(layer->propController().shop().removeProp(PROP_SHUFFLE, 1));
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_SHUFFLE), 0);
    // The unlikely default of -99 tells a stored zero from a key that was never written.
    EXPECT_EQ(storedInt("pack_2", -99), 0);

    // Drops any event left by earlier calls, so an empty string afterwards proves that the star
    // grant sent none.
    HostBridge::clearEvent();
    // addProp has no lower limit, so 20 - 28 gives -8, and the negative balance is stored as well.
    layer->propController().shop().addProp(PROP_LUCKY_STAR, -28);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_LUCKY_STAR), -8);
    EXPECT_EQ(storedInt("luckystars"), -8);
    EXPECT_STREQ(HostBridge::eventString(), "") << "lucky stars send no analytics event";

    // Ids on either side of the valid range, here 0 and 6, fall back to lucky stars, while 5 still
    // maps to its own prop.
    EXPECT_EQ(PropShop::getPropTypeByID(0), PROP_LUCKY_STAR);
    EXPECT_EQ(PropShop::getPropTypeByID(6), PROP_LUCKY_STAR);
    EXPECT_EQ(PropShop::getPropTypeByID(5), PROP_ADDTIME);
}

TEST_F(Inventory, PriceLabelIsSingleAndSitsHigherInTheTimedMode) {
    for (bool timed : {false, true}) {
        layer->activity().setActive(timed);
        layer->propController().shop().showItemPrice(10);
        // The second call has to replace the label of the first, not add another.
        layer->propController().shop().showItemPrice(layer->propController().shop().getHammerPrice());
        int labels = 0;
        // Counts all children with the tag, because getChildByTag returns a single node and would
        // hide a duplicate.
        for (engine::Node* child : layer->getChildren()) labels += child->getTag() == PropShop::kPriceLabelTag;
        EXPECT_EQ(labels, 1);
        engine::Node* price = layer->getChildByTag(PropShop::kPriceLabelTag);
        ASSERT_NE(price, nullptr);
        EXPECT_FLOAT_EQ(price->getPositionY(), timed ? 740.f : 720.f);
        auto* label = dynamic_cast<engine::LabelBMFont*>(price);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), formatKey("MainLayerStr8", 10));
    }
    // The loop ends with the timed mode on, so it is switched off again before teardown.
    layer->activity().setActive(false);
}

TEST_F(Inventory, BalanceLabelFollowsTheRefreshRequest) {
    layer->propController().shop().addProp(PROP_LUCKY_STAR, 5);
    // Raises a shared request flag; the next frame consumes it and redraws the balance, here 20 +
    // 5 = 25.
    PropShop::requestPropRefresh();
    step();
    EXPECT_FALSE(PropShop::isPropRefreshRequested());
    EXPECT_EQ(balanceLabel(), formatKey("MainLayerStr10", 25));
}
