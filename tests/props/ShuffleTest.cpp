// The shuffle: occupied cells and colour counts kept, draws from the shared MT19937 that
// starts at its default seed, payment from stock or stars.
#include <map>
#include <random>

#include "PlayLayerFixture.h"

// Shuffles boards through the real prop button and compares the board's text before and after.
// Each test starts in play with an empty board, sets its own, and steps past the 0.3 s of moves
// before reading the result. The draws come from a generator shared by the whole process, so an
// expected order holds only for a given number of earlier draws; restarting the process brings the
// generator back to its start.
class ShuffleProp : public PlayLayerFixture {
protected:
    void SetUp() override {
        PlayLayerFixture::SetUp();
        enterPlayWithEmptyBoard();
    }
    // Empty cells are counted under '.', so equal maps also mean an equal number of gaps.
    static std::map<char, int> colourCounts(const std::vector<std::string>& rows) {
        std::map<char, int> counts;
        for (const std::string& r : rows)
            for (char c : r) ++counts[c];
        return counts;
    }
    // A board with groups everywhere, so the stage goes on after the shuffle.
    static std::vector<std::string> mixedBoard() {
        std::vector<std::string> rows;
        const char* letters = "RRGGBBYYPP";
        for (int i = 0; i < 10; ++i) {
            std::string r;
            // Each row holds the five colours in pairs and moves on by one letter every two rows,
            // which makes 2x2 groups. The top row loses its last three cells, reading
            // "RRGGBBY...", so there are 97 blocks and some gaps whose place can be checked.
            for (int col = 0; col < 10; ++col) r += (i == 0 && col > 6) ? '.' : letters[(col + i / 2) % 10];
            rows.push_back(r);
        }
        return rows;
    }
    std::vector<std::string> shuffleOnce() {
        press(layer->propController().bar().button(PROP_SHUFFLE));
        EXPECT_TRUE(layer->propController().modes().isShuffling());
        step(19);  // the 0.3 s of moves
        EXPECT_FALSE(layer->propController().modes().isShuffling());
        return boardText();
    }
};

TEST_F(ShuffleProp, KeepsEveryCellAndEveryColourCount) {
    const auto before = mixedBoard();
    setBoard(before);
    const auto after = shuffleOnce();
    EXPECT_NE(after, before) << "the colours are redistributed";
    EXPECT_EQ(colourCounts(after), colourCounts(before));
    // Text rows run from the top down while board rows count from the bottom, hence 9 - i in the
    // message.
    for (size_t i = 0; i < 10; ++i)
        for (size_t col = 0; col < 10; ++col)
            EXPECT_EQ(after[i][col] == '.', before[i][col] == '.') << "cell " << 9 - i << "," << col;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col)
            if (Block* b = layer->boardView().blockAt(row, col)) {
                // The block's own row and column, its slot in the board and its place on screen
                // must agree again; a block that moved only on screen would be touched and removed
                // at the wrong cell.
                EXPECT_EQ(b->row, row);
                EXPECT_EQ(b->col, col);
                EXPECT_NEAR(b->getPositionX(), centre(row, col).x, 1e-3);
                EXPECT_NEAR(b->getPositionY(), centre(row, col).y, 1e-3);
            }
    // One of the two in stock is used.
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_SHUFFLE), 1);
    EXPECT_EQ(layer->getChildByTag(PropShop::kPriceLabelTag), nullptr) << "a shuffle from stock shows no price";
    EXPECT_EQ(storedInt("shuffleCount"), 1);
}

TEST_F(ShuffleProp, TwoRunsWithTheSameDrawsGiveTheSameShuffles) {
    setBoard(mixedBoard());
    const auto first = shuffleOnce();
    // The second shuffle starts from the first one's board and takes the draws that follow, so the
    // replay below checks that the sequence goes on the same way, not just that it starts the
    // same.
    const auto second = shuffleOnce();
    restartProcess();
    enterPlayWithEmptyBoard();
    layer->propController().shop().setProp(PROP_SHUFFLE, 2);  // the first run used the stock
    setBoard(mixedBoard());
    EXPECT_EQ(shuffleOnce(), first);
    EXPECT_EQ(shuffleOnce(), second);
}

