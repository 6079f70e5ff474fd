// Group selection, preview and removal through taps on the real play layer: scores and
// per-block points, the activity-mode multiplier, the two-tap flow, labels and cheers.
#include <map>

#include "BoardFixture.h"
#include "game/board/MovingLabel.h"

namespace {

// One row of the scoring table. Without a multiplier a group of n pays 5 * n * n: the block at
// walk position i, counted from 0, is worth 5 + 10 * i, so a pair pays 5 + 15 = 20 and five blocks
// pay 5 + 15 + 25 + 35 + 45 = 125.
struct ScoreCase {
    const char* name;
    int n;             // group size, laid out along row 0 then row 1
    bool actMode;
    // Serves as the multiplier for fourteen or more blocks in the activity mode: 14 blocks at 3
    // pay 980 * 3 = 2940, while 13 blocks stay at 845. A stored 0 leaves the score as it is, so 20
    // blocks still pay 2000.
    int storedLevel;   // "actmode_lv"
    int expectedScore;
    // A sample of cells, not the whole group. Points follow the walk, column by column and from
    // the top within a column, so with 14 blocks (1,0) gets 5, (0,0) gets 15 and (1,1) gets 25
    // before any multiplier.
    std::map<std::pair<int, int>, int> subScores;  // cell -> points, right after the tap
    // Expected from seven blocks on; six are still an ordinary group.
    bool bigGroup;
    const char* cheer;  // image of the cheer, or null
    // Seconds the tap adds to the activity clock. Cases outside the activity mode expect them too:
    // six blocks there give 1.
    int extraSeconds;
};

// Cells of a group of n: row 0 from the left, then row 1.
std::pair<int, int> groupCell(int i) { return i < 10 ? std::pair{0, i} : std::pair{1, i - 10}; }

// Recognises the cheer by its z-order of 1000 and by being a sprite, and returns the first match.
// If that z-order changed, the cases that expect a cheer would fail, but those that expect none
// would pass without checking anything.
engine::Sprite* findCheer(MainLayer* layer) {
    for (engine::Node* child : layer->getChildren())
        if (child->getLocalZOrder() == 1000)
            if (auto* s = dynamic_cast<engine::Sprite*>(child)) return s;
    return nullptr;
}

}  // namespace

class GroupScoring : public BoardFixture, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(GroupScoring, TapRemovesGroupAndPaysItsPointsBlockByBlock) {
    const ScoreCase& c = GetParam();
    // The stored level and the mode must be in place before the tap, because the per-block points
    // checked right after it already include the multiplier.
    engine::UserDefault::getInstance()->setIntegerForKey("actmode_lv", c.storedLevel);
    layer->activity().setActive(c.actMode);
    auto rows = checker();
    for (int i = 0; i < c.n; ++i) paint(rows, groupCell(i).first, groupCell(i).second, 'R');
    // A move that survives the removal, so the stage does not end and pay a bonus.
    paint(rows, 9, 9, 'G');
    paint(rows, 8, 9, 'G');
    setBoard(rows);
    layer->progress().setScore(0);
    const int timeBefore = layer->activity().timeLeft();

    tap(0, 0);

    EXPECT_TRUE(layer->flags().isBoardBusy());
    // Right after the tap the blocks still stand in their cells, marked as destroying, so their
    // points can be read by cell. After settling, other blocks may hold these cells.
    for (const auto& [cell, points] : c.subScores) {
        Block* b = layer->boardView().blockAt(cell.first, cell.second);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(layer->boardView().stateOf(b), BlockStateDestroying);
        EXPECT_EQ(b->subScore, points) << "cell " << cell.first << "," << cell.second;
        EXPECT_EQ(b->bigGroup, c.bigGroup);
    }
    // Compared before settling, so that the frames run there cannot change the clock first.
    EXPECT_EQ(layer->activity().timeLeft(), timeBefore + c.extraSeconds);
    engine::Sprite* cheer = findCheer(layer);
    if (c.cheer) {
        ASSERT_NE(cheer, nullptr) << "expected the cheer " << c.cheer;
        ASSERT_NE(cheer->getTexture(), nullptr);
        EXPECT_NE(cheer->getTexture()->getPath().find(c.cheer), std::string::npos)
            << "expected " << c.cheer << ", got " << cheer->getTexture()->getPath();
    } else {
        EXPECT_EQ(cheer, nullptr);
    }

