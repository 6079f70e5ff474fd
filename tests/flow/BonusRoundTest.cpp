// Leaving the bonus stage: the run's score comes back and the goal counters go, including
// counters the tree has already freed without telling the bonus stage.
#include "FlowFixture.h"

namespace {

using BonusRoundTest = FlowFixture;

TEST_F(BonusRoundTest, LeavingRestoresTheRunAndForgetsCountersTheTreeFreed) {
    layer->bonus().setKind(1);
    layer->bonus().setScoreBeforeBonus(4200);
    layer->progress().setScore(90);
    layer->bonus().goals() = {{BlockColorRed, {1, 2}}, {BlockColorBlue, {0, 5}}};
    layer->hud().stageLabel()->setVisible(false);
    engine::LabelBMFont* labels[BonusRound::kGoalCount] = {engine::LabelBMFont::create("", "fnt/wb.fnt"),
                                                           engine::LabelBMFont::create("", "fnt/wb.fnt")};
    for (int i = 0; i < BonusRound::kGoalCount; ++i) {
        ASSERT_NE(labels[i], nullptr);
        layer->addChild(labels[i]);
        layer->bonus().setGoalLabel(i, labels[i]);
    }
    step(1);  // the tree is now the labels' only owner
    layer->bonusStage().refreshBonusGoalLabels();
    EXPECT_EQ(labels[0]->getString(), "01") << "red comes first";
    EXPECT_EQ(labels[1]->getString(), "00");

    labels[0]->removeFromParentAndCleanup(true);
    EXPECT_EQ(layer->bonus().goalLabel(0), nullptr) << "a freed counter reads as none";
    layer->bonusStage().refreshBonusGoalLabels();
    EXPECT_EQ(labels[1]->getString(), "00");

    const size_t children = layer->getChildrenCount();
    layer->bonusStage().stopBonus(false);
    EXPECT_EQ(layer->bonus().kind(), 0);
    EXPECT_EQ(layer->progress().score(), 4200);
    EXPECT_EQ(layer->progress().displayScore(), 4200.0);
    EXPECT_TRUE(layer->bonus().goals().empty());
    EXPECT_TRUE(layer->hud().stageLabel()->isVisible());
    EXPECT_EQ(layer->bonus().goalLabel(1), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), children - 1) << "the remaining counter left the screen";
}

}  // namespace