TEST_F(ShuffleProp, TwoBlocksMakeOneDrawFromTheDefaultSeed) {
    // One draw j from 0 to 1 (the low bit of the first output): j = 1 swaps the list of
    // cells, and the first cell takes the list's last entry, so j = 1 keeps both blocks in
    // place and j = 0 exchanges them.
    std::mt19937 reference;  // the default seed, as the game's generator starts
    // The generator's first output is 3499211612, an even number, so the low bit is 0 and the two
    // blocks change places: "RG" becomes "GR".
    const bool swap = (reference() & 1u) == 0u;
    std::vector<std::string> rows(10, "..........");
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'G');
    setBoard(rows);
    const auto after = shuffleOnce();
    // Board row 0, where the blocks were painted, is the last line of the text.
    EXPECT_EQ(after[9], swap ? "GR........" : "RG........");
}

TEST_F(ShuffleProp, PaidShuffleCostsTenStarsAndButtonsWaitForTheMoves) {
    setBoard(mixedBoard());
    layer->propController().shop().setProp(PROP_SHUFFLE, 0);
    press(layer->propController().bar().button(PROP_SHUFFLE));
    answer(true);
    ASSERT_TRUE(layer->propController().modes().isShuffling());
    // 20 - 10; the stars are gone as soon as the shuffle starts, not when it ends.
    EXPECT_EQ(layer->props().luckyStars(), 10);
    EXPECT_NE(layer->getChildByTag(PropShop::kPriceLabelTag), nullptr);
    press(layer->propController().bar().button(PROP_SHUFFLE));
    press(layer->propController().bar().button(PROP_HAMMER));
    EXPECT_FALSE(layer->propController().modes().isHammerMode()) << "prop buttons are ignored while the blocks move";
    // A second purchase by the press above would have left 0.
    EXPECT_EQ(layer->props().luckyStars(), 10);
    step(17);  // two of the moves' frames went by while the question closed
    EXPECT_FALSE(layer->propController().modes().isShuffling());
    EXPECT_EQ(storedInt("luckystars"), 10);
}

TEST_F(ShuffleProp, EmptyBoardEndsAtOnceWithTouchBack) {
    // With nothing to move there is no wait, so the shuffle must be over before the press returns;
    // no frame is stepped here.
    press(layer->propController().bar().button(PROP_SHUFFLE));
    EXPECT_FALSE(layer->propController().modes().isShuffling());
    EXPECT_TRUE(layer->boardView().input().touchListener()->isEnabled());
}

TEST_F(ShuffleProp, RevivedStageFlagIsStored) {
    EXPECT_FALSE(layer->propController().shuffle().isUseRefreshItem());
    layer->propController().shuffle().useRefreshItem(true);
    // Drops the settings held in memory, so the flag read next has to come from the stored file.
    engine::UserDefault::resetInstance();
    EXPECT_TRUE(layer->propController().shuffle().isUseRefreshItem());
}

TEST_F(ShuffleProp, BackKeyWaitsForTheMovesThenLeavesWithThePropsUnlocked) {
    setBoard(mixedBoard());
    press(layer->propController().bar().button(PROP_SHUFFLE));
    ASSERT_TRUE(layer->propController().modes().isShuffling());
    step(5);
    engine::Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
    step(2);
    EXPECT_EQ(layer->getCurStateId(), kStatePlay) << "the back key waits for the moves like for a settle";
    // 5 + 2 + 14 = 21 frames since the press, past the 19 that a shuffle is given elsewhere.
    step(14);
    ASSERT_FALSE(layer->propController().modes().isShuffling());
    engine::Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
    step(2);
    ASSERT_EQ(layer->getCurStateId(), kStateMenu);
    EXPECT_FALSE(layer->propController().modes().isShuffling());
    EXPECT_TRUE(layer->boardView().input().touchListener()->isEnabled());

    enterPlayWithEmptyBoard();
    setBoard(mixedBoard());
    // Read now instead of assumed, because the game just left has already used one shuffle.
    const int before = layer->propController().shop().getPropNum(PROP_SHUFFLE);
    shuffleOnce();
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_SHUFFLE), before - 1) << "the next game's shuffle works";
}
