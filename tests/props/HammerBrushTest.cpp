// The hammer and the colour brush driven through their buttons and board taps.
#include "PlayLayerFixture.h"

// Drives the two targeted props on the real play layer, from the press on a prop's button to the
// stock, stars and stored values it leaves behind. A test lays a board, starts a mode through the
// prop bar, taps cells, then reads the mode, the blocks and the shop. The helpers search the scene
// graph for what a mode puts on screen: the hammer's overlay in the block batch and the colour
// panel's menu items. The board has to be laid before the button press, because the mode picks its
// suggested target from it at that moment. Pressing the same button again while a mode is on
// cancels it.
class HammerBrush : public PlayLayerFixture {
protected:
    void SetUp() override {
        PlayLayerFixture::SetUp();
        enterPlayWithEmptyBoard();
    }
    // Looked up by tag on each call, so null means that no overlay is attached; the tests use that
    // to see that the hammer's mark has gone.
    engine::Node* overlay() const { return layer->boardView().blockBatch()->getChildByTag(PropHammer::kOverlayTag); }
    engine::Sprite* hammerSprite() const {
        engine::Node* o = overlay();
        if (!o) return nullptr;
        // The hammer picture is told from the overlay's other children by its z order of 2 and by
        // being a sprite. The first match is returned, so another sprite at that z order would
        // confuse the side and flip checks.
        for (engine::Node* child : o->getChildren())
            if (child->getLocalZOrder() == 2)
                if (auto* s = dynamic_cast<engine::Sprite*>(child)) return s;
        return nullptr;
    }
    // Tags come out in child order, so comparing the result with a vector checks the order of the
    // items as well as which ones are offered. With no panel up the list is empty.
    std::vector<int> panelTags() const {
        std::vector<int> tags;
        if (!layer->propController().modes().colorPanel()) return tags;
        for (engine::Node* child : layer->propController().modes().colorPanel()->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                for (engine::Node* item : menu->getChildren()) tags.push_back(item->getTag());
        return tags;
    }
    // The colour panel's item with this tag (a colour, or the back item), or null.
    engine::Node* panelItem(int tag) const {
        if (!layer->propController().modes().colorPanel()) return nullptr;
        // Only the first menu in the panel is searched, while panelTags walks through all of them.
        // An item in a second menu would be listed there but come back as null here.
        for (engine::Node* child : layer->propController().modes().colorPanel()->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu->getChildByTag(tag);
        return nullptr;
    }
    // Compares the scales exactly and also wants no running action, so a block still on its way
    // back to its normal size counts as a failure. Empty cells are skipped.
    bool allBlocksAtBlockScale() const {
        for (Block* b : layer->boardView().blocks())
            if (b && (b->getScaleX() != Block::s_scale.width || b->getScaleY() != Block::s_scale.height ||
                      b->getNumberOfRunningActions() != 0))
                return false;
        return true;
    }
};

TEST_F(HammerBrush, HammerBoughtWithStarsThenCancelledKeepsTheBoughtHammer) {
    setBoard(checker());
    // With no hammer in stock the press has to go through the purchase question, which
    // answer(true) then accepts.
    layer->propController().shop().setProp(PROP_HAMMER, 0);
    ASSERT_EQ(layer->props().luckyStars(), 20);

    press(layer->propController().bar().button(PROP_HAMMER));
    answer(true);
    EXPECT_TRUE(layer->propController().modes().isHammerMode());
    EXPECT_NE(overlay(), nullptr);
    EXPECT_NE(layer->getChildByTag(PropShop::kPriceLabelTag), nullptr) << "a bought hammer shows its price";
    EXPECT_EQ(layer->props().luckyStars(), 10);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 1);

    // Cancelling refunds no stars: the balance stays at 20 - 10 = 10 and the bought hammer stays
    // in stock for later use.
    press(layer->propController().bar().button(PROP_HAMMER));  // cancel
    EXPECT_FALSE(layer->propController().modes().isHammerMode());
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(layer->props().luckyStars(), 10);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 1);
    // The stored values have to agree with the ones in memory, or the next run would load a
    // different balance or stock.
    EXPECT_EQ(storedInt("luckystars"), 10);
    EXPECT_EQ(storedInt("pack_1"), 1);
    EXPECT_TRUE(allBlocksAtBlockScale());
}

TEST_F(HammerBrush, WithoutStockOrStarsTheHammerDoesNotStart) {
    setBoard(checker());
    layer->propController().shop().setProp(PROP_HAMMER, 0);
    // One star short of the price of ten, so this is the highest balance that must still be
    // refused.
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 9);
    press(layer->propController().bar().button(PROP_HAMMER));
    EXPECT_FALSE(layer->propController().modes().isHammerMode());
    EXPECT_EQ(layer->props().luckyStars(), 9);
}

