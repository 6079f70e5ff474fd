// The daily tasks under a clock moved back and forward between runs: a claimed task stays
// claimed and pays nothing more, a task is only readied inside its period, and the claims
// left are never given back by a date.
#include "ProgressionFixture.h"
#include "game/progression/ActiveLayer.h"

namespace {

class DailyTaskClock : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        skipDailyDialog();
        today = engine::Clock::nowSeconds();
    }
    // A task row over the period [begin, end), as a download stores it.
    static TaskRow task(int type, int times, long long begin, long long end) {
        TaskRow r;
        r.TYPE = type;
        r.LEVEL = 3000;
        r.AWARD = 2;
        r.PROPS = 1;  // hammers
        r.BEGIN = begin;
        r.END = end;
        r.COMPLETE = 0;
        r.TIMES = times;
        return r;
    }
    int hammers() { return layer->propController().shop().getPropNum(PROP_HAMMER); }
    // A new run at `t`, the menu readying the login task as it does once per run, and every
    // task that is ready claimed through the panel; returns the hammers that paid.
    int runAndClaimAll(long long t) {
        setNow(t);
        restartProcess();
        layer->progression().setActiveTaskReady(2);
        const int before = hammers();
        layer->progression().superWithActive();
        auto* panel = dynamic_cast<ActiveLayer*>(layer->getChildByTag(ActiveLayer::kTag));
        if (!panel) return 0;
        for (ActiveItem* item : panel->getItems())
            if (item->getButton()->isEnabled()) press(item->getButton());
        press(panel->getCloseButton());
        return hammers() - before;
    }
    long long today = 0;
};

}  // namespace

TEST_F(DailyTaskClock, AClockMovedBackAndForwardPaysNoTaskTwice) {
    const long long day = 86400;
    // A login task for a week from yesterday, and a score task with two claims.
    Lottery::getInstance()->replaceRows({task(Lottery::TASK_LOGIN, 1, today - day, today + 6 * day),
                                         task(Lottery::TASK_SCORE, 2, today - day, today + 6 * day)});
    EXPECT_EQ(runAndClaimAll(today), 2) << "the login task pays once";
    // The score task done once and claimed.
    ActiveLayer::setCanByType(Lottery::TASK_SCORE);
    EXPECT_EQ(runAndClaimAll(today), 2);
    ASSERT_EQ(ActiveLayer::getLt(Lottery::TASK_SCORE).TIMES, 1);

    struct Step {
        const char* name;
        long long at;
    };
    const Step steps[] = {
        {"a day back", today - day + 60},
        {"forward again", today},
        {"two days on", today + 2 * day},
        {"back before the period", today - 2 * day},
        {"forward again", today + 2 * day},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(runAndClaimAll(s.at), 0) << s.name;
        if (s.at > today - day) {
            EXPECT_EQ(ActiveLayer::getLt(Lottery::TASK_LOGIN).COMPLETE, 2) << s.name << ": stays claimed";
            EXPECT_EQ(ActiveLayer::getLt(Lottery::TASK_SCORE).TIMES, 1) << s.name << ": no claim given back";
        } else {
            EXPECT_TRUE(ActiveLayer::activeRows().empty()) << s.name << ": nothing is on offer before the period";
            // Done while the clock is before the period: nothing is readied.
            ActiveLayer::setCanByType(Lottery::TASK_SCORE);
        }
    }
    EXPECT_NE(ActiveLayer::getLt(Lottery::TASK_SCORE).COMPLETE, 1) << "readied outside its period";
    // The one claim left is still there, once the task is done again inside its period.
    ActiveLayer::setCanByType(Lottery::TASK_SCORE);
    EXPECT_EQ(runAndClaimAll(today + 2 * day), 2);
    EXPECT_EQ(ActiveLayer::getLt(Lottery::TASK_SCORE).COMPLETE, 2);
    EXPECT_EQ(runAndClaimAll(today), 0);
}
