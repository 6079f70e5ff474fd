// The daily task panel: which rows it lists, the claim button's rules, the rewards it pays
// and the records it leaves.
#include "ProgressionFixture.h"
#include "game/bridge/HostBridge.h"
#include "game/progression/ActiveLayer.h"

namespace {

// Each test puts its own rows into the Lottery singleton, plays through the panel, then reads the
// record back with ActiveLayer::getLt(). open() and close() also check that the popup flag and the
// panel's own shown flag go up and down together, so a test that uses both covers that pairing.
class DailyTasks : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        skipDailyDialog();
        // Taken from the engine's clock, once per test, so that the periods built by row()
        // surround that moment.
        now = engine::Clock::nowSeconds();
    }
    // The period runs an hour either side of now, so a row is active unless the test changes BEGIN
    // or END. COMPLETE is 0 while the task is not done, 1 when it is ready to claim and 2 once
    // claimed. TIMES is the number of claims left, and PROPS selects what AWARD is paid in, for
    // example 1 for hammers and 7 for lucky stars.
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
    // Needs an open panel, since panel() is used unchecked. The host event compared at the end is
    // the one for closing the task panel, so it must be the last one sent.
    void close() {
        press(panel()->getCloseButton());
        EXPECT_EQ(panel(), nullptr);
        EXPECT_FALSE(layer->flags().isPopupShown());
        EXPECT_FALSE(ActiveLayer::isShowActiveLayer());
        EXPECT_STREQ(HostBridge::eventString(), "关闭今日任务按钮");
    }
    // Returns the first listed row of the type, so it suits tests with one row per type. It is
    // null when the panel does not list that type.
    ActiveItem* item(ActiveLayer* p, int type) const {
        for (ActiveItem* i : p->getItems())
            if (i->row().TYPE == type) return i;
        return nullptr;
    }
    long long now = 0;
};

}  // namespace

TEST_F(DailyTasks, PanelListsActiveRowsOfTheFourKindsNewestKindFirst) {
    // Ready to claim, but its period ended a second ago. The future row is ready too and begins in
    // ten seconds, so only the dates can keep these two off the panel.
    TaskRow expired = row(5, 1, 1, 1);
    expired.END = now - 1;
    TaskRow future = row(6, 0, 1, 1);
    future.BEGIN = now + 10;
    Lottery::getInstance()->replaceRows({row(1, 0, 0, 1), row(2, 2, 0, 1), row(3, 3, 0, 2), expired, future,
                                              row(7, 4, 1, 1)});
    // The expired, future and type 4 rows all have COMPLETE 1, yet none counts as a reward: the
    // check has to apply the same period and type limits as the list. Of the six rows, types 3, 2
    // and 0 remain.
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
    // A login row that is not ready, with one claim paying two hammers.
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
    // The number is the stock after the grant: 4 with an award of 2, so the test also relies on
    // starting with two hammers.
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
    // Readies the task directly through the panel's class this time, after the restart, and the
    // stored claim must hold there as well.
    ActiveLayer::setCanByType(2);
    EXPECT_EQ(ActiveLayer::getLt(2).COMPLETE, 2);
}

TEST_F(DailyTasks, ScoreTaskWithThreeClaimsPaysThreeTimesEachAfterBeingDoneAgain) {
    // Starts ready, with three claims of four lucky stars each. The first claim leaves TIMES at 2
    // and the third leaves it at 0, when the row shows as claimed and its count text becomes
    // empty.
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
        // Does the task again so that the next pass finds it ready. After the third claim TIMES is
        // 0 and this call must change nothing, which the COMPLETE check after the loop confirms.
        ActiveLayer::setCanByType(3);
    }
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("union_once_get", false));
    EXPECT_EQ(ActiveLayer::getLt(3).COMPLETE, 2) << "all claims taken: claimed for the period";
    // An extra claim must not take TIMES below zero.
    ActiveLayer::setGotByType(3);  // nothing left to record
    EXPECT_EQ(ActiveLayer::getLt(3).TIMES, 0);
}