TEST_F(HammerBrush, SecondTapOnTheTargetSmashesItForFivePoints) {
    auto rows = checker();
    paint(rows, 9, 0, '.');  // a hole so the board can settle without a full refill
    setBoard(rows);
    // A start score other than zero shows that the five points are added to the score and do not
    // replace it: 100 + 5 = 105.
    layer->progress().setScore(100);
    press(layer->propController().bar().button(PROP_HAMMER));
    ASSERT_TRUE(layer->propController().modes().isHammerMode());
    tap(4, 4);
    EXPECT_EQ(layer->propController().modes().hammerTarget(), layer->boardView().blockAt(4, 4)) << "the first tap only moves the hammer";
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 2);
    tap(4, 4);
    // The mode ends and the hammer is spent within the second tap itself. The points arrive some
    // frames later, so the score is waited for, up to 600 frames or ten seconds.
    EXPECT_FALSE(layer->propController().modes().isHammerMode());
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 1);
    EXPECT_EQ(storedInt("hammerCount"), 1);
    ASSERT_TRUE(stepUntil([&] { return layer->progress().score() == 105; }, 600)) << "expected 105, got " << layer->progress().score();
    // The score is read again once the board is at rest, to catch points that are added a second
    // time while the blocks fall.
    settle();
    EXPECT_EQ(layer->progress().score(), 105);
}

TEST_F(HammerBrush, SuggestedTargetAndHammerSide) {
    // Block (1, 6) would join three neighbours by taking the colour of the block above it.
    std::vector<std::string> rows(10, "..........");
    // Rows count from the bottom. Blue (1, 6) has red at (1, 5), (1, 7) and (2, 6), so turning it
    // into the red above it joins three blocks. The green below it does not match and adds
    // nothing.
    paint(rows, 0, 6, 'G');
    paint(rows, 1, 5, 'R');
    paint(rows, 1, 6, 'B');
    paint(rows, 1, 7, 'R');
    paint(rows, 2, 6, 'R');
    // Fills the bottom-left cell, which is the fallback target, so that the suggestion of (1, 6)
    // can only come from its value.
    paint(rows, 0, 0, 'Y');
    setBoard(rows);
    press(layer->propController().bar().button(PROP_HAMMER));
    EXPECT_EQ(layer->propController().modes().hammerTarget(), layer->boardView().blockAt(1, 6));
    ASSERT_NE(hammerSprite(), nullptr);
    EXPECT_FALSE(hammerSprite()->isFlippedX());
    EXPECT_FLOAT_EQ(hammerSprite()->getPositionX(), 50.f);
    // Column 7 is the first one that flips the hammer. This is a first tap on the block, so it
    // moves the hammer without using it up.
    tap(1, 7);
    ASSERT_NE(hammerSprite(), nullptr);
    EXPECT_TRUE(hammerSprite()->isFlippedX()) << "columns 7 to 9 flip the hammer";
    EXPECT_FLOAT_EQ(hammerSprite()->getPositionX(), 8.f);
    press(layer->propController().bar().button(PROP_HAMMER));

    // Nothing of value below the top row: the bottom-left block is suggested.
    std::vector<std::string> flat(10, "..........");
    paint(flat, 9, 3, '*');  // a bomb above gives no value
    paint(flat, 8, 3, 'G');
    paint(flat, 8, 4, 'G');
    // The block that the fallback should find; with this cell empty the hammer would have no
    // target and its mode would end at once.
    paint(flat, 0, 0, 'B');
    setBoard(flat);
    press(layer->propController().bar().button(PROP_HAMMER));
    EXPECT_EQ(layer->propController().modes().hammerTarget(), layer->boardView().blockAt(0, 0));
    press(layer->propController().bar().button(PROP_HAMMER));
}

TEST_F(HammerBrush, BrushOnARedBlockOffersFourColoursAndBackChargesNothing) {
    auto rows = checker();
    // Fixes the target's colour whatever the checker pattern has there. Item tags are colour codes
    // and red is 0, so the expected list starts at 1.
    paint(rows, 5, 4, 'R');
    setBoard(rows);
    press(layer->propController().bar().button(PROP_PENCIL));
    ASSERT_TRUE(layer->propController().modes().isColorMode());
    tap(5, 4);
    EXPECT_EQ(layer->propController().modes().colorTarget(), layer->boardView().blockAt(5, 4));
    EXPECT_EQ(panelTags(), (std::vector<int>{1, 2, 3, 4, PropColorBrush::kBackTag}));
    press(panelItem(PropColorBrush::kBackTag));
    step();
    EXPECT_FALSE(layer->propController().modes().isColorMode());
    EXPECT_EQ(layer->propController().modes().colorPanel(), nullptr);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_PENCIL), 2) << "going back charges nothing";
    EXPECT_EQ(layer->props().luckyStars(), 20);
    EXPECT_EQ(layer->boardView().blockAt(5, 4)->color, BlockColorRed);
    EXPECT_TRUE(allBlocksAtBlockScale());
}

