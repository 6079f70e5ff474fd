// The activity mode from the player's side: the way in through the intro panel and out
// again, the clock and its pauses, the seconds of big groups, the levels and the warning
// frame of the last seconds.
#include "ActivityFixture.h"
#include "game/ui/AlertView.h"

namespace {

using ActivityPlayTest = ActivityFixture;

// The panel's back button and the back key (Escape) leave it the same way.
class IntroPanelBack : public ActivityFixture, public ::testing::WithParamInterface<bool> {};

// The parameter chooses the way out: true sends the back key, false presses the panel's own
// button. Both must remove the panel, the popup flag and the dimming node with tag 100; a leftover
// of any of these would show in the checks below.
TEST_P(IntroPanelBack, ReturnsToTheMenuUndimmed) {
    const bool byKey = GetParam();
    openIntro();
    EXPECT_TRUE(layer->flags().isPopupShown());
    EXPECT_NE(layer->getChildByTag(100), nullptr) << "the screen is dimmed behind the panel";
    if (byKey)
        key(engine::KeyCode::Back);
    else
        press(intro()->backButton());
    step(1);
    EXPECT_EQ(intro(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(layer->getChildByTag(100), nullptr);
    EXPECT_EQ(state(), kStateMenu);
    EXPECT_FALSE(layer->activity().isActive());
    // The menu still works: the activity button opens the panel again.
    press(menu()->actModeItem);
    // Pressed without openIntro's 40 frames of waiting, since the menu has already popped in.
    EXPECT_NE(intro(), nullptr);
}

// The names returned here become the test suffixes, so a failure reads as BackButton or BackKey
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(ButtonAndKey, IntroPanelBack, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "BackKey" : "BackButton"; });

TEST_F(ActivityPlayTest, AHostThatAsksToWaitOpensThePanelWhenTheTimeArrives) {
    HostBridge::setWaitingNeeded(true);  // host code 384
    // The menu button needs its pop-in time before it can be pressed, as in openIntro, which
    // cannot be used here because it expects the panel at once.
    step(40);
    // The host may have been asked for the time before, so the count is taken first and just the
    // difference of one is checked.
    const int asked = host.count(NetTime);
    press(menu()->actModeItem);
    EXPECT_EQ(intro(), nullptr);
    EXPECT_NE(layer->getChildByTag(ActivitySession::kWaitingTag), nullptr) << "the waiting indicator";
    EXPECT_TRUE(layer->flags().isPopupShown());
    EXPECT_EQ(host.count(NetTime), asked + 1) << "the time is asked for";
    // A second without an answer must leave the indicator in place.
    step(60);
    EXPECT_EQ(intro(), nullptr);
    // The host pushes the time (as its sendTime entry does).
    HostBridge::setNetDate(1798000000);
    // The date and its flag are set before the callback runs, so that the intro finds the time
    // known when it is told to go on.
    HostBridge::setHasNetDate(true);
    layer->activityMode().intro().getNetTimeCallBack();
    EXPECT_NE(intro(), nullptr);
    EXPECT_EQ(layer->getChildByTag(ActivitySession::kWaitingTag), nullptr);
    // The panel scales in first; press aims at the button's position on screen, which is settled
    // after that.
    step(20);
    press(intro()->backButton());
    step(1);
    EXPECT_FALSE(layer->flags().isPopupShown());

    // A time that never comes: the panel opens after six seconds anyway.
    HostBridge::setHasNetDate(false);
    press(menu()->actModeItem);
    ASSERT_NE(layer->getChildByTag(ActivitySession::kWaitingTag), nullptr);
    // Six seconds are about 360 frames. More than 300 rules out a panel that opens too early, and
    // also a timeout of stepUntil, which does not give a positive count.
    EXPECT_EQ(stepUntil([&] { return intro() != nullptr; }, 400) > 300, true);
    EXPECT_EQ(layer->getChildByTag(ActivitySession::kWaitingTag), nullptr);
}

// Entering the mode swaps parts of the HUD and the prop bar, and leaving must undo it. The stage
// and best score labels give way to the clock label, and the pencil button gives way to the
// add-time button.
TEST_F(ActivityPlayTest, StartEntersTheModeWithItsHudAndTimedPropLayout) {
    enterPlay();
    EXPECT_TRUE(layer->activity().isActive());
    EXPECT_EQ(tracked("点击流星试炼"), 1);
    EXPECT_FALSE(layer->hud().stageLabel()->isVisible());
    EXPECT_FALSE(layer->hud().hiScoreLabel()->isVisible());
    EXPECT_TRUE(layer->hud().actModeLabel()->isVisible());
    EXPECT_EQ(layer->hud().actModeLabel()->getString(), formatKey("MainLayerStr38_act", timeLeft()));
    const PropBar& bar = layer->propController().bar();
    EXPECT_TRUE(bar.button(PROP_ADDTIME)->isVisible());
    EXPECT_FALSE(bar.button(PROP_PENCIL)->isVisible());
    // The expected height is worked out from the board: row 10 lies one above the top row 9, and
    // 11 units scaled like the blocks are added. It therefore follows the block scale instead of
    // being a fixed number.
    const float y = BoardView::originBlockPositionAtRow(10, 0).y + 11.f * Block::s_scale.height;
    EXPECT_FLOAT_EQ(bar.button(PROP_ADDTIME)->getPositionX(), 458.f);
    EXPECT_FLOAT_EQ(bar.button(PROP_HAMMER)->getPositionY(), y);
    EXPECT_FLOAT_EQ(bar.button(PROP_SHUFFLE)->getPositionX(), 524.f);
    auto* rank = dynamic_cast<engine::LabelBMFont*>(layer->getChildByTag(ActivitySession::kRankLabelTag));
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getString(), "Rank.0");

    // Leaving for the menu puts the normal game's HUD and layout back.
    key(engine::KeyCode::Back);
    ASSERT_EQ(state(), kStateMenu);
    EXPECT_FALSE(layer->activity().isActive());
    EXPECT_TRUE(layer->hud().stageLabel()->isVisible());
    EXPECT_FALSE(layer->hud().actModeLabel()->isVisible());
    EXPECT_FALSE(bar.button(PROP_ADDTIME)->isVisible());
    EXPECT_TRUE(bar.button(PROP_PENCIL)->isVisible());
    EXPECT_FLOAT_EQ(bar.button(PROP_HAMMER)->getPositionY(), 832.f);
    EXPECT_EQ(layer->getChildByTag(ActivitySession::kRankLabelTag), nullptr);
    EXPECT_EQ(layer->activity().warningFrame(), nullptr);
}

TEST_F(ActivityPlayTest, ClockTicksOnceASecondAndBigGroupsEarnSeconds) {
    enterPlay();
    const int start = timeLeft();
    const size_t ticksBefore = records("acttime").size();
    // 300 frames make five ticks; the two extra frames absorb a tick that falls slightly late,
    // without reaching a sixth.
    step(5 * 60 + 2);
    EXPECT_EQ(records("acttime").size() - ticksBefore, 5u) << "one tick a second";
    EXPECT_EQ(timeLeft(), start - 5);
    EXPECT_EQ(records("acttime").back()["seconds"].asInt(), timeLeft());

    // Up to 5 blocks earn nothing. In the rows for 6, 8 and 11 blocks the gain is the size less 5,
    // in those for 14 and 20 it is the size less 4, so 11 gives 6 and 14 gives 10.
    struct Case {
        int blocks;
        int seconds;
    };
    for (const Case c : {Case{5, 0}, Case{6, 1}, Case{8, 3}, Case{11, 6}, Case{14, 10}, Case{20, 16}}) {
        layRedGroup(c.blocks);
        const int before = timeLeft();
        // The red group is laid from the bottom left, so cell (0, 0) belongs to it at any size.
        // The clock is compared right after the tap, before a waiting tick could take a second
        // off.
        tapCell(0, 0);
        EXPECT_EQ(timeLeft(), before + c.seconds) << c.blocks << " blocks";
        EXPECT_EQ(layer->hud().actModeLabel()->getString(), formatKey("MainLayerStr38_act", timeLeft()));
        // The board must be at rest before the next round lays its own, and before the refilled
        // cells are counted: 10 by 10 gives 100.
        ASSERT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }), 0);
        EXPECT_EQ(layer->boardView().numberOfBlocks(), 100) << "the board refills itself";
    }
}

