// The bonus stage as a player meets it: a stage with a bonus gift in the event database is
// followed by the bonus stage with two colour goals, the goals count down as blocks pop,
// the gift box drops in, opens and pays three hammers, the run's score comes back; a
// revived stage gets none; a bonus stage left for the menu is saved and resumed.
#include <set>

#include "engine/platform/UserDefault.h"
#include "flow/FlowFixture.h"
#include "game/online/Lottery.h"
#include "game/persistence/PropType.h"

namespace {

class BonusStageTest : public FlowFixture {
protected:
    void beforeLayer() override {
        // A bonus gift after stage 1, two uses.
        lotteryItem gift;
        gift.TYPE = Lottery::POP_BONUS_GIFT;
        gift.LEVEL = 1;
        gift.TIMES = 2;
        gift.BEGIN = Lottery::now() - 3600;
        gift.END = Lottery::now() + 86400;
        ASSERT_TRUE(Lottery::getInstance()->replaceRows({gift}));
    }
    // The intro after stage 1 was passed with `score`.
    void enterStageAfterTheFirst(int score) {
        layer->progress().setStage(0);
        layer->progress().setScore(score);
        layer->changeState(kStateStage);
    }
    // Two-block groups of the two goal colours on an otherwise empty board, apart.
    void placeGoalGroups(int first, int second) {
        clearBoard();
        layer->boardView().createBlockAtRow(0, 0, static_cast<BlockColor>(first));
        layer->boardView().createBlockAtRow(0, 1, static_cast<BlockColor>(first));
        layer->boardView().createBlockAtRow(0, 5, static_cast<BlockColor>(second));
        layer->boardView().createBlockAtRow(0, 6, static_cast<BlockColor>(second));
    }
    void tapCell(int row, int col) {
        const engine::Vec2 at = layer->convertToWorldSpace(BoardView::originBlockPositionAtRow(row, col));
        tap(at.x, at.y);
    }
    std::vector<int> goalColours() const {
        std::vector<int> out;
        for (const auto& [colour, counts] : layer->bonus().goals()) out.push_back(colour);
        return out;
    }
    int gift() const { return Lottery::getInstance()->getBonusGift(1).TIMES; }
};

TEST_F(BonusStageTest, AStageWithAGiftIsFollowedByTheBonusStageTheGiftBoxAndTheRunsScore) {
    enterStageAfterTheFirst(1500);
    ASSERT_EQ(layer->bonus().kind(), 1);
    EXPECT_EQ(layer->progress().score(), 0);
    EXPECT_EQ(layer->bonus().scoreBeforeBonus(), 1500);
    EXPECT_FALSE(layer->hud().stageLabel()->isVisible());
    // Two different colours, needed counts from the goal pair table.
    const std::vector<int> colours = goalColours();
    ASSERT_EQ(colours.size(), 2u);
    const std::set<std::multiset<int>> pairs = {{15, 15}, {15, 17}, {10, 10}, {10, 15}, {12, 16}, {6, 6}, {8, 8}, {9, 9}};
    const auto& goals = layer->bonus().goals();
    EXPECT_EQ(pairs.count({goals.at(colours[0]).second, goals.at(colours[1]).second}), 1u);
    // The trace names the goals in ascending colour order.
    const Json::Value* traced = nullptr;
    for (const Json::Value& r : trace)
        if (r["event"].asString() == "bonus") traced = &r;
    ASSERT_NE(traced, nullptr);
    EXPECT_EQ((*traced)["colors"][0].asInt(), colours[0]);
    EXPECT_EQ((*traced)["colors"][1].asInt(), colours[1]);
    EXPECT_EQ((*traced)["needed"][1].asInt(), goals.at(colours[1]).second);
    EXPECT_EQ(layer->progress().stage(), 0) << "the bonus stage keeps the stage number";

    layer->flags().setResumed(true);
    ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }), 0);
    // Each goal two blocks short; the board holds a pair of each colour.
    for (const int c : colours) layer->bonus().goals()[c].first = layer->bonus().goals()[c].second - 2;
    placeGoalGroups(colours[0], colours[1]);
    const int needed0 = goals.at(colours[0]).second;
    tapCell(0, 0);
    ASSERT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }), 0);
    EXPECT_EQ(goals.at(colours[0]).first, needed0);
    EXPECT_EQ(layer->bonus().goalLabel(0)->getString(), stringFormat("%02d", needed0));
    EXPECT_FALSE(layer->bonus().isGiftPopupOpen()) << "one goal met, the other not";

    const int hammers = layer->propController().shop().getPropNum(PROP_HAMMER);
    tapCell(0, 0);  // the empty columns have closed: the second pair stands at the left now
    ASSERT_GE(stepUntil([&] { return layer->bonus().isGiftPopupOpen(); }), 0);
    EXPECT_TRUE(layer->flags().isPopupShown()) << "the screen is dimmed under the box";
    ASSERT_NE(layer->bonus().giftBox(), nullptr);
    // The box drops, shakes and opens by itself; the result waits for the gift.
    ASSERT_GE(stepUntil([&] { return layer->bonus().isGiftOpened(); }, 600), 0);
    auto results = [&] {
        int n = 0;
        for (const Json::Value& r : trace) n += r["event"].asString() == "result";
        return n;
    };
    EXPECT_EQ(results(), 0) << "the stage is not judged while the gift is up";
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), hammers);
    layer->bonusStage().gift().closeBonusGiftClicked(nullptr);
    layer->bonusStage().gift().closeBonusGiftClicked(nullptr);  // a second press pays nothing more
    ASSERT_GE(stepUntil([&] { return layer->bonus().giftBox() == nullptr; }), 0);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), hammers + 3);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_FALSE(layer->bonus().isGiftPopupOpen());

    // The stage is passed whatever it scored; the next intro brings the run's score back.
    ASSERT_GE(stepUntil([&] { return state() == kStateStage; }, 1200), 0);
    ASSERT_EQ(results(), 1);
    for (const Json::Value& r : trace) {
        if (r["event"].asString() == "result") {
            EXPECT_TRUE(r["passed"].asBool());
        }
    }
    EXPECT_EQ(layer->bonus().kind(), 0);
    EXPECT_EQ(layer->progress().score(), 1500);
    EXPECT_EQ(layer->progress().stage(), 1);
    EXPECT_TRUE(layer->bonus().goals().empty());
    EXPECT_EQ(gift(), 1) << "one use of the gift is spent";
}

