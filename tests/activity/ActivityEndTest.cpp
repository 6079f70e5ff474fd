// The end of an activity game: the continue offer at 0 s (paid, declined, by video), the
// result panel paying the stars of the level reached, and a game left through the back
// key and continued with its clock and level.
#include "ActivityFixture.h"
#include "game/ui/AlertView.h"

namespace {

class ActivityEndTest : public ActivityFixture {
protected:
    // Plays until the clock has run out and the continue offer is up.
    void runOut() {
        // Two seconds are enough to reach zero: at 60 frames a second that is about 120 frames,
        // well inside the 300 allowed.
        layer->activity().setTimeLeft(2);
        ASSERT_GE(stepUntil([&] { return offer() != nullptr; }, 300), 0);
        step(20);  // the dialog scales in
    }
    // The intro panel is found under the same tag, so the tag alone does not prove that the result
    // is up. A panel counts as the result when it holds an item named "get"; otherwise null comes
    // back, which lets waitForResult poll it every frame.
    engine::Node* resultPanel() const {
        engine::Node* panel = layer->getChildByTag(ActivitySession::kPanelTag);
        return findItem(panel, "get") ? panel : nullptr;
    }
    void waitForResult() {
        ASSERT_GE(stepUntil([&] { return resultPanel() != nullptr; }, 3000), 0);
        step(20);
    }
};

// The price is 10 stars, so 25 become 15, and the clock goes from 0 to 5.
TEST_F(ActivityEndTest, PaidContinueGivesFiveMoreSecondsAndRestartsTheClock) {
    enterPlay();
    layer->props().setLuckyStars(25);
    runOut();
    EXPECT_EQ(offer()->type, 2);
    EXPECT_EQ(result_need, 10);
    EXPECT_EQ(timeLeft(), 0);
    // Two seconds' worth of frames: a clock still running would have ticked by now.
    step(120);
    EXPECT_EQ(timeLeft(), 0) << "the clock stands while the offer is up";
    EXPECT_EQ(state(), kStatePlay);
    press(offer()->payButton);
    step(1);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(layer->props().luckyStars(), 15);
    EXPECT_EQ(layer->props().usedCount(PropUse::ActLife), 1);
    EXPECT_EQ(timeLeft(), 5);
    // One second is 60 frames; the extra frame leaves room for the tick, so 5 becomes 4 and not 3.
    step(61);
    EXPECT_EQ(timeLeft(), 4);
}

// Three stars are below the price of 10, so the offer has to survive the press with the stars
// untouched. The same offer is then used for the video route, which gives the same 5 seconds at no
// cost.
TEST_F(ActivityEndTest, TooFewStarsPayNothingAndAVideoContinuesForFree) {
    enterPlay();
    layer->props().setLuckyStars(3);
    runOut();
    press(offer()->payButton);
    step(2);
    ASSERT_NE(offer(), nullptr) << "not enough stars: the pay button does nothing";
    EXPECT_EQ(layer->props().luckyStars(), 3);
    offer()->onLifeVideo(nullptr);
    // The test plays the host's part here: asking for the video does not continue the game by
    // itself, the PlayVideo message does.
    PlatformMessage::getInstance()->receiveMessage(PlayVideo, "");
    step(2);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_EQ(timeLeft(), 5);
    EXPECT_EQ(layer->props().luckyStars(), 3);
    EXPECT_TRUE(layer->activity().isClockRunning());
}

TEST_F(ActivityEndTest, DeclinedOfferShowsTheResultThatPaysTheStarsOfItsLevel) {
    struct Case {
        int level;
        int stars;
    };
    // Level 7 pays 15 and 5 more above level 5; level 2 pays 1; level 0 nothing.
    for (const Case c : {Case{7, 20}, Case{2, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.level);
        enterPlay();
        // The level is written straight to the stored settings, which is where the result takes it
        // from; no points need to be earned for it.
        storeLevel(c.level);
        layer->progress().setScore(1234);
        layer->props().setLuckyStars(4);
        runOut();
        offer()->onLifeCancel(nullptr);
        ASSERT_EQ(state(), kStateResult);
        waitForResult();
        // The best score is already stored while the panel is up, before any button is pressed.
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(keys::kActModeHiScore, 0), 1234);
        EXPECT_EQ(layer->props().luckyStars(), 4) << "nothing is paid before the button";
        press(findItem(resultPanel(), "get"));
        ASSERT_GE(stepUntil([&] { return state() == kStateGameOver; }, 120), 0);
        // The payout is added to the 4 stars held: 24 after level 7, 5 after level 2, and still 4
        // after level 0.
        EXPECT_EQ(layer->props().luckyStars(), 4 + c.stars);
        EXPECT_EQ(storedLevel(), 0);
        ASSERT_FALSE(records("actresult").empty());
        EXPECT_EQ(records("actresult").back()["level"].asInt(), c.level);
        EXPECT_EQ(records("actresult").back()["stars"].asInt(), c.stars);
        // Back to the menu, because enterPlay in the next round starts from the menu's activity
        // button.
        chooseOnGameOver("menu");
        ASSERT_EQ(state(), kStateMenu);
        EXPECT_FALSE(layer->activity().isActive());
        EXPECT_FALSE(layer->flags().isPopupShown());
    }
}

// Level 10 is the last, so runOut cannot be used here: it waits for an offer that never comes. The
// score of 4000 stays below the stored 5000, which must not be overwritten.
TEST_F(ActivityEndTest, TheLastLevelEndsStraightInTheResultAndABeatenBestIsKept) {
    engine::UserDefault::getInstance()->setIntegerForKey(keys::kActModeHiScore, 5000);
    enterPlay();
    storeLevel(10);
    layer->progress().setScore(4000);
    layer->activity().setTimeLeft(2);
    ASSERT_GE(stepUntil([&] { return resultPanel() != nullptr; }, 3000), 0);
    EXPECT_EQ(offer(), nullptr) << "no continue at the last level";
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(keys::kActModeHiScore, 0), 5000);
}

