// Stage targets, the clearing bonus and the sweep of the blocks left at the end of a stage
// as the result state runs it.
#include "BoardFixture.h"

namespace {
struct TargetCase {
    int stage;
    bool oldStep;
    int target;
};
struct BonusCase {
    int left;
    bool revived;
    int bonus;
};
}  // namespace

class ClearScore : public BoardFixture, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ClearScore, TargetOfTheStage) {
    const TargetCase& c = GetParam();
    layer->stage = c.stage;
    layer->oldClearScore = c.oldStep;
    EXPECT_EQ(layer->getClearScore(), c.target) << "stage index " << c.stage;
    layer->score = c.target - 1;
    EXPECT_FALSE(layer->isStageCleared());
    layer->score = c.target;
    EXPECT_TRUE(layer->isStageCleared());
}

INSTANTIATE_TEST_SUITE_P(Table, ClearScore,
                         ::testing::Values(TargetCase{0, false, 1000}, TargetCase{1, false, 3000},
                                           TargetCase{9, false, 23000}, TargetCase{11, true, 27200},
                                           TargetCase{19, false, 47500}, TargetCase{19, true, 47500},
                                           TargetCase{20, false, 50500}, TargetCase{20, true, 51500},
                                           TargetCase{21, false, 53500}, TargetCase{21, true, 55500},
                                           TargetCase{29, false, 77500}, TargetCase{29, true, 87500}));

using StageTarget = BoardFixture;

TEST_F(StageTarget, ActivityModeHasNoReachableTarget) {
    layer->actMode = true;
    layer->stage = 3;
    EXPECT_EQ(layer->getClearScore(), 999999999);
    layer->score = 999999998;
    EXPECT_FALSE(layer->isStageCleared());
}

class Bonus : public BoardFixture, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(Bonus, ClearingBonusForTheBlocksLeft) {
    const BonusCase& c = GetParam();
    layer->reviveUsed = c.revived;
    EXPECT_EQ(layer->getBonus(c.left), c.bonus) << c.left << " blocks left";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Bonus,
    ::testing::Values(BonusCase{0, false, 2000}, BonusCase{1, false, 1980}, BonusCase{2, false, 1920},
                      BonusCase{3, false, 1820}, BonusCase{4, false, 1680}, BonusCase{5, false, 1500},
                      BonusCase{6, false, 1280}, BonusCase{7, false, 1020}, BonusCase{8, false, 720},
                      BonusCase{9, false, 380}, BonusCase{10, false, 0}, BonusCase{40, false, 0},
                      BonusCase{0, true, 2500}, BonusCase{9, true, 475}, BonusCase{10, true, 0}));

TEST_F(StageTarget, RemainingBlocksAreMarkedColumnByColumnFromTheTopWithoutPoints) {
    std::vector<std::string> rows(10, "..........");
    rows[8] = "R.........";
    rows[9] = "G..B......";
    setBoard(rows);
    EXPECT_EQ(layer->destroyRemainingBlocks(), 3);
    const struct { int row, col; float delay; } expected[] = {{1, 0, 1.0f}, {0, 0, 1.075f}, {0, 3, 1.15f}};
    for (const auto& e : expected) {
        Block* b = layer->blockAt(e.row, e.col);
        EXPECT_EQ(layer->stateOf(b), BlockStateDestroying);
        EXPECT_FLOAT_EQ(b->delay, e.delay) << "cell " << e.row << "," << e.col;
        EXPECT_EQ(b->subScore, 0);
    }
}

TEST_F(StageTarget, ResultStatePopsThreeLeftBlocksAtOneSecondAndAfter) {
    std::vector<std::string> rows(10, "..........");
    rows[8] = "R.........";
    rows[9] = "GB........";
    setBoard(rows);
    layer->stage = 0;
    layer->score = 500;
    layer->changeState(kStateResult);
    int frame = 0;
    int popFrames[3] = {};
    int popped = 0;
    while (popped < 3 && frame < 200) {
        step();
        ++frame;
        while (popped < 3 && layer->numberOfBlocks() == 2 - popped) popFrames[popped++] = frame;
    }
    ASSERT_EQ(popped, 3);
    // 1.0, 1.075 and 1.15 s at 60 frames per second: a block pops in the frame after its
    // delay has run out.
    EXPECT_EQ(popFrames[0], 61);
    EXPECT_EQ(popFrames[1], 66);
    EXPECT_EQ(popFrames[2], 70);
    EXPECT_EQ(plays("pop_star.mp3"), 3);
    EXPECT_EQ(layer->score, 500) << "no points for swept blocks before the bonus is paid";
}

namespace {
// Three full rows in the checker pattern: 30 blocks, no move.
std::vector<std::string> thirtyBlocks() {
    std::vector<std::string> rows(10, "..........");
    for (int i = 7; i < 10; ++i)
        for (int col = 0; col < 10; ++col) rows[static_cast<size_t>(i)][static_cast<size_t>(col)] = ((9 - i + col) % 2) ? 'Y' : 'P';
    return rows;
}
}  // namespace

TEST_F(StageTarget, TenthSweptBlockRetimesTheRestAtShortIntervals) {
    setBoard(thirtyBlocks());
    layer->stage = 0;
    layer->changeState(kStateResult);
    ASSERT_TRUE(stepUntil([&] { return layer->numberOfBlocks() <= 20; }, 200));
    ASSERT_EQ(layer->numberOfBlocks(), 20);
    // Columns 0 to 2 and the top of column 3 are gone; the rest follow 0.075 s apart.
    int j = 0;
    for (int col = 3; col < 10; ++col)
        for (int row = 2; row >= 0; --row) {
            Block* b = layer->blockAt(row, col);
            if (!b) continue;
            EXPECT_NEAR(b->delay, 0.075f * static_cast<float>(j), 1e-5f) << "cell " << row << "," << col;
            ++j;
        }
    EXPECT_EQ(j, 20);
}

TEST_F(StageTarget, ActivityModeSpreadsOnlyTheFirstThreeColumns) {
    layer->actMode = true;
    setBoard(checker());
    layer->destroyBlocksImmediately();
    EXPECT_FLOAT_EQ(layer->blockAt(9, 0)->delay, 0.f);
    EXPECT_FLOAT_EQ(layer->blockAt(0, 0)->delay, 9 * 0.075f);
    EXPECT_FLOAT_EQ(layer->blockAt(0, 2)->delay, 29 * 0.075f);
    for (int col = 3; col < 10; ++col)
        for (int row = 0; row < 10; ++row) EXPECT_FLOAT_EQ(layer->blockAt(row, col)->delay, 29 * 0.075f);
    EXPECT_EQ(layer->stateOf(layer->blockAt(5, 5)), BlockStateIdle) << "re-timing does not change the state";
}

TEST_F(StageTarget, BonusStageSweepPaysFivePointsPerBlock) {
    std::vector<std::string> rows(10, "..........");
    rows[8] = "RG........";
    rows[9] = "GR........";
    setBoard(rows);
    layer->score = 0;
    layer->stageOver(0.f);
    EXPECT_TRUE(layer->boardBusy);
    EXPECT_FLOAT_EQ(layer->blockAt(1, 0)->delay, 0.075f);
    EXPECT_FLOAT_EQ(layer->blockAt(1, 1)->delay, 0.095f);
    EXPECT_FLOAT_EQ(layer->blockAt(0, 0)->delay, 0.115f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer->score, 20);
    EXPECT_EQ(layer->numberOfBlocks(), 0);
    EXPECT_EQ(layer->getCurStateId(), kStateResult);
}
