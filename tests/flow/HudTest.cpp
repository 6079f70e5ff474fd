// The score counter, the high-score file, the screen geometry and the windmill meter.
#include <cmath>

#include "FlowFixture.h"
#include "engine/platform/FileUtils.h"
#include "game/flow/AppDelegate.h"
#include "game/persistence/Base64.h"

namespace {

using HudTest = FlowFixture;

// The first update from 0 towards 1234 adds 4 % of the gap, 49.36. Below a gap of 1.25 that share
// would be less than 0.05, so the minimum step takes over and the counter arrives instead of
// creeping closer forever.
TEST_F(HudTest, CounterClosesFourPercentOfTheGapPerFrameAndSnaps) {
    layer->progress().setScore(1234);
    layer->progress().setDisplayScore(0);
    layer->stageFlow().updateScore();
    EXPECT_NEAR(layer->progress().displayScore(), 49.36, 1e-3);
    int frames = 1;
    // The exact comparison relies on the final snap to the score. The frame limit turns a counter
    // that never arrives into a failed check instead of an endless loop.
    while (layer->progress().displayScore() != 1234.0 && frames < 1000) {
        const double before = layer->progress().displayScore();
        layer->stageFlow().updateScore();
        ASSERT_GE(layer->progress().displayScore() - before, 0.05 - 1e-9) << "at least 0.05 per frame";
        ++frames;
    }
    EXPECT_EQ(layer->progress().displayScore(), 1234.0) << "snapped after " << frames << " frames";
    EXPECT_EQ(layer->hud().scoreLabel()->getString(), "1234");
    // A reset does not count down: the shown score and its label are zero straight after the call.
    layer->stageFlow().resetGame();
    EXPECT_EQ(layer->progress().displayScore(), 0.0);
    EXPECT_EQ(layer->hud().scoreLabel()->getString(), "0");
}

TEST_F(HudTest, HighScoreFollowsTheCounterButNotInABonusStage) {
    // The fixture starts with an empty writable directory, so this is the default and not a stored
    // score.
    EXPECT_EQ(layer->progress().hiScore(), 1000);
    layer->progress().setScore(1500);
    // The gap is only 0.05, so a single update brings the counter to 1500 and the high score with
    // it; 4 % of the gap alone would be 0.002.
    layer->progress().setDisplayScore(1499.95);
    layer->stageFlow().updateScore();
    EXPECT_EQ(layer->progress().hiScore(), 1500);
    EXPECT_EQ(layer->hud().hiScoreLabel()->getString(), formatKey("MainLayerStr34", 1500));
    // The same approach to a new score, now with a bonus kind set: the counter moves on, but the
    // high score has to stay at 1500.
    layer->bonus().setKind(1);
    layer->progress().setScore(2500);
    layer->progress().setDisplayScore(2499.95);
    layer->stageFlow().updateScore();
    EXPECT_EQ(layer->progress().hiScore(), 1500);
    layer->bonus().setKind(0);
}

TEST_F(HudTest, FirstStartWritesTheHighScoreFileAsBase64) {
    auto* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->isFileExistInWritablePath("hiscore.txt"));
    EXPECT_EQ(files->getStringFromWritablePath("hiscore.txt"), "MTAwMA==");
    EXPECT_EQ(layer->hud().hiScoreLabel()->getString(), formatKey("MainLayerStr34", 1000));
    // Saving writes the file within the call, so it can be read back without stepping a frame.
    layer->stageFlow().saveHiScore(4321);
    EXPECT_EQ(Base64ParseData(files->getStringFromWritablePath("hiscore.txt")), "4321");
    // With the high score switched off, a save must leave the file as it was, even for a larger
    // number.
    layer->progress().setHiScoreEnabled(false);
    layer->stageFlow().saveHiScore(9999);
    EXPECT_EQ(Base64ParseData(files->getStringFromWritablePath("hiscore.txt")), "4321") << "not in the activity mode";
}

