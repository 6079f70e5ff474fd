// A whole stage as the player sees it, frame by frame: menu countdown, the 4-s intro,
// play, the result's two phases with 0, 3 and 30 blocks left, the bonus transfer, pass and
// fail, game over and back to the menu.
#include <cmath>

#include "FlowFixture.h"
#include "engine/platform/AudioEngine.h"
#include "game/board/Block.h"
#include "game/board/BoardView.h"
#include "game/board/MovingLabel.h"
#include "game/flow/LifeLayer.h"
#include "game/bridge/HostBridge.h"

namespace {

using StageFlowTest = FlowFixture;

// Follows stages through their states by stepping frames, 60 to the second, and compares the
// waits, scores, labels, sounds and trace records on the way. Most tests reach the result through
// playStageWith(), which leaves a chosen number of blocks, then read the shared progress and the
// result state as the bonus is counted and paid. Order matters: counts of sounds, adverts or stars
// are taken before the step under test and compared after it. This helper returns 0 for an effect
// that has no entry because it was not played.
int effectPlays(const std::string& name) {
    const auto& plays = engine::AudioEngine::getInstance()->getStats().effectPlays;
    auto it = plays.find(name);
    return it == plays.end() ? 0 : it->second;
}

TEST_F(StageFlowTest, StartWithoutSavedGameCountsDownOneSecondThenTheIntroLastsFourSeconds) {
    ASSERT_EQ(state(), kStateMenu);
    step(40);  // the start button has popped in
    tapNode(menu()->startItem);
    EXPECT_TRUE(menu()->starting);
    EXPECT_TRUE(menu()->newGame);
    EXPECT_EQ(layer->getChildByTag(456), nullptr) << "no question without a saved game";
    EXPECT_EQ(stepUntil([&] { return state() == kStateStage; }), 60) << "1-s countdown";
    EXPECT_EQ(layer->getChildByTag(MenuState::kMainMenuTag), nullptr) << "menu buttons gone";
    EXPECT_EQ(layer->progress().stage(), 0);
    // 4 s at 60 frames. The count is exact because no frame is stepped between the two waits.
    EXPECT_EQ(stepUntil([&] { return state() == kStatePlay; }), 240) << "4-s intro";
    // The intro's trace: the stage index, its target and the score it starts with.
    bool found = false;
    for (const Json::Value& r : trace)
        if (r["event"].asString() == "stage") {
            found = true;
            EXPECT_EQ(r["stage"].asInt(), 0);
            EXPECT_EQ(r["target"].asInt(), 1000);
            EXPECT_EQ(r["score"].asInt(), 0);
        }
    // Without this check the loop would pass silently when no stage record was traced.
    EXPECT_TRUE(found);
    // Play fills a board that drops in and settles.
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 100);
    // At least one frame, so the board must still be busy when play begins.
    EXPECT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }), 1);
    EXPECT_EQ(state(), kStatePlay);
}

TEST_F(StageFlowTest, ClearedBoardPaysTwoThousandInFifteenPercentSteps) {
    playStageWith(0);
    // The result has to come on the very next frame.
    ASSERT_EQ(stepUntil([&] { return state() == kStateResult; }, 5), 1);
    ResultState* r = result();
    EXPECT_EQ(layer->progress().bonusLeft(), 2000);
    EXPECT_EQ(r->bonusLabel->getString(), "2000");
    // 1 s until the labels fly up with the fireworks and the applause.
    EXPECT_EQ(stepUntil([&] { return r->transferring; }), 60);
    EXPECT_EQ(effectPlays("Sounds/applause.mp3"), 1);
    EXPECT_GT(r->bonusLabel->getNumberOfRunningActions(), 0u) << "the labels fly up";
    // Then 0.5 s, then 15 % of the rest per frame.
    std::vector<int> steps;
    // Read before the wait, so it still holds 2000 and the first pass of the loop below records
    // the step that ended the wait.
    int last = layer->progress().bonusLeft();
    const int waited = stepUntil([&] { return layer->progress().bonusLeft() != 2000; });
    EXPECT_EQ(waited, 30);
    // Each step is 15 % of the rest, cut to a whole number: 2000 gives 300, 1700 gives 255, and
    // 1445 gives 216 from 216.75.
    while (last > 0) {
        steps.push_back(last - layer->progress().bonusLeft());
        last = layer->progress().bonusLeft();
        if (last > 0) step();
    }
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps[0], 300);
    EXPECT_EQ(steps[1], 255);
    EXPECT_EQ(steps[2], 216);
    // 15 % of 6 is 0.9, which cuts to 0, so a rest of 6 or less would never shrink and has to be
    // taken whole.
    EXPECT_LE(steps.back(), 6) << "the last few points go in one step";
    EXPECT_EQ(layer->progress().score(), 2000);
    // The counter catches up, 0.5 s later the next stage's intro begins.
    EXPECT_GE(stepUntil([&] { return state() == kStateStage; }), 30);
    EXPECT_EQ(layer->progress().stage(), 1);
    bool sawResult = false;
    for (const Json::Value& rec : trace)
        if (rec["event"].asString() == "result") {
            sawResult = true;
            EXPECT_EQ(rec["remaining"].asInt(), 0);
            EXPECT_EQ(rec["bonus"].asInt(), 2000);
            EXPECT_EQ(rec["score"].asInt(), 2000);
            EXPECT_EQ(rec["target"].asInt(), 1000);
            EXPECT_TRUE(rec["passed"].asBool());
        }
    EXPECT_TRUE(sawResult);
}

