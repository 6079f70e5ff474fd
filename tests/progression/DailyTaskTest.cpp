// The daily task panel: which rows it lists, the claim button's rules, the rewards it pays
// and the records it leaves.
#include "ProgressionFixture.h"
#include "game/bridge/HostBridge.h"
#include "game/progression/ActiveLayer.h"

namespace {

class DailyTasks : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        skipDailyDialog();
        now = engine::Clock::nowSeconds();
    }
    TaskRow row(int id, int type, int complete, int times, int props = 0, int award = 5, int level = 10) const {
        TaskRow r;
        r.ID = id;
        r.TYPE = type;
        r.LEVEL = level;
        r.AWARD = award;
        r.PROPS = props;
        r.BEGIN = now - 3600;
        r.END = now + 3600;
        r.COMPLETE = complete;
        r.TIMES = times;
        return r;
    }
    ActiveLayer* panel() const { return dynamic_cast<ActiveLayer*>(layer->getChildByTag(ActiveLayer::kTag)); }
    ActiveLayer* open() {
        layer->progression().superWithActive();
        ActiveLayer* p = panel();
        EXPECT_NE(p, nullptr);
        EXPECT_TRUE(layer->flags().isPopupShown());
        EXPECT_TRUE(ActiveLayer::isShowActiveLayer());
        return p;
    }
    void close() {
        press(panel()->getCloseButton());
        EXPECT_EQ(panel(), nullptr);
        EXPECT_FALSE(layer->flags().isPopupShown());
        EXPECT_FALSE(ActiveLayer::isShowActiveLayer());
        EXPECT_STREQ(HostBridge::eventString(), "关闭今日任务按钮");
    }
    ActiveItem* item(ActiveLayer* p, int type) const {
        for (ActiveItem* i : p->getItems())
            if (i->row().TYPE == type) return i;
        return nullptr;
    }
    long long now = 0;
};

}  // namespace

TEST_F(DailyTasks, PanelListsActiveRowsOfTheFourKindsNewestKindFirst) {
    TaskRow expired = row(5, 1, 1, 1);
    expired.END = now - 1;
    TaskRow future = row(6, 0, 1, 1);
    future.BEGIN = now + 10;
    Lottery::getInstance()->replaceRows({row(1, 0, 0, 1), row(2, 2, 0, 1), row(3, 3, 0, 2), expired, future,
                                              row(7, 4, 1, 1)});
    EXPECT_FALSE(layer->progression().activeTaskHasReward());
    ActiveLayer* p = open();
    ASSERT_EQ(p->getItems().size(), 3u);
    EXPECT_EQ(p->getItems()[0]->row().TYPE, 3);
    EXPECT_EQ(p->getItems()[1]->row().TYPE, 2);
    EXPECT_EQ(p->getItems()[2]->row().TYPE, 0);
    EXPECT_EQ(item(p, 3)->timesText(), "2 次") << "score tasks show their claims left";
    EXPECT_EQ(item(p, 0)->timesText(), "") << "level tasks show no count";
    EXPECT_FALSE(item(p, 2)->getButton()->isEnabled()) << "not ready";
    close();
}

TEST_F(DailyTasks, LoginTaskReadiedByTheMenuIsClaimedOnceForGood) {
    Lottery::getInstance()->replaceRows({row(1, 2, 0, 1, 1, 2)});
    layer->progression().setActiveTaskReady(2);
    EXPECT_TRUE(layer->progression().activeTaskHasReward());
    ActiveLayer* p = open();
    ActiveItem* login = item(p, 2);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->getButton()->isEnabled());
    const int hammers = layer->propController().shop().getPropNum(PROP_HAMMER);
    press(login->getButton());
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), hammers + 2) << "PROPS 1 pays hammers";
    EXPECT_STREQ(HostBridge::eventString(), "玩家携带_" "4" "个锤子道具") << "the grant's own event follows the claim";
    EXPECT_TRUE(login->isClaimedShown());
    EXPECT_FALSE(login->getButton()->isEnabled());
    press(login->getButton());
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), hammers + 2);
    EXPECT_EQ(ActiveLayer::getLt(2).COMPLETE, 2);
    EXPECT_EQ(ActiveLayer::getLt(2).TIMES, 0);
    EXPECT_FALSE(layer->progression().activeTaskHasReward());
    close();
    // The menu readies the login task again in a later run: it stays claimed for its period.
    layer->progression().setActiveTaskReady(2);
    EXPECT_EQ(ActiveLayer::getLt(2).COMPLETE, 2) << "a claimed task stays claimed";
    EXPECT_FALSE(layer->progression().activeTaskHasReward());
    p = open();
    EXPECT_TRUE(item(p, 2)->isClaimedShown());
    press(item(p, 2)->getButton());
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), hammers + 2) << "no claims left";
    close();

    // The claim is kept in the event database across runs.
    restartProcess();
    EXPECT_EQ(ActiveLayer::getLt(2).COMPLETE, 2);
    EXPECT_EQ(ActiveLayer::getLt(2).TIMES, 0);
    ActiveLayer::setCanByType(2);
    EXPECT_EQ(ActiveLayer::getLt(2).COMPLETE, 2);
}

TEST_F(DailyTasks, ScoreTaskWithThreeClaimsPaysThreeTimesEachAfterBeingDoneAgain) {
    Lottery::getInstance()->replaceRows({row(1, 3, 1, 3, 7, 4)});
    const int stars = layer->props().luckyStars();
    for (int claim = 1; claim <= 3; ++claim) {
        SCOPED_TRACE(claim);
        ActiveLayer* p = open();
        ActiveItem* score = item(p, 3);
        ASSERT_NE(score, nullptr);
        press(score->getButton());
        EXPECT_EQ(layer->props().luckyStars(), stars + 4 * claim) << "PROPS 7 pays lucky stars";
        EXPECT_EQ(ActiveLayer::getLt(3).TIMES, 3 - claim);
        EXPECT_EQ(score->isClaimedShown(), claim == 3);
        EXPECT_EQ(score->timesText(), claim < 3 ? stringFormat("%d 次", 3 - claim) : std::string());
        press(score->getButton());  // not ready again yet
        EXPECT_EQ(layer->props().luckyStars(), stars + 4 * claim);
        close();
        ActiveLayer::setCanByType(3);
    }
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("union_once_get", false));
    EXPECT_EQ(ActiveLayer::getLt(3).COMPLETE, 2) << "all claims taken: claimed for the period";
    ActiveLayer::setGotByType(3);  // nothing left to record
    EXPECT_EQ(ActiveLayer::getLt(3).TIMES, 0);
}