// The file must exist before the play layer is built, because the high score is read at start-up.
// The body of a test runs too late for that, so this fixture writes it in beforeLayer().
class StoredHighScore : public FlowFixture {
protected:
    void beforeLayer() override {
        const std::string digits = "23456";
        // The length is given by hand and must match the number of digits.
        engine::FileUtils::getInstance()->writeStringToFile(
            "hiscore.txt", Base64SaveData(reinterpret_cast<const unsigned char*>(digits.data()), 5));
    }
};

TEST_F(StoredHighScore, IsReadAtStartUp) { EXPECT_EQ(layer->progress().hiScore(), 23456); }

// The window keeps the design's 2:3 shape, so whatever a run before it left in the block
// scale (an old stretch compensation made cells 1 x 0.84 on a 9:16 phone), a launch draws
// blocks at their own size.
TEST_F(HudTest, LaunchDrawsBlocksUnstretched) {
    // The scale is static and outlives any one layer, so the test puts a stretched value there
    // first; the launch has to overwrite it, not merely leave a default alone.
    Block::s_scale = engine::Size(1.f, 0.84375f);
    ASSERT_NE(AppDelegate::getInstance()->applicationDidFinishLaunching(), nullptr);
    EXPECT_EQ(Block::s_scale.width, 1.f);
    EXPECT_EQ(Block::s_scale.height, 1.f);
}

// Stage indexes count from zero, so index 10 is stage eleven and index 19 is stage twenty; the
// cases sit on both sides of each limit.
TEST_F(HudTest, WindmillFillsInStagesElevenToTwentyAndBlowsTheCloudAway) {
    struct Case {
        int stage;
        bool sure;
    };
    for (const Case c : {Case{9, false}, Case{10, true}, Case{19, true}, Case{20, false}}) {
        layer->progress().setStage(c.stage);
        EXPECT_EQ(layer->windMill().getMillSure(), c.sure) << "stage index " << c.stage;
    }
    layer->progress().setStage(12);
    // Four counts fill the meter, so 2 reads as 50 %.
    layer->hud().setMillCount(2);
    layer->windMill().setMillPercentage();
    EXPECT_FLOAT_EQ(layer->hud().windMillBar()->getPercentage(), 50.f);
    layer->windMill().updateWindMill();
    layer->windMill().updateWindMill();
    EXPECT_EQ(layer->hud().millCount(), 4);
    // 61 frames at 1/60 s are just over a second, which gives the bar time to reach its new value;
    // the count itself has already changed.
    step(61);
    EXPECT_FLOAT_EQ(layer->hud().windMillBar()->getPercentage(), 100.f);
    EXPECT_GT(layer->hud().windMillWheel()->getNumberOfRunningActions(), 0u) << "the full wheel turns";
    // The count stops at four: one more update on a full meter changes nothing.
    layer->windMill().updateWindMill();
    EXPECT_EQ(layer->hud().millCount(), 4);
    // A cloud on the board and a full meter: the tap blows it away and empties the meter.
    layer->addChild(engine::Sprite::create(), 6, BoardView::kCloudTag);
    // Both flags are cleared so that neither a settling board nor a popup can affect what the tap
    // does.
    layer->flags().setBoardBusy(false);
    layer->flags().setPopupShown(false);
    layer->windMill().OnWindMillClicked(nullptr);
    EXPECT_EQ(layer->getChildByTag(BoardView::kCloudTag), nullptr);
    EXPECT_EQ(layer->hud().millCount(), 0);
    EXPECT_FLOAT_EQ(layer->hud().windMillBar()->getPercentage(), 0.f);
    // At 75 % with a cloud the tap changes nothing.
    layer->hud().setMillCount(3);
    layer->windMill().setMillPercentage();
    // The first cloud is gone, so a new one is needed: with a cloud present, the meter at 3 of 4
    // is the only thing that differs from the tap that worked.
    layer->addChild(engine::Sprite::create(), 6, BoardView::kCloudTag);
    layer->windMill().OnWindMillClicked(nullptr);
    EXPECT_NE(layer->getChildByTag(BoardView::kCloudTag), nullptr);
    EXPECT_EQ(layer->hud().millCount(), 3);
}

}  // namespace