TEST_F(BonusStageTest, ARevivedStageIsNeverFollowedByABonusStage) {
    engine::UserDefault::getInstance()->setBoolForKey("useRefreshItem", true);
    enterStageAfterTheFirst(1500);
    EXPECT_EQ(layer->bonus().kind(), 0);
    EXPECT_EQ(layer->progress().stage(), 1);
    EXPECT_EQ(gift(), 2);
}

TEST_F(BonusStageTest, ABonusStageLeftForTheMenuIsSavedAndResumedWithItsGoals) {
    enterStageAfterTheFirst(2200);
    layer->flags().setResumed(true);
    ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }), 0);
    const std::vector<int> colours = goalColours();
    ASSERT_EQ(colours.size(), 2u);
    layer->bonus().goals()[colours[0]].first = 4;
    layer->bonus().goals()[colours[1]].first = 1;
    const BonusRound::Goals before = layer->bonus().goals();

    layer->stageFlow().backLogic();
    step(2);
    EXPECT_EQ(state(), kStateMenu);
    EXPECT_EQ(layer->bonus().kind(), 0);
    EXPECT_EQ(layer->progress().score(), 2200) << "the run's score is back on the menu";
    EXPECT_TRUE(layer->gameSaver().saveBonusGameExist());

    layer->stageFlow().resetGame();
    layer->gameSaver().loadGame();
    EXPECT_EQ(layer->bonus().kind(), 1);
    EXPECT_EQ(layer->bonus().goals(), before);
    EXPECT_EQ(layer->bonus().scoreBeforeBonus(), 2200);
    EXPECT_EQ(layer->bonus().goalLabel(0)->getString(), "04");

    // Without the event's gift the record is dropped and the game resumes without it.
    layer->stageFlow().backLogic();
    step(2);
    ASSERT_TRUE(Lottery::getInstance()->replaceRows({}));
    layer->stageFlow().resetGame();
    layer->gameSaver().loadGame();
    EXPECT_EQ(layer->bonus().kind(), 0);
    EXPECT_FALSE(layer->gameSaver().saveBonusGameExist());
}

}  // namespace
