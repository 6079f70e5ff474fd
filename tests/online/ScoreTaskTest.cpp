// The daily tasks' score task is made ready by play: a classic game whose score reaches the
// task's points readies it for the task panel after the stage result; a task asking for more,
// one already ready or claimed, a bonus stage's own score and the timed mode leave it as it is.
#include "engine/base/Clock.h"
#include "flow/FlowFixture.h"
#include "game/bonus/BonusRound.h"
#include "game/online/Lottery.h"

namespace {

class ScoreTask : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_GE(stepUntil([&] { return menu() && !menu()->coolDown && !layer->flags().isPopupShown(); }), 0);
    }
    static lotteryItem task(int id, int points, int complete, int times) {
        const long long now = static_cast<long long>(engine::Clock::nowSeconds());
        lotteryItem r;
        r.ID = id;
        r.TYPE = Lottery::TASK_SCORE;
        r.LEVEL = points;
        r.AWARD = 3;
        r.PROPS = 1;
        r.BEGIN = now - 3600;
        r.END = now + 3600;
        r.COMPLETE = complete;
        r.TIMES = times;
        return r;
    }
    int completeOf(int points) {
        for (const lotteryItem& row : Lottery::getInstance()->getActiveData(Lottery::TASK_SCORE, true))
            if (row.LEVEL == points) return row.COMPLETE;
        return -1;
    }
    // Plays a stage to its result from the score `score`; the board is left empty, so the
    // result adds the whole clearing bonus (2000) before the stage is judged.
    void finishStageAt(int score, bool bonus) {
        playStageWith(0);
        layer->bonus().setKind(bonus ? 1 : 0);
        layer->progress().setScore(score);
        layer->progress().setDisplayScore(score);
        stepUntil([&] { return state() == kStateStage || state() == kStateGameOver || layer->getChildByTag(LifeLayer::kTag); }, 900);
    }
};

}  // namespace

TEST_F(ScoreTask, AClassicGameReachingTheScoreReadiesTheTask) {
    const struct {
        const char* name;
        int score;
        bool bonus;
        int before;  // COMPLETE stored before the stage
        int times;
        int after;
    } cases[] = {
        {"reached with the bonus", 3000, false, 0, 3, 1},
        {"short of it", 2900, false, 0, 3, 0},
        {"claimed for good", 8000, false, 2, 0, 2},
        {"already ready", 8000, false, 1, 2, 1},
        {"a bonus stage's score", 8000, true, 0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Lottery::getInstance()->replaceRows({task(1, 5000, c.before, c.times), task(2, 1000000, 0, 1)}));
        ASSERT_NO_FATAL_FAILURE(finishStageAt(c.score, c.bonus));
        EXPECT_EQ(completeOf(5000), c.after);
        EXPECT_EQ(completeOf(1000000), 0) << "a task asking for more stays in progress";
        layer->changeState(kStateMenu);
        ASSERT_GE(stepUntil([&] { return state() == kStateMenu && !menu()->coolDown; }), 0);
        for (engine::Node* child : layer->getChildren())
            if (dynamic_cast<LifeLayer*>(child)) child->removeFromParentAndCleanup(true);
        layer->flags().setPopupShown(false);
    }
}

TEST_F(ScoreTask, TheTimedModeDoesNotReadyIt) {
    ASSERT_TRUE(Lottery::getInstance()->replaceRows({task(1, 100, 0, 3)}));
    layer->activity().setActive(true);
    finishStageAt(5000, false);
    EXPECT_EQ(state(), kStateResult) << "the timed mode's result waits for its panel";
    EXPECT_EQ(completeOf(100), 0);
}
