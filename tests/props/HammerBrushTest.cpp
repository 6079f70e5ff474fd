// The hammer and the colour brush driven through their buttons and board taps.
#include "PlayLayerFixture.h"

class HammerBrush : public PlayLayerFixture {
protected:
    void SetUp() override {
        PlayLayerFixture::SetUp();
        enterPlayWithEmptyBoard();
    }
    engine::Node* overlay() const { return layer->blockBatch()->getChildByTag(MainLayer::kHammerOverlayTag); }
    engine::Sprite* hammerSprite() const {
        engine::Node* o = overlay();
        if (!o) return nullptr;
        for (engine::Node* child : o->getChildren())
            if (child->getLocalZOrder() == 2)
                if (auto* s = dynamic_cast<engine::Sprite*>(child)) return s;
        return nullptr;
    }
    std::vector<int> panelTags() const {
        std::vector<int> tags;
        if (!layer->colorPanel) return tags;
        for (engine::Node* child : layer->colorPanel->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                for (engine::Node* item : menu->getChildren()) tags.push_back(item->getTag());
        return tags;
    }
    // The colour panel's item with this tag (a colour, or the back item), or null.
    engine::Node* panelItem(int tag) const {
        if (!layer->colorPanel) return nullptr;
        for (engine::Node* child : layer->colorPanel->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu->getChildByTag(tag);
        return nullptr;
    }
    bool allBlocksAtBlockScale() const {
        for (Block* b : layer->blocks())
            if (b && (b->getScaleX() != Block::s_scale.width || b->getScaleY() != Block::s_scale.height ||
                      b->getNumberOfRunningActions() != 0))
                return false;
        return true;
    }
};

TEST_F(HammerBrush, HammerBoughtWithStarsThenCancelledKeepsTheBoughtHammer) {
    setBoard(checker());
    layer->setProp(PROP_HAMMER, 0);
    ASSERT_EQ(layer->luckyStars, 20);

    press(layer->hammerButton);
    EXPECT_TRUE(layer->hammerMode);
    EXPECT_NE(overlay(), nullptr);
    EXPECT_NE(layer->getChildByTag(MainLayer::kPriceLabelTag), nullptr) << "a bought hammer shows its price";
    EXPECT_EQ(layer->luckyStars, 10);
    EXPECT_EQ(layer->getPropNum(PROP_HAMMER), 1);

    press(layer->hammerButton);  // cancel
    EXPECT_FALSE(layer->hammerMode);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(layer->luckyStars, 10);
    EXPECT_EQ(layer->getPropNum(PROP_HAMMER), 1);
    EXPECT_EQ(storedInt("luckystars"), 10);
    EXPECT_EQ(storedInt("pack_1"), 1);
    EXPECT_TRUE(allBlocksAtBlockScale());
}

TEST_F(HammerBrush, WithoutStockOrStarsTheHammerDoesNotStart) {
    setBoard(checker());
    layer->setProp(PROP_HAMMER, 0);
    layer->setProp(PROP_LUCKY_STAR, 9);
    press(layer->hammerButton);
    EXPECT_FALSE(layer->hammerMode);
    EXPECT_EQ(layer->luckyStars, 9);
}

TEST_F(HammerBrush, SecondTapOnTheTargetSmashesItForFivePoints) {
    auto rows = checker();
    paint(rows, 9, 0, '.');  // a hole so the board can settle without a full refill
    setBoard(rows);
    layer->score = 100;
    press(layer->hammerButton);
    ASSERT_TRUE(layer->hammerMode);
    tap(4, 4);
    EXPECT_EQ(layer->hammerTarget, layer->blockAt(4, 4)) << "the first tap only moves the hammer";
    EXPECT_EQ(layer->getPropNum(PROP_HAMMER), 2);
    tap(4, 4);
    EXPECT_FALSE(layer->hammerMode);
    EXPECT_EQ(layer->getPropNum(PROP_HAMMER), 1);
    EXPECT_EQ(storedInt("hammerCount"), 1);
    ASSERT_TRUE(stepUntil([&] { return layer->score == 105; }, 600)) << "expected 105, got " << layer->score;
    settle();
    EXPECT_EQ(layer->score, 105);
}

TEST_F(HammerBrush, SuggestedTargetAndHammerSide) {
    // Block (1, 6) would join three neighbours by taking the colour of the block above it.
    std::vector<std::string> rows(10, "..........");
    paint(rows, 0, 6, 'G');
    paint(rows, 1, 5, 'R');
    paint(rows, 1, 6, 'B');
    paint(rows, 1, 7, 'R');
    paint(rows, 2, 6, 'R');
    paint(rows, 0, 0, 'Y');
    setBoard(rows);
    press(layer->hammerButton);
    EXPECT_EQ(layer->hammerTarget, layer->blockAt(1, 6));
    ASSERT_NE(hammerSprite(), nullptr);
    EXPECT_FALSE(hammerSprite()->isFlippedX());
    EXPECT_FLOAT_EQ(hammerSprite()->getPositionX(), 50.f);
    tap(1, 7);
    ASSERT_NE(hammerSprite(), nullptr);
    EXPECT_TRUE(hammerSprite()->isFlippedX()) << "columns 7 to 9 flip the hammer";
    EXPECT_FLOAT_EQ(hammerSprite()->getPositionX(), 8.f);
    press(layer->hammerButton);

    // Nothing of value below the top row: the bottom-left block is suggested.
    std::vector<std::string> flat(10, "..........");
    paint(flat, 9, 3, '*');  // a bomb above gives no value
    paint(flat, 8, 3, 'G');
    paint(flat, 8, 4, 'G');
    paint(flat, 0, 0, 'B');
    setBoard(flat);
    press(layer->hammerButton);
    EXPECT_EQ(layer->hammerTarget, layer->blockAt(0, 0));
    press(layer->hammerButton);
}

TEST_F(HammerBrush, BrushOnARedBlockOffersFourColoursAndBackChargesNothing) {
    auto rows = checker();
    paint(rows, 5, 4, 'R');
    setBoard(rows);
    press(layer->colorButton);
    ASSERT_TRUE(layer->colorMode);
    tap(5, 4);
    EXPECT_EQ(layer->colorTarget, layer->blockAt(5, 4));
    EXPECT_EQ(panelTags(), (std::vector<int>{1, 2, 3, 4, MainLayer::kColorBackTag}));
    press(panelItem(MainLayer::kColorBackTag));
    step();
    EXPECT_FALSE(layer->colorMode);
    EXPECT_EQ(layer->colorPanel, nullptr);
    EXPECT_EQ(layer->getPropNum(PROP_PENCIL), 2) << "going back charges nothing";
    EXPECT_EQ(layer->luckyStars, 20);
    EXPECT_EQ(layer->blockAt(5, 4)->color, BlockColorRed);
    EXPECT_TRUE(allBlocksAtBlockScale());
}

TEST_F(HammerBrush, BrushRepaintsTheTargetAndSpendsOneBrush) {
    auto rows = checker();
    paint(rows, 0, 0, '*');
    setBoard(rows);
    press(layer->colorButton);
    tap(0, 0);
    EXPECT_EQ(panelTags(), (std::vector<int>{0, 1, 2, 3, 4, MainLayer::kColorBackTag})) << "a special block gets all five";
    layer->OnColorPanelClicked(panelItem(BlockColorGreen));
    EXPECT_FALSE(layer->colorMode);
    ASSERT_NE(layer->blockAt(0, 0), nullptr);
    EXPECT_EQ(layer->blockAt(0, 0)->color, BlockColorGreen);
    EXPECT_EQ(layer->getPropNum(PROP_PENCIL), 1);
    EXPECT_EQ(storedInt("selectedColorCount"), 1);
    EXPECT_TRUE(layer->boardBusy) << "the board is checked again";
}

TEST_F(HammerBrush, BoughtBrushThatLeavesNoGroupIsChargedAndEndsTheStage) {
    // The only group is the red pair at the bottom left; repainting one of them leaves none.
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    layer->setProp(PROP_PENCIL, 0);
    press(layer->colorButton);
    ASSERT_TRUE(layer->colorMode);
    EXPECT_EQ(layer->luckyStars, 10) << "the brush is bought for ten stars";
    tap(0, 0);
    ASSERT_EQ(layer->colorTarget, layer->blockAt(0, 0));
    press(panelItem(BlockColorGreen));
    EXPECT_FALSE(layer->colorMode);
    ASSERT_NE(layer->blockAt(0, 0), nullptr);
    EXPECT_EQ(layer->blockAt(0, 0)->color, BlockColorGreen);
    EXPECT_EQ(layer->getPropNum(PROP_PENCIL), 0) << "the bought brush is spent by the change";
    EXPECT_EQ(layer->luckyStars, 10);
    EXPECT_EQ(storedInt("luckystars"), 10);
    EXPECT_EQ(storedInt("pack_3"), 0);
    EXPECT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStateResult; }, 300))
        << "no group is left, so the stage ends; state " << layer->getCurStateId();
}