TEST_F(HammerBrush, BrushRepaintsTheTargetAndSpendsOneBrush) {
    auto rows = checker();
    paint(rows, 0, 0, '*');
    setBoard(rows);
    press(layer->propController().bar().button(PROP_PENCIL));
    tap(0, 0);
    EXPECT_EQ(panelTags(), (std::vector<int>{0, 1, 2, 3, 4, PropColorBrush::kBackTag})) << "a special block gets all five";
    // The handler takes the colour from the tag of the item passed as its sender. No frame is
    // stepped afterwards, so the checks below see the state just as the handler leaves it.
    layer->propController().colorBrush().OnColorPanelClicked(panelItem(BlockColorGreen));
    EXPECT_FALSE(layer->propController().modes().isColorMode());
    // The block is looked up by its cell again, since a repaint puts a new block there and a
    // pointer taken before it would be stale.
    ASSERT_NE(layer->boardView().blockAt(0, 0), nullptr);
    EXPECT_EQ(layer->boardView().blockAt(0, 0)->color, BlockColorGreen);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_PENCIL), 1);
    EXPECT_EQ(storedInt("selectedColorCount"), 1);
    EXPECT_TRUE(layer->flags().isBoardBusy()) << "the board is checked again";
}

TEST_F(HammerBrush, BrushWhoseNewBlockCannotBeMadeKeepsTheTargetAndChargesNothing) {
    auto rows = checker();
    paint(rows, 0, 0, '*');
    setBoard(rows);
    press(layer->propController().bar().button(PROP_PENCIL));
    tap(0, 0);
    Block* target = layer->boardView().blockAt(0, 0);
    ASSERT_NE(target, nullptr);
    const BlockColor before = target->color;
    engine::Node* item = panelItem(BlockColorGreen);
    ASSERT_NE(item, nullptr);
    item->setTag(9);  // no block picture exists for this code, so the replacement fails
    // The token tells whether the block is still alive without touching it. That is why the expiry
    // check has to come before the lines that read the target's parent and colour.
    std::weak_ptr<void> alive = target->weakToken();
    layer->propController().colorBrush().OnColorPanelClicked(item);
    step(3);  // past the frame end where a removed block is freed
    ASSERT_FALSE(alive.expired()) << "the target was freed while the grid still holds it";
    ASSERT_EQ(layer->boardView().blockAt(0, 0), target);
    EXPECT_EQ(target->getParent(), layer->boardView().blockBatch());
    EXPECT_EQ(target->color, before);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_PENCIL), 2) << "a brush that changed nothing is not spent";
    EXPECT_FALSE(layer->propController().modes().isColorMode());
}

TEST_F(HammerBrush, BoughtBrushThatLeavesNoGroupIsChargedAndEndsTheStage) {
    // The only group is the red pair at the bottom left; repainting one of them leaves none.
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    // An empty stock makes the brush a bought one: the purchase takes the balance from 20 to 10
    // and the stock from 0 to 1, and the repaint brings the stock back to 0.
    layer->propController().shop().setProp(PROP_PENCIL, 0);
    press(layer->propController().bar().button(PROP_PENCIL));
    answer(true);
    ASSERT_TRUE(layer->propController().modes().isColorMode());
    EXPECT_EQ(layer->props().luckyStars(), 10) << "the brush is bought for ten stars";
    tap(0, 0);
    ASSERT_EQ(layer->propController().modes().colorTarget(), layer->boardView().blockAt(0, 0));
    press(panelItem(BlockColorGreen));
    EXPECT_FALSE(layer->propController().modes().isColorMode());
    ASSERT_NE(layer->boardView().blockAt(0, 0), nullptr);
    EXPECT_EQ(layer->boardView().blockAt(0, 0)->color, BlockColorGreen);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_PENCIL), 0) << "the bought brush is spent by the change";
    EXPECT_EQ(layer->props().luckyStars(), 10);
    EXPECT_EQ(storedInt("luckystars"), 10);
    EXPECT_EQ(storedInt("pack_3"), 0);
    // The end of the stage is not immediate, so the result state is given up to 300 frames, or
    // five seconds, to appear.
    EXPECT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStateResult; }, 300))
        << "no group is left, so the stage ends; state " << layer->getCurStateId();
}