    ASSERT_TRUE(settle());
    EXPECT_EQ(layer->progress().score(), c.expectedScore);
    EXPECT_EQ(layer->getCurStateId(), kStatePlay);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupScoring,
    ::testing::Values(
        ScoreCase{"two", 2, false, 0, 20, {{{0, 0}, 5}, {{0, 1}, 15}}, false, nullptr, 0},
        ScoreCase{"five", 5, false, 0, 125, {{{0, 0}, 5}, {{0, 4}, 45}}, false, nullptr, 0},
        ScoreCase{"six", 6, false, 0, 180, {{{0, 5}, 55}}, false, "combo_good.png", 1},
        ScoreCase{"seven", 7, false, 0, 245, {{{0, 6}, 65}}, true, "combo_good.png", 1},
        // Fourteen and more are multiplied only in the activity mode.
        ScoreCase{"fourteenOutsideActivity", 14, false, 3, 980, {{{1, 0}, 5}, {{0, 0}, 15}}, true,
                  "combo_fantastic.png", 10},
        ScoreCase{"thirteenK3", 13, true, 3, 845, {{{1, 0}, 5}, {{0, 0}, 15}, {{1, 1}, 25}}, true,
                  "combo_awesome.png", 6},
        ScoreCase{"fourteenK3", 14, true, 3, 2940, {{{1, 0}, 15}, {{0, 0}, 45}, {{1, 1}, 75}}, true,
                  "combo_fantastic.png", 10},
        ScoreCase{"fourteenK20", 14, true, 20, 19600, {{{1, 0}, 100}, {{0, 0}, 300}, {{1, 1}, 500}}, true,
                  "combo_fantastic.png", 10},
        ScoreCase{"twentyLevel0", 20, true, 0, 2000, {{{1, 9}, 185}, {{0, 9}, 195}}, true, "combo_boom.png", 16}),
    [](const ::testing::TestParamInfo<ScoreCase>& paramInfo) { return std::string(paramInfo.param.name); });

using GroupRemoval = BoardFixture;

// The delay is 0.075 s times the walk position. With 12 blocks row 1 holds just columns 0 and 1,
// so the walk is (1,0), (0,0), (1,1), (0,1), then (0,2) to (0,9). That puts (0,9) at position 11,
// or 0.825 s. The tapped cell (0,5) does not become the start of the walk.
TEST_F(GroupRemoval, PopsAreStaggeredInWalkOrderColumnByColumnFromTheTop) {
    auto rows = checker();
    for (int i = 0; i < 12; ++i) paint(rows, groupCell(i).first, groupCell(i).second, 'R');
    setBoard(rows);
    tap(0, 5);
    // Column 0 from the top: (1,0) first, then (0,0), then column 1.
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(1, 0)->delay, 0.f);
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(0, 0)->delay, 0.075f);
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(1, 1)->delay, 0.15f);
    EXPECT_FLOAT_EQ(layer->boardView().blockAt(0, 9)->delay, 11 * 0.075f);
}

TEST_F(GroupRemoval, MultipliedGroupShowsTheMultipliedTextAndTheAnalyticsEvent) {
    engine::UserDefault::getInstance()->setIntegerForKey("actmode_lv", 3);
    layer->activity().setActive(true);
    auto rows = checker();
    for (int i = 0; i < 14; ++i) paint(rows, groupCell(i).first, groupCell(i).second, 'R');
    setBoard(rows);
    tap(0, 0);
    auto* label = dynamic_cast<engine::LabelBMFont*>(layer->getChildByTag(1));
    ASSERT_NE(label, nullptr);
    // The text gets the plain score and the multiplier separately: 5 * 14 * 14 = 980 and 3, not
    // their product 2940.
    EXPECT_EQ(label->getString(), stringFormat(text("MainLayerStr35_").c_str(), 14, 980, 3));
}