TEST_F(HammerBrush, ColourPanelStaysOnTheBoardWithTheArrowOverTheColumn) {
    auto rows = checker();
    setBoard(rows);
    for (int col : {0, 9}) {
        press(layer->colorButton);
        tap(5, col);  // above the panel of the suggested block
        ASSERT_NE(layer->colorPanel, nullptr);
        ASSERT_EQ(layer->colorTarget, layer->blockAt(5, col));
        // Over the edge columns the panel stays inside the board ("color_bg.png" is at
        // most 438 units wide for that).
        const engine::Rect box = layer->colorPanel->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0.f) << "column " << col;
        EXPECT_LE(box.getMaxX(), 640.f) << "column " << col;
        EXPECT_FLOAT_EQ(layer->colorPanel->getPositionY(), centre(5, col).y + box.size.height);
        engine::Node* arrow = nullptr;
        for (engine::Node* child : layer->colorPanel->getChildren())
            if (child->getAnchorPoint().y == 1.f) arrow = child;
        ASSERT_NE(arrow, nullptr);
        const engine::Vec2 tip = layer->colorPanel->convertToWorldSpace(arrow->getPosition());
        EXPECT_NEAR(tip.x, centre(5, col).x, 0.5f) << "column " << col;
        press(layer->colorButton);  // cancel
        step();
    }
}

TEST_F(HammerBrush, HammerEndsAtOnceWithoutATargetAndTheBrushWaitsForOne) {
    std::vector<std::string> rows(10, "..........");
    paint(rows, 0, 5, 'R');  // nothing of value and an empty bottom-left cell
    setBoard(rows);
    press(layer->hammerButton);
    EXPECT_FALSE(layer->hammerMode);
    EXPECT_EQ(layer->getPropNum(PROP_HAMMER), 2);

    press(layer->colorButton);
    EXPECT_TRUE(layer->colorMode) << "the brush stays on without a target";
    EXPECT_EQ(layer->colorTarget, nullptr);
    EXPECT_EQ(layer->colorPanel, nullptr);
    tap(0, 5);
    EXPECT_EQ(layer->colorTarget, layer->blockAt(0, 5));
    EXPECT_NE(layer->colorPanel, nullptr);
}