TEST_F(ActivityPlayTest, LevelsClimbOneAtATimeAndBigGroupsScoreKTimes) {
    enterPlay();
    // Every threshold: one point short keeps the level, reaching it raises it by one, and a
    // score far past several thresholds still raises only one level per pop.
    for (int level = 0; level < 10; ++level) {
        // The level is stored anew each round, so every threshold is tested from its own level and
        // not from what the round before left.
        storeLevel(level);
        layer->progress().setScore(ActivityRank::getlvScore(level) - 1);
        layer->activityMode().rank().updatePoint();
        EXPECT_EQ(storedLevel(), level);
        // Five million points pass several thresholds at once, yet a single call may raise the
        // level by just one.
        layer->progress().setScore(ActivityRank::getlvScore(level) + 5000000);
        layer->activityMode().rank().updatePoint();
        EXPECT_EQ(storedLevel(), level + 1);
        auto* rank = dynamic_cast<engine::LabelBMFont*>(layer->getChildByTag(ActivitySession::kRankLabelTag));
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->getString(), stringFormat("Rank.%d", level + 1));
    }
    // The score is still far past the last threshold here, so nothing but the limit itself keeps
    // the level at 10.
    layer->activityMode().rank().updatePoint();
    EXPECT_EQ(storedLevel(), 10) << "level 10 is the last";

    // Level 3: a group of 14 scores 3 x 980, and its pops carry the score over 24000.
    storeLevel(3);
    layer->progress().setScore(23000);
    layer->progress().setDisplayScore(23000);
    // The loop above climbed many levels, so the records are counted from here.
    const size_t levelsBefore = records("actlevel").size();
    layRedGroup(14);
    tapCell(0, 0);
    ASSERT_FALSE(records("remove").empty());
    // A group scores 5 times its size squared: 14 blocks give 5 x 196 = 980, times the level of 3
    // is 2940. The score goes from 23000 to 25940, past 24000, and the level becomes 4. The factor
    // in the record is still 3, the level at the time of the tap.
    EXPECT_EQ(records("remove").back()["points"].asInt(), 3 * 980);
    EXPECT_EQ(records("remove").back()["K"].asInt(), 3);
    ASSERT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }), 0);
    EXPECT_EQ(layer->progress().score(), 23000 + 3 * 980);
    EXPECT_EQ(storedLevel(), 4);
    ASSERT_EQ(records("actlevel").size(), levelsBefore + 1);
    EXPECT_EQ(records("actlevel").back()["level"].asInt(), 4);
    // 13 blocks are not multiplied.
    layRedGroup(13);
    tapCell(0, 0);
    // 5 x 169 = 845, without the factor of 4 that the new level would give.
    EXPECT_EQ(records("remove").back()["points"].asInt(), 845);
}