TEST_F(StageFlowTest, ThreeBlocksLeftCountTheShownBonusDownBlockByBlock) {
    playStageWith(3);
    ASSERT_EQ(stepUntil([&] { return state() == kStateResult; }, 5), 1);
    ResultState* r = result();
    EXPECT_EQ(layer->progress().remainingAtEnd(), 3);
    // Starts with the text shown before the first pop; the loop then adds a text only when it
    // changes.
    std::vector<std::string> shown{r->bonusLabel->getString()};
    // The limit of ten texts ends the loop even if the blocks never run out.
    while (layer->boardView().numberOfBlocks() > 0 && shown.size() < 10) {
        step();
        if (r->bonusLabel->getString() != shown.back()) shown.push_back(r->bonusLabel->getString());
        ASSERT_LT(frames(), 100000);
    }
    // After n pops the label shows 2000 - 20 x n x n: 1980 after one, 1920 after two and 1820
    // after three.
    EXPECT_EQ(shown, (std::vector<std::string>{"2000", "1980", "1920", "1820"}));
    EXPECT_FALSE(r->sweptAll) << "fewer than ten blocks are never swept at once";
    EXPECT_EQ(layer->progress().bonusLeft(), 1820);
    EXPECT_GE(stepUntil([&] { return state() == kStateStage; }), 1);
    // The stage itself scored nothing, so the score is the bonus alone; 1820 is above the target
    // of 1000 and the next stage follows.
    EXPECT_EQ(layer->progress().score(), 1820);
}

TEST_F(StageFlowTest, ThirtyBlocksLeftAreSweptAtTheTenthPopAndTheFailedStageOffersARevive) {
    playStageWith(30);
    ASSERT_EQ(stepUntil([&] { return state() == kStateResult; }, 5), 1);
    ResultState* r = result();
    const engine::Vec2 bonusAt = r->bonusLabel->getPosition();
    // The bonus to pay is settled on entry, before any block pops. The shown bonus still has to
    // count down from 2000, and 20 x 10 x 10 uses it up at the tenth pop.
    EXPECT_EQ(layer->progress().bonusLeft(), 0);
    ASSERT_GE(stepUntil([&] { return r->sweptAll; }), 1);
    // Ten of the 30 blocks have popped; the other 20 are still on the board at the moment the flag
    // is set.
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 20) << "swept when the shown bonus reached 0";
    ASSERT_GE(stepUntil([&] { return r->transferring; }), 1);
    EXPECT_FLOAT_EQ(r->transferDelay, 0.f) << "no fly-up without a bonus";
    EXPECT_EQ(r->bonusLabel->getPosition(), bonusAt) << "the bonus stays where it was shown";
    // Score 0 misses the target of 1000: the revive dialog, the labels hidden.
    ASSERT_GE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }), 1);
    EXPECT_EQ(state(), kStateResult);
    EXPECT_FALSE(r->bonusLabel->isVisible());
    EXPECT_EQ(r->getNeededStars(), 6);
    // Declining ends the game and the saved game is gone; the game-over screen stays until
    // the player picks Menu.
    r->testGameOver(nullptr);
    EXPECT_EQ(state(), kStateGameOver);
    EXPECT_TRUE(layer->flags().isPopupShown());
    EXPECT_FALSE(layer->gameSaver().savedGameExists());
    // 5 s, to show that the screen does not leave by itself.
    step(300);
    EXPECT_EQ(state(), kStateGameOver);
    chooseOnGameOver("menu");
    EXPECT_EQ(state(), kStateMenu);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(layer->getChildByTag(999), nullptr);
    const auto changes = stateChanges();
    ASSERT_GE(changes.size(), 5u);
    EXPECT_EQ(changes.back().second, kStateMenu);
}