namespace {

// Transforms two opposite corners and puts them in order with min and abs, so a node flipped by a
// negative scale still gives a positive size. The box is exact only for nodes that are not rotated
// or skewed.
engine::Rect worldBoxOf(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    const engine::AffineTransform t = node->getNodeToWorldTransform();
    const engine::Vec2 a = t.apply({0, 0}), b = t.apply({s.width, s.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Allows one unit of overhang on each side, so rounding in the transforms does not fail a row that
// sits flush with an edge.
bool within(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - 1 && inner.getMaxX() <= outer.getMaxX() + 1 &&
           inner.getMinY() >= outer.getMinY() - 1 && inner.getMaxY() <= outer.getMaxY() + 1;
}

}  // namespace

// The sample event server's tasks: two level rows, two stage rows, the login row and a score
// row. Every row stands on the panel, its task reads as one sentence in one font on its
// plate, and the last row's claim is reached and paid by a tap like the first one's.
TEST_F(DailyTasks, EveryRowOfALongListStaysOnThePanelAndIsClaimedByATap) {
    for (int rowsShown : {6, 4}) {
        SCOPED_TRACE(rowsShown);
        // Listed by falling type, the order the panel uses, so rows.back() matches the panel's
        // last item. Cutting the list to four leaves the first level row at the bottom instead of
        // the second.
        std::vector<TaskRow> rows = {row(1, 3, 1, 3, 0, 5, 123456), row(2, 2, 0, 1), row(3, 1, 0, 2, 2, 2, 3),
                                     row(4, 0, 0, 1, 1, 1, 2),      row(5, 1, 1, 1, 2, 2, 1), row(6, 0, 1, 1, 1, 3, 5)};
        rows.resize(static_cast<size_t>(rowsShown));
        // The sixth row is ready already, but the fourth starts with COMPLETE 0 and its button
        // would be disabled in the four-row pass.
        rows.back().COMPLETE = 1;  // the lowest row is ready to claim
        Lottery::getInstance()->replaceRows(rows);
        ActiveLayer* p = open();
        ASSERT_NE(p, nullptr);
        step(30);
        ASSERT_EQ(p->getItems().size(), rows.size());
        // The panel: the largest nine-slice of the layer.
        engine::Node* panelBg = nullptr;
        for (engine::Node* child : p->getChildren())
            if (dynamic_cast<engine::Scale9Sprite*>(child) != nullptr &&
                (panelBg == nullptr || child->getContentSize().height * child->getContentSize().width >
                                           panelBg->getContentSize().height * panelBg->getContentSize().width))
                panelBg = child;
        ASSERT_NE(panelBg, nullptr);
        const engine::Rect panelBox = worldBoxOf(panelBg);
        EXPECT_TRUE(within(panelBox, {0, 0, 640, 960})) << "the panel is on the screen";
        for (ActiveItem* i : p->getItems()) {
            // Relies on the order in which ActiveItem adds its children: the background first and
            // the sentence's plate second, read below as index 1. Adding a child before them would
            // make these checks measure the wrong node.
            const engine::Rect rowBox = worldBoxOf(i->getChildren().front());  // the row's background
            EXPECT_TRUE(within(rowBox, panelBox)) << "row of type " << i->row().TYPE << " at y " << rowBox.getMinY()
                                                 << " below the panel's edge " << panelBox.getMinY();
        }
        for (ActiveItem* i : p->getItems()) {
            int sentences = 0, counters = 0;
            for (engine::Node* child : i->getChildren()) {
                if (dynamic_cast<engine::LabelAtlas*>(child) != nullptr) ++counters;
                if (child->getName() == "goal") ++sentences;
            }
            EXPECT_EQ(counters, 0) << "no number in a counter font inside the sentence";
            EXPECT_EQ(sentences, 1) << "the task in one label";
            auto* goal = dynamic_cast<engine::LabelBMFont*>(i->getChildByName("goal"));
            if (goal == nullptr) continue;
            const engine::Rect plate = worldBoxOf(i->getChildren()[1]);
            EXPECT_TRUE(within(worldBoxOf(goal), plate)) << "\"" << goal->getString() << "\" stays on its plate";
        }
        ActiveItem* last = p->getItems().back();
        const int starsBefore = layer->props().luckyStars();
        const int hammersBefore = layer->propController().shop().getPropNum(PROP_HAMMER);
        const int shufflesBefore = layer->propController().shop().getPropNum(PROP_SHUFFLE);
        press(last->getButton());
        EXPECT_EQ(last->row().TIMES, rows.back().TIMES - 1) << "the lowest row's claim was taken by a tap";
        // Compares the sum of stars, hammers and shuffles, so the check holds whichever of the
        // three the last row pays. Here both passes end on a PROPS 1 row, adding three hammers
        // with six rows and one with four.
        EXPECT_GT(layer->props().luckyStars() + layer->propController().shop().getPropNum(PROP_HAMMER) +
                      layer->propController().shop().getPropNum(PROP_SHUFFLE),
                  starsBefore + hammersBefore + shufflesBefore);
        close();
    }
}