TEST_F(GroupRemoval, LoneBlockIsNeitherPreviewedNorRemovedAndClearsTheLabel) {
    layer->boardView().input().setTouchMode(false);
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    tap(0, 0);  // previews the pair
    ASSERT_NE(layer->getChildByTag(1), nullptr);
    tap(5, 5);  // a lone yellow or purple block
    EXPECT_EQ(layer->getChildByTag(1), nullptr);
    EXPECT_FALSE(layer->flags().isBoardBusy());
    // The loop covers both the pair outlined before, whose selection must be gone, and the tapped
    // block, which must not be taken for a group of one. The board started full, so a null would
    // mean that something was removed.
    for (Block* b : layer->boardView().blocks()) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(layer->boardView().selectCountOf(b), 0);
        EXPECT_FALSE(b->selected);
        EXPECT_EQ(layer->boardView().stateOf(b), BlockStateIdle);
    }
}

TEST_F(GroupRemoval, TwoTapModePreviewsThenRemovesAndSwitchesBetweenGroups) {
    layer->boardView().input().setTouchMode(false);
    // Setting the mode also stores it. The fallback of true makes this check fail if nothing was
    // written.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("touchmode", true));
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    paint(rows, 5, 4, 'B');
    paint(rows, 5, 5, 'B');
    paint(rows, 5, 6, 'B');
    setBoard(rows);

    // The tap lands on (0,1) but the checks read (0,0), since a preview outlines the whole group.
    // The blocks stay idle and the board stays free for the next tap.
    tap(0, 1);
    EXPECT_TRUE(layer->boardView().blockAt(0, 0)->selected);
    EXPECT_TRUE(layer->boardView().blockAt(0, 0)->outline->isVisible());
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(0, 0)), BlockStateIdle);
    EXPECT_FALSE(layer->flags().isBoardBusy());
    auto* label = dynamic_cast<engine::LabelBMFont*>(layer->getChildByTag(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), stringFormat(text("MainLayerStr35").c_str(), 2, 20));

    // Another group: the first loses its outlines, the second is previewed.
    tap(5, 4);
    EXPECT_FALSE(layer->boardView().blockAt(0, 0)->selected);
    EXPECT_FALSE(layer->boardView().blockAt(0, 0)->outline->isVisible());
    EXPECT_TRUE(layer->boardView().blockAt(5, 6)->selected);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(5, 6)), BlockStateIdle);

    // The second tap on any block of the outlined group removes it.
    tap(5, 6);
    EXPECT_TRUE(layer->flags().isBoardBusy());
    for (int col = 4; col <= 6; ++col) EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(5, col)), BlockStateDestroying);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(0, 0)), BlockStateIdle);
    ASSERT_TRUE(settle());
    // Three blues pay 5 + 15 + 25 = 45, so the red pair, which was just previewed, added nothing.
    // That pair is still a move, which keeps the stage from ending with a bonus.
    EXPECT_EQ(layer->progress().score(), 45);
}

TEST_F(GroupRemoval, OutlinedGroupIsRemovedByOneTapAfterSwitchingToOneTapMode) {
    layer->boardView().input().setTouchMode(false);
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    tap(0, 0);
    ASSERT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(0, 0)), BlockStateIdle);
    // The pair keeps its outline across the change of mode, and the next tap has to remove it
    // rather than treat the outline as a reason to wait.
    layer->boardView().input().setTouchMode(true);
    tap(0, 1);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(0, 0)), BlockStateDestroying);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(0, 1)), BlockStateDestroying);
}

TEST_F(GroupRemoval, TapOutsideTheBoardClearsOutlinesAndLabel) {
    layer->boardView().input().setTouchMode(false);
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    tap(0, 0);
    ASSERT_TRUE(layer->boardView().blockAt(0, 1)->selected);
    tapAt(engine::Vec2(320.f, 50.f));  // below the board
    EXPECT_FALSE(layer->boardView().blockAt(0, 1)->selected);
    // The selected flag and the select count are separate state, and clearing has to reset both.
    EXPECT_EQ(layer->boardView().selectCountOf(layer->boardView().blockAt(0, 1)), 0);
    EXPECT_EQ(layer->getChildByTag(1), nullptr);
}