TEST_F(HammerBrush, ColourPanelStaysOnTheBoardWithTheArrowOverTheColumn) {
    auto rows = checker();
    setBoard(rows);
    // The two edge columns are where a panel centred over its block would stick out of the board,
    // left for 0 and right for 9.
    for (int col : {0, 9}) {
        press(layer->propController().bar().button(PROP_PENCIL));
        tap(5, col);  // above the panel of the suggested block
        ASSERT_NE(layer->propController().modes().colorPanel(), nullptr);
        ASSERT_EQ(layer->propController().modes().colorTarget(), layer->boardView().blockAt(5, col));
        // Over the edge columns the panel stays inside the board ("color_bg.png" is at
        // most 438 units wide for that).
        const engine::Rect box = layer->propController().modes().colorPanel()->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0.f) << "column " << col;
        EXPECT_LE(box.getMaxX(), 640.f) << "column " << col;
        EXPECT_FLOAT_EQ(layer->propController().modes().colorPanel()->getPositionY(), centre(5, col).y + box.size.height);
        engine::Node* arrow = nullptr;
        // The arrow has no tag to look for, so it is recognised by its top anchor; if several
        // children had one, the last would be taken.
        for (engine::Node* child : layer->propController().modes().colorPanel()->getChildren())
            if (child->getAnchorPoint().y == 1.f) arrow = child;
        ASSERT_NE(arrow, nullptr);
        // The arrow's position is relative to the panel, which is shifted at the edges, so it is
        // converted to world space before it is compared with the centre of the column.
        const engine::Vec2 tip = layer->propController().modes().colorPanel()->convertToWorldSpace(arrow->getPosition());
        EXPECT_NEAR(tip.x, centre(5, col).x, 0.5f) << "column " << col;
        // Ends the mode before the next column; otherwise the press at the top of the loop would
        // cancel it instead of starting it.
        press(layer->propController().bar().button(PROP_PENCIL));  // cancel
        step();
    }
}

TEST_F(HammerBrush, HammerEndsAtOnceWithoutATargetAndTheBrushWaitsForOne) {
    std::vector<std::string> rows(10, "..........");
    paint(rows, 0, 5, 'R');  // nothing of value and an empty bottom-left cell
    setBoard(rows);
    // The mode is already over when the press returns, and no hammer is charged for it.
    press(layer->propController().bar().button(PROP_HAMMER));
    EXPECT_FALSE(layer->propController().modes().isHammerMode());
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 2);

    press(layer->propController().bar().button(PROP_PENCIL));
    EXPECT_TRUE(layer->propController().modes().isColorMode()) << "the brush stays on without a target";
    EXPECT_EQ(layer->propController().modes().colorTarget(), nullptr);
    EXPECT_EQ(layer->propController().modes().colorPanel(), nullptr);
    tap(0, 5);
    EXPECT_EQ(layer->propController().modes().colorTarget(), layer->boardView().blockAt(0, 5));
    EXPECT_NE(layer->propController().modes().colorPanel(), nullptr);
}

TEST_F(HammerBrush, TargetsAreForgottenWithTheirBlocksSoAReplacementNeedsItsOwnFirstTap) {
    // The blocks are freed with the board, not when a mode ends: a block laid where a freed
    // target stood is a new block, and a tap on it only moves the hammer there.
    for (bool hammer : {true, false}) {
        setBoard(checker());
        step();  // the new blocks are held by the board alone
        // Asks the controller again on each call, so the checks see the current target and not a
        // pointer saved before the board was cleared.
        auto target = [&] { return hammer ? layer->propController().modes().hammerTarget() : layer->propController().modes().colorTarget(); };
        press(layer->propController().bar().button(hammer ? PROP_HAMMER : PROP_PENCIL));
        tap(4, 4);
        ASSERT_EQ(target(), layer->boardView().blockAt(4, 4));
        // The mode is still on while its target is freed. A new block may be given the same
        // address, so a target that was not reset could pass for the new block and be smashed by
        // its first tap.
        clearBoard();
        EXPECT_EQ(target(), nullptr) << (hammer ? "hammer" : "brush");
        setBoard(checker());
        tap(4, 4);
        EXPECT_EQ(target(), layer->boardView().blockAt(4, 4)) << (hammer ? "hammer" : "brush");
        if (hammer) {
            // A smash would have ended the mode and lowered the stock from 2 to 1.
            EXPECT_TRUE(layer->propController().modes().isHammerMode()) << "nothing was smashed";
            EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 2);
            press(layer->propController().bar().button(PROP_HAMMER));  // cancel
        } else {
            press(layer->propController().bar().button(PROP_PENCIL));  // cancel
        }
        step();
        EXPECT_FALSE(layer->propController().modes().isHammerMode() || layer->propController().modes().isColorMode());
    }
}