TEST_F(StageFlowTest, ReviveReplaysTheSameStageFromItsStartingScore) {
    // A revive paid with stars costs 6 and is counted; one by video costs nothing and leaves the
    // count at 0.
    struct Case {
        bool byVideo;
        int starsSpent;
        int reviveCount;
    };
    for (const Case c : {Case{false, 6, 1}, Case{true, 0, 0}}) {
        // Both cases run on the same layer, so the game is reset and sent back to the menu before
        // each.
        layer->stageFlow().resetGame();
        layer->changeState(kStateMenu);
        playStageWith(30);
        ASSERT_GE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }), 1);
        ASSERT_EQ(layer->progress().stage(), 0);
        // With a score of 0 here, a revive that merely kept the score would pass the check below.
        layer->progress().setScore(700);  // as if the stage had scored before it failed
        const int stars = layer->props().luckyStars();
        if (c.byVideo) {
            HostBridge::setMessage(823);  // the host's "video watched"
        } else {
            result()->completeStarRevive();
        }
        // No frame is stepped after the revive, so the state must have changed within the call
        // itself.
        EXPECT_EQ(state(), kStateStage) << "video " << c.byVideo;
        EXPECT_EQ(layer->getChildByTag(LifeLayer::kTag), nullptr);
        EXPECT_FALSE(layer->flags().isPopupShown());
        EXPECT_EQ(layer->progress().stage(), 0) << "the same stage again";
        EXPECT_EQ(layer->progress().score(), 0) << "back to the score the stage began with";
        EXPECT_EQ(stars - layer->props().luckyStars(), c.starsSpent);
        EXPECT_EQ(result()->reviveCount, c.reviveCount);
        EXPECT_FALSE(layer->progress().isReviveUsed()) << "the intro clears the revive flag again";
        layer->flags().setResumed(true);
        ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }), 1);
        // Otherwise the star case's count of 1 would carry over into the video case, which expects
        // 0.
        result()->reviveCount = 0;
    }
}

TEST_F(StageFlowTest, TargetReachedBeforePlayShowsTheBadgeAtPlayEntryAndNotAgain) {
    layer->progress().setScore(5000);  // carried in: more than stage 1's target
    // Clears the plays counted so far, so that the sound counts below cover this stage only.
    engine::AudioEngine::getInstance()->resetStats();
    playStageWith(0);
    EXPECT_TRUE(layer->flags().isStageClearShown());
    int badges = 0;
    // The comparison adds 1 for each child that carries the tag and 0 for the others.
    for (engine::Node* child : layer->getChildren()) badges += child->getTag() == Hud::kStageClearTag;
    EXPECT_EQ(badges, 5) << "the badge and its four-copy tail";
    EXPECT_EQ(effectPlays("Sounds/button_start.mp3"), 1);
    ASSERT_GE(stepUntil([&] { return state() == kStateStage; }), 1);
    EXPECT_EQ(effectPlays("Sounds/button_start.mp3"), 1) << "the badge is not shown again during the result";
    EXPECT_EQ(layer->getChildByTag(Hud::kStageClearTag), nullptr) << "the result's end removes the badge";
}

TEST_F(StageFlowTest, ChangeToTheCurrentStateKeepsTheMenuAsItIs) {
    engine::Node* before = layer->getChildByTag(MenuState::kMainMenuTag);
    ASSERT_NE(before, nullptr);
    // An ignored change leaves no trace record, so the number of records must stay the same, just
    // as the menu node must be the same object.
    const size_t records = stateChanges().size();
    layer->changeState(kStateMenu);
    EXPECT_EQ(layer->getChildByTag(MenuState::kMainMenuTag), before);
    EXPECT_EQ(stateChanges().size(), records);
}