TEST_F(GroupRemoval, TapsAreIgnoredWhileAPopupIsShown) {
    auto rows = checker();
    paint(rows, 0, 0, 'R');
    paint(rows, 0, 1, 'R');
    setBoard(rows);
    layer->flags().setPopupShown(true);
    tap(0, 0);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(0, 0)), BlockStateIdle);
    // Same board and same cell: with the flag lowered the tap works, which shows that the popup
    // flag alone held back the first one.
    layer->flags().setPopupShown(false);
    tap(0, 0);
    EXPECT_EQ(layer->boardView().stateOf(layer->boardView().blockAt(0, 0)), BlockStateDestroying);
}

TEST_F(GroupRemoval, GainingScoreStaysInTheLeftHalf) {
    // The first argument is a group size: 6 gives 5 * 6 * 6 = 180. The x of 500 is too far right,
    // so the label is moved until its right edge is at 320, and it starts 10 above the given y.
    layer->boardView().displayGainingScore(6, engine::Vec2(500.f, 300.f), 0.f);
    MovingLabel* label = nullptr;
    for (engine::Node* child : layer->getChildren())
        if (child->getLocalZOrder() == 2)
            if (auto* l = dynamic_cast<MovingLabel*>(child)) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "180");
    float halfWidth = label->getContentSize().width * label->getScaleX() / 2.f;
    // With a zero width the edge check below would pass for a label merely placed at 320.
    ASSERT_GT(halfWidth, 0.f);
    EXPECT_FLOAT_EQ(label->getPositionX() + halfWidth, 320.f);
    EXPECT_FLOAT_EQ(label->getPositionY(), 310.f);
    EXPECT_FALSE(label->isVisible());
    step(1);
    EXPECT_TRUE(label->isVisible());
}

TEST_F(GroupRemoval, BonusStageGoalsCountThePlayersPopsUpToWhatIsNeeded) {
    layer->bonus().setKind(1);
    // The pair holds the pops so far and the pops needed.
    layer->bonus().goals() = {{BlockColorRed, {0, 2}}, {BlockColorBlue, {0, 5}}};
    engine::LabelBMFont* labels[2] = {engine::LabelBMFont::create("00", "fnt/wb.fnt"),
                                      engine::LabelBMFont::create("00", "fnt/wb.fnt")};
    for (int i = 0; i < 2; ++i) {
        layer->addChild(labels[i]);
        layer->bonus().setGoalLabel(i, labels[i]);
    }
    auto rows = checker();
    // The reds stand in columns 0 to 2 and the blues in columns 5 and 6, so the fall after the
    // first removal leaves the blues in row 5 for the second tap.
    for (int col = 0; col < 3; ++col) paint(rows, 0, col, 'R');
    paint(rows, 5, 5, 'B');
    paint(rows, 5, 6, 'B');
    paint(rows, 9, 9, 'G');
    paint(rows, 8, 9, 'G');
    setBoard(rows);
    tap(0, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer->bonus().goals()[BlockColorRed].first, 2) << "three red pops, two needed";
    EXPECT_EQ(labels[0]->getString(), "02");
    tap(5, 5);
    ASSERT_TRUE(settle());
    EXPECT_EQ(layer->bonus().goals()[BlockColorBlue].first, 2);
    EXPECT_EQ(labels[1]->getString(), "02");
    // Swept blocks carry no points and count for nothing.
    layer->changeState(kStateResult);
    step(200);
    EXPECT_EQ(layer->bonus().goals()[BlockColorBlue].first, 2);
    // Take the test's labels out of the bonus state before returning, so that it does not refer to
    // them during teardown.
    for (int i = 0; i < 2; ++i) layer->bonus().setGoalLabel(i, nullptr);
}