TEST_F(ActivityPlayTest, WarningFrameBlinksAndSoundsInTheLastFiveSeconds) {
    enterPlay();
    engine::Node* frame = layer->activity().warningFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    // Starting at 7 makes the first tick land on 6, the last second in which the frame must stay
    // hidden.
    layer->activity().setTimeLeft(7);
    ASSERT_GE(stepUntil([&] { return timeLeft() == 6; }, 120), 0);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FLOAT_EQ(layer->hud().actModeLabel()->getScaleX(), 1.5f);
    auto* audio = engine::AudioEngine::getInstance();
    // Cleared between the ticks, so that the last effect found below was played by the tick to 5
    // and not by something earlier.
    audio->resetStats();
    ASSERT_GE(stepUntil([&] { return timeLeft() == 5; }, 120), 0);
    EXPECT_TRUE(frame->isVisible());
    // Exactly one action runs on the frame; a blink started again on top of the first would make
    // it two.
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(frame), 1u);
    EXPECT_NE(audio->getStats().lastEffect.find("xxss_timeover"), std::string::npos) << audio->getStats().lastEffect;
    // Extra time bought at 3 seconds: the display shows 8 at once and the frame goes away.
    ASSERT_GE(stepUntil([&] { return timeLeft() == 3; }, 200), 0);
    layer->props().setLuckyStars(30);
    press(layer->propController().bar().button(PROP_ADDTIME));
    auto* question = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag));
    ASSERT_NE(question, nullptr) << "none in stock: the stars are spent after a yes";
    // The first button is the yes: 10 of the 30 stars are spent and 5 seconds are added to the 3
    // left. Since 8 is above the warning range, the frame has to hide without waiting for the next
    // tick.
    question->button1Callback(nullptr);
    EXPECT_EQ(timeLeft(), 8);
    EXPECT_EQ(layer->hud().actModeLabel()->getString(), formatKey("MainLayerStr38_act", 8));
    EXPECT_EQ(layer->props().luckyStars(), 20);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(layer->hud().actModeLabel()->isVisible());
}

