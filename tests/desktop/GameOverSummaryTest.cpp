// Game over tells the player how the game went until they choose Retry or Menu: the final
// score, the stage reached and whether the score is a new best.
#include "flow/FlowFixture.h"
#include "game/flow/LifeLayer.h"

namespace {

class GameOverSummary : public FlowFixture {
protected:
    // Fails the stage with this score and declines the revive, as a player would.
    void loseWithScore(int stageIndex, int score) {
        playStageWith(30);
        ASSERT_GE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }), 0);
        step(20);
        // The game as it stood when the stage was lost.
        layer->progress().setStage(stageIndex);
        layer->progress().setScore(score);
        layer->progress().setDisplayScore(score);
        dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag))->onLifeCancel(nullptr);
        ASSERT_GE(stepUntil([&] { return state() == kStateGameOver; }, 10), 0);
    }
    std::vector<std::string> summaryLines() const {
        std::vector<std::string> lines;
        engine::Node* summary = layer->getChildByTag(GameOverState::kSummaryTag);
        if (!summary) return lines;
        for (engine::Node* child : summary->getChildren())
            if (auto* label = dynamic_cast<engine::LabelBMFont*>(child)) lines.push_back(label->getString());
        return lines;
    }
};

TEST_F(GameOverSummary, ShowsScoreStageAndNewBestUntilMenuIsPressed) {
    struct Case {
        int bestBefore;
        int score;
        bool newBest;
    };
    for (const Case c : {Case{1000, 123456789, true}, Case{90000, 4321, false}}) {
        SCOPED_TRACE(c.score);
        layer->progress().setHiScore(c.bestBefore);
        layer->stageFlow().resetGame();
        loseWithScore(6, c.score);
        std::vector<std::string> expected = {formatKey("GameOverScore", c.score), formatKey("GameOverStage", 7)};
        if (c.newBest) expected.push_back(textForKey("GameOverNewBest"));
        EXPECT_EQ(summaryLines(), expected);
        step(120);
        EXPECT_EQ(state(), kStateGameOver) << "still shown two seconds later";
        EXPECT_EQ(summaryLines(), expected);
        chooseOnGameOver("menu");
        ASSERT_EQ(state(), kStateMenu);
        EXPECT_EQ(layer->getChildByTag(GameOverState::kSummaryTag), nullptr) << "gone with the game-over text";
    }
}

TEST_F(GameOverSummary, TheLongestScoreFitsTheScreen) {
    layer->stageFlow().resetGame();
    loseWithScore(98, 999999999);
    engine::Node* summary = layer->getChildByTag(GameOverState::kSummaryTag);
    ASSERT_NE(summary, nullptr);
    for (engine::Node* child : summary->getChildren()) {
        const float width = child->getContentSize().width * child->getScaleX();
        EXPECT_LE(width, 600.f);
        EXPECT_GE(child->getPositionX() - width / 2, 0.f);
    }
}

}  // namespace