TEST_F(StageFlowTest, InterstitialTimerIsArmedOnlyAfterPlayHasBegun) {
    playStageWith(0);
    // A board with one move that nobody plays: play goes on.
    layer->boardView().createBlockAtRow(0, 0, BlockColorRed);
    layer->boardView().createBlockAtRow(0, 1, BlockColorRed);
    layer->flags().setBoardBusy(false);
    EXPECT_FALSE(layer->isScheduled("handleCP")) << "the play entry still reports the intro";
    // Arms the timer by hand, since the play entry did not.
    layer->stageFlow().BeginCP(true);
    EXPECT_TRUE(layer->isScheduled("handleCP"));
    const int before = host.count(ShowInterstitial);
    // The advert comes after 3600 frames, 60 s; the first wait allows one frame more, while the
    // second, counted on from there, needs exactly 3600.
    step(3601);
    EXPECT_EQ(host.count(ShowInterstitial), before + 1);
    step(3600);
    EXPECT_EQ(host.count(ShowInterstitial), before + 2) << "each advert re-arms the timer";
    layer->stageFlow().BeginCP(false);
    EXPECT_FALSE(layer->isScheduled("handleCP"));
}

TEST_F(StageFlowTest, IntroOfStageSevenAsksForAnInterstitialUnlessRevived) {
    struct Case {
        bool revived;
        int expected;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        // Entering the intro raises the index by one, so 5 becomes 6, which is the seventh stage
        // counted from 1.
        layer->progress().setStage(5);  // the next intro is the 0-based stage 6
        layer->flags().setResumed(false);
        layer->changeState(kStateStage);
        layer->progress().setReviveJustDone(c.revived);
        // Taken after the state change, so only adverts asked for from here on are counted.
        const int before = host.count(ShowInterstitial);
        layer->flags().setResumed(true);
        ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }), 1);
        EXPECT_EQ(host.count(ShowInterstitial) - before, c.expected) << "revived " << c.revived;
        // The flag serves one intro only: in the revived case it was set above and must be cleared
        // by now, or the next intro would skip its advert too.
        EXPECT_FALSE(layer->progress().isReviveJustDone());
        layer->changeState(kStateMenu);
    }
}

}  // namespace

namespace {
// The intro's texts still on the screen (any part of them between the left and right edges);
// the top bar's stage and target labels are not the intro's.
int introTextsOnScreen(MainLayer* layer) {
    int n = 0;
    for (engine::Node* child : layer->getChildren()) {
        auto* label = dynamic_cast<MovingLabel*>(child);
        // Children of other types give null from the cast and are passed over.
        if (!label || !label->isVisible() || label == layer->hud().stageLabel() || label == layer->hud().targetLabel()) continue;
        // The position is taken as the label's centre, so half the scaled width reaches to either
        // edge.
        const float half = label->getContentSize().width * label->getScaleX() / 2;
        // 640 is the right edge. With a half width of 100, a label at x = -100 just touches the
        // left edge and is not counted, while one at -99 is.
        if (label->getPositionX() + half > 0 && label->getPositionX() - half < 640) ++n;
    }
    return n;
}
}  // namespace

TEST_F(StageFlowTest, TheIntroTextsLeaveBeforeTheBoardRainsInBelowTheTopBar) {
    step(40);
    tapNode(menu()->startItem);
    ASSERT_GE(stepUntil([&] { return state() == kStateStage; }), 1);
    // Carried in above the target: the stage-clear stamp shows as play begins.
    layer->progress().setScore(5000);
    // 100 of the intro's 240 frames, so the title is looked for while the intro is still running.
    step(100);
    EXPECT_GE(introTextsOnScreen(layer), 1) << "the stage title flies in";
    ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }), 1);
    EXPECT_EQ(introTextsOnScreen(layer), 0) << "the intro texts are gone when play starts";
    EXPECT_NE(layer->getChildByTag(Hud::kStageClearTag), nullptr) << "the stamp is shown";
    // While the board rains in, no block is drawn above the board's top edge.
    int framesChecked = 0, shownAbove = 0;
    // The limit of 240 frames ends the loop if the board never settles. The check comes before the
    // step, so the very first frame of play is covered as well.
    for (; framesChecked < 240 && layer->flags().isBoardBusy(); ++framesChecked) {
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                Block* block = layer->boardView().blockAt(row, col);
                // Empty cells are null. A block may be above the edge as long as it is hidden, so
                // only visible ones count.
                if (block && block->isVisible() && block->getPositionY() > BoardView::boardTopEdge()) ++shownAbove;
            }
        step();
    }
    // If the board were not busy at all, the loop would check nothing and the next line would pass
    // without proof.
    EXPECT_GT(framesChecked, 10);
    EXPECT_EQ(shownAbove, 0);
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 100);
}