TEST_F(ActivityPlayTest, OptionsPanelAndBackgroundStopTheClock) {
    enterPlay();
    key(engine::KeyCode::Menu);
    ASSERT_TRUE(layer->dialogs().isOptionsOpen());
    const int paused = timeLeft();
    // Five seconds of frames, which would cost five ticks if the clock were running.
    step(300);
    EXPECT_EQ(timeLeft(), paused) << "the clock waits while the options panel is open";
    // Going to the background and back does not restart it behind the panel.
    AppDelegate::getInstance()->applicationDidEnterBackground();
    AppDelegate::getInstance()->applicationWillEnterForeground();
    step(120);
    EXPECT_EQ(timeLeft(), paused);
    engine::MenuItem* close = findTag(layer->dialogs().optionPanel(), 5);
    ASSERT_NE(close, nullptr);
    layer->dialogHost().optionPanel().onOptionButtonClicked(close);
    // One second and two spare frames: exactly one second is lost once the panel is closed, and
    // the time spent paused is not caught up.
    step(62);
    EXPECT_EQ(timeLeft(), paused - 1);

    // The background alone pauses it as well.
    AppDelegate::getInstance()->applicationDidEnterBackground();
    // Running or not is asked directly here, with no frames stepped in between.
    EXPECT_FALSE(layer->activity().isClockRunning());
    AppDelegate::getInstance()->applicationWillEnterForeground();
    EXPECT_TRUE(layer->activity().isClockRunning());
}

TEST_F(ActivityPlayTest, BigGroupsPastSixThousandEarnSpecialBlocksWhereTheyWereTapped) {
    enterPlay();
    struct Case {
        int score;
        int blocks;
        int special;  // 0 none
    };
    // The score held before the pop decides: at 5999 the group of 8 earns nothing, although its
    // own points carry the score past 6000. From 6000 on, 8 blocks give a boom block, 5 an rgb
    // block and 4 are too few.
    for (const Case c : {Case{5999, 8, 0}, Case{6000, 8, BlockColorBoom}, Case{6000, 5, BlockColorRgb},
                         Case{6000, 4, 0}}) {
        SCOPED_TRACE(testing::Message() << c.score << " points, " << c.blocks << " blocks");
        layer->progress().setScore(c.score);
        layRedGroup(c.blocks);
        tapCell(0, 0);
        // The colour earned is read right after the tap, before the blocks have fallen; the block
        // itself is looked for once the board is at rest.
        EXPECT_EQ(layer->boardView().specialColor(), c.special);
        ASSERT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }), 0);
        int specials = 0;
        // Cells can be empty, hence the null check. Counting over the whole board also catches a
        // second special block or one in the wrong place.
        for (Block* b : layer->boardView().blocks()) specials += b && (b->color == BlockColorBoom || b->color == BlockColorRgb);
        EXPECT_EQ(specials, c.special ? 1 : 0);
        if (c.special) {
            ASSERT_NE(layer->boardView().blockAt(0, 0), nullptr);
            EXPECT_EQ(layer->boardView().blockAt(0, 0)->color, c.special) << "placed in the tapped cell, at the bottom";
        }
    }
}

}  // namespace