// Level 6 is worth 10 stars plus the 5 for being above level 5; the video doubles these 15 to 30.
TEST_F(ActivityEndTest, ResultAfterAVideoPaysTwice) {
    enterPlay();
    storeLevel(6);
    layer->props().setLuckyStars(0);
    runOut();
    offer()->onLifeCancel(nullptr);
    waitForResult();
    engine::MenuItem* twice = findItem(resultPanel(), "double");
    ASSERT_NE(twice, nullptr);
    layer->activityMode().result().OnshowResultOk(twice);
    PlatformMessage::getInstance()->receiveMessage(PlayVideo, "");
    EXPECT_EQ(layer->props().luckyStars(), 2 * (10 + 5));
    // The get button cannot pay a second time while the star flies.
    layer->activityMode().result().OnshowResultOk(findItem(resultPanel(), "get"));
    // Both ways to the button are tried, the handler called directly and a real tap. A second
    // payment from either would show as more than 30 stars at the end.
    press(findItem(resultPanel(), "get"));
    ASSERT_GE(stepUntil([&] { return state() == kStateGameOver; }, 120), 0);
    EXPECT_EQ(layer->props().luckyStars(), 30);
}

TEST_F(ActivityEndTest, BackKeySavesAndContinueBringsBackTheClockAndLevel) {
    enterPlay();
    storeLevel(4);
    layer->activity().setTimeLeft(23);
    layer->progress().setScore(30000);
    key(engine::KeyCode::Back);
    ASSERT_EQ(state(), kStateMenu);
    EXPECT_FALSE(layer->activity().isActive());
    EXPECT_FALSE(layer->activity().isClockRunning());

    openIntro();
    // With a saved game present, start does not lead into play but raises an alert, whose second
    // button continues that game.
    press(intro()->startButton());
    auto* alert = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag));
    ASSERT_NE(alert, nullptr) << "the saved activity game is offered";
    alert->button2Callback(nullptr);  // continue
    // Stepping stops on the first frame of play, before a second has passed, so the clock must
    // still read exactly 23.
    ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }, 600), 0);
    EXPECT_TRUE(layer->activity().isActive());
    EXPECT_EQ(timeLeft(), 23);
    EXPECT_EQ(storedLevel(), 4);
    EXPECT_EQ(layer->progress().score(), 30000);
    // The rank label is checked as well as the stored level, since it has to be built again for
    // the continued game.
    auto* rank = dynamic_cast<engine::LabelBMFont*>(layer->getChildByTag(ActivitySession::kRankLabelTag));
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getString(), "Rank.4");
    step(62);
    EXPECT_EQ(timeLeft(), 22);
}

}  // namespace
