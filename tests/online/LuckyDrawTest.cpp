// The card draw between stages, played as a player plays it: frames at 1/60 s, touches on
// the cards and buttons. The day's first pick is free and later ones cost 28 lucky stars;
// a prize belongs to the card, wherever the shuffle takes it; the daily login gives the
// free pick back; the results screen offers the draw after every N-th passed stage.
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "flow/FlowFixture.h"
#include "game/bonus/BonusRound.h"
#include "game/flow/ButtonFocus.h"
#include "game/online/Card.h"
#include "game/online/ConfigManager.h"
#include "game/online/LuckyDraw.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/DailyLogin.h"
#include "game/ui/AlertView.h"

namespace {

constexpr long long kNoon = 1798000000;  // a fixed moment, so "today" is the same in every run

class LuckyDrawTest : public FlowFixture {
protected:
    void SetUp() override {
        engine::Clock::setFixed(static_cast<double>(kNoon));
        FlowFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(stepUntil([&] { return menu() && !menu()->coolDown && !layer->flags().isPopupShown(); }) >= 0);
    }
    void TearDown() override {
        FlowFixture::TearDown();
        engine::Clock::useSystemClock();
    }

    LuckyDraw* dialog() const { return dynamic_cast<LuckyDraw*>(layer->getChildByTag(LuckyDraw::kTag)); }
    LuckyDraw* open() {
        layer->onlineEvents().dialogs().showLuckyDraw();
        LuckyDraw* d = dialog();
        EXPECT_NE(d, nullptr);
        return d;
    }
    // From the opening (faces up) to the end of the shuffle, when a card may be picked.
    void waitForShuffle() { ASSERT_GE(stepUntil([] { return Card::isCanClick; }, 400), 1); }
    void waitForReward() { ASSERT_GE(stepUntil([&] { return dialog()->isRewardShown(); }, 200), 1); }
    void touchCard(const Card* card) { tapNode(const_cast<Card*>(card)); }
    const Card* cardWithTag(int tag) const {
        for (const Card* card : dialog()->cards())
            if (card->getTag() == tag) return card;
        return nullptr;
    }
    void setBalance(int stars) { layer->propController().shop().setProp(PROP_LUCKY_STAR, stars); }
    int balance() const { return layer->props().luckyStars(); }
    std::vector<Json::Value> cardEvents() const {
        std::vector<Json::Value> out;
        for (const Json::Value& r : trace)
            if (r["event"].asString() == "card") out.push_back(r);
        return out;
    }
    std::string tipPicture() const { return dialog()->tip()->getTexture()->getPath(); }
};

TEST_F(LuckyDrawTest, TheFirstPickOfTheDayIsFreeAndTheNextCostsTwentyEight) {
    LuckyDraw* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(LuckyDraw::isFree);
    EXPECT_TRUE(layer->flags().isPopupShown());
    EXPECT_EQ(layer->getChildByTag(LuckyDraw::kTag)->getLocalZOrder(), 204);
    EXPECT_NE(tipPicture().find("year/tip0.png"), std::string::npos) << tipPicture();
    // The faces show their prizes for 1.6 s before they turn.
    for (int i = 0; i < LuckyDraw::kCards; ++i) {
        EXPECT_EQ(d->cards()[static_cast<size_t>(i)]->value, LuckyDraw::star_value[i]);
        EXPECT_EQ(d->cards()[static_cast<size_t>(i)]->type, LuckyDraw::itemType[i]);
    }
    step(95);
    EXPECT_FALSE(d->hasStarted());
    step(2);
    EXPECT_TRUE(d->hasStarted());
    waitForShuffle();
    for (const Card* card : d->cards()) EXPECT_EQ(card->surface, Card::kBack);

    setBalance(5);
    const int hammers = layer->propController().shop().getPropNum(PROP_HAMMER);
    PropShop::withdrawPropRefresh();
    const Card* hammer = cardWithTag(1);  // four hammers
    touchCard(hammer);
    EXPECT_FALSE(Card::isCanClick);
    EXPECT_EQ(hammer->surface, Card::kFace);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), hammers + 4);
    EXPECT_EQ(balance(), 5) << "the free pick costs nothing";
    EXPECT_FALSE(LuckyDraw::isFree);
    EXPECT_NE(tipPicture().find("year/tip1.png"), std::string::npos) << "the next pick has its price";
    auto* store = engine::UserDefault::getInstance();
    EXPECT_FALSE(store->getBoolForKey("free_luckydraw_isreset", true));
    EXPECT_EQ(store->getInteger64ForKey("free_luckydraw_last_time", 0), engine::Clock::nowSeconds());
    EXPECT_TRUE(PropShop::isPropRefreshRequested()) << "the prop and balance labels follow the pick";
    ASSERT_EQ(cardEvents().size(), 1u);
    EXPECT_EQ(cardEvents()[0]["type"].asInt(), 1);
    EXPECT_EQ(cardEvents()[0]["value"].asInt(), 4);
    EXPECT_EQ(cardEvents()[0]["price"].asInt(), 0);

    // The reward shows once the card has turned; every card then shows its face again.
    waitForReward();
    EXPECT_EQ(d->getChildByTag(LuckyDraw::kPopupTag)->getOpacity(), 188);
    ASSERT_GE(stepUntil([&] {
                  for (const Card* card : d->cards())
                      if (card->surface != Card::kFace || card->isTurning()) return false;
                  return true;
              }),
              0);
    setBalance(40);  // "Pick again" is greyed without the price of a pick
    step(1);
    tapNode(d->continueButton());
    EXPECT_FALSE(d->isRewardShown());
    waitForShuffle();
    touchCard(cardWithTag(7));  // fifty lucky stars
    EXPECT_EQ(balance(), 40 + 50 - 28);
    ASSERT_EQ(cardEvents().size(), 2u);
    EXPECT_EQ(cardEvents()[1]["price"].asInt(), 28);
}

TEST_F(LuckyDrawTest, APaidPickStartsOnlyWithTwentyEightStarsAndNotOverTheLevelUpDialog) {
    struct Case {
        const char* name;
        bool free;
        int balance;
        bool levelUpOpen;
        bool starts;
        int balanceAfter;  // after picking the card of 4 shuffles (card 0)
    };
    const Case cases[] = {
        {"28 stars pay for a pick", false, 28, false, true, 0},
        {"27 stars do not", false, 27, false, false, 27},
        {"the free pick waits for the level-up dialog", true, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::UserDefault::getInstance()->setBoolForKey("free_luckydraw_isreset", c.free);
        LuckyDraw* d = open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(LuckyDraw::isFree, c.free);
        waitForShuffle();
        setBalance(c.balance);
        const int shuffles = layer->propController().shop().getPropNum(PROP_SHUFFLE);
        if (c.levelUpOpen) layer->addChild(engine::Node::create(), 1001, LevelUpAward::kTag);
        touchCard(cardWithTag(0));
        EXPECT_EQ(Card::isCanClick, !c.starts);
        EXPECT_EQ(balance(), c.balanceAfter);
        EXPECT_EQ(layer->propController().shop().getPropNum(PROP_SHUFFLE), shuffles + (c.starts ? 4 : 0));
        EXPECT_EQ(cardWithTag(0)->surface, c.starts ? Card::kFace : Card::kBack);
        EXPECT_EQ(cardEvents().size(), c.starts ? 1u : 0u);
        // Leave as a player does, once the reward (if any) has been seen.
        if (c.starts) {
            waitForReward();
            tapNode(d->continueButton());
        }
        layer->removeChildByTag(LevelUpAward::kTag);
        tapNode(d->closeButton());
        EXPECT_EQ(dialog(), nullptr);
        trace.clear();
    }
}

TEST_F(LuckyDrawTest, TheCardThatShowedSixtyStarsPaysSixtyWhereverTheShuffleTakesIt) {
    bool movedAway = false;
    for (unsigned seed : {1u, 5u, 9u, 12u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        engine::UserDefault::getInstance()->setBoolForKey("free_luckydraw_isreset", true);
        engine::Clock::advance(60);  // the last free pick lies in the past
        std::srand(seed);
        LuckyDraw* d = open();
        ASSERT_NE(d, nullptr);
        const Card* sixty = cardWithTag(8);
        ASSERT_EQ(sixty->value, 60);
        const engine::Vec2 home = sixty->getPosition();
        waitForShuffle();
        movedAway = movedAway || sixty->getPosition() != home;
        // The card now lying in the sixty's old place is some other card, face down.
        const int before = balance();
        touchCard(sixty);
        EXPECT_EQ(balance(), before + 60);
        waitForReward();
        tapNode(d->continueButton());
        tapNode(d->closeButton());
        EXPECT_EQ(dialog(), nullptr);
    }
    EXPECT_TRUE(movedAway) << "no seed moved the card, so the test proves nothing";
}

TEST_F(LuckyDrawTest, TheDailyLoginGivesTheFreePickBack) {
    struct Case {
        const char* name;
        long long later;  // seconds after the free pick when the game starts again
        bool freeAgain;
    };
    const Case cases[] = {
        {"later the same day", 3600, false},
        {"the next day", 86400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Clock::setFixed(static_cast<double>(kNoon));
        auto* store = engine::UserDefault::getInstance();
        store->setBoolForKey("free_luckydraw_isreset", true);
        store->setIntegerForKey("free_luckydraw_last_time", 0);
        LuckyDraw* d = open();
        ASSERT_NE(d, nullptr);
        waitForShuffle();
        touchCard(cardWithTag(0));
        ASSERT_FALSE(store->getBoolForKey("free_luckydraw_isreset", true));
        waitForReward();
        tapNode(d->continueButton());
        tapNode(d->closeButton());

        // A new start of the game: the daily login's day check runs.
        engine::Clock::setFixed(static_cast<double>(kNoon + c.later));
        DailyLoginRecoder::resetInstance();
        DailyLoginRecoder::getInstance();
        d = open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(LuckyDraw::isFree, c.freeAgain);
        EXPECT_NE(tipPicture().find(c.freeAgain ? "year/tip0.png" : "year/tip1.png"), std::string::npos);
        tapNode(d->closeButton());
    }
}

// A shown prize never traps the player: the close button (drawn above the prize), the back
// key, Enter on the focused close button and a tap beside the prize all close the draw.
TEST_F(LuckyDrawTest, APrizeOnShowClosesEveryWayADialogCloses) {
    const char* const ways[] = {"close button", "back key", "enter on the focus", "tap beside"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        LuckyDraw* d = open();
        ASSERT_NE(d, nullptr);
        waitForShuffle();
        touchCard(cardWithTag(4));
        waitForReward();
        EXPECT_GT(d->closeButton()->getParent()->getLocalZOrder(), d->getChildByTag(LuckyDraw::kPopupTag)->getLocalZOrder())
            << "the close button is drawn over the prize";
        const std::string w = way;
        if (w == "close button") {
            tapNode(d->closeButton());
        } else if (w == "back key") {
            key(engine::KeyCode::Back);
        } else if (w == "enter on the focus") {
            bool focused = false;
            for (int i = 0; i < 8 && !focused; ++i) {
                key(engine::KeyCode::Tab);
                step(1);
                focused = layer->focusRing().focusedButton() == d->closeButton();
            }
            ASSERT_TRUE(focused) << "Tab reaches the close button";
            key(engine::KeyCode::Enter);
        } else {
            tap(40, 60);  // the dimming below the prize, away from every button
        }
        step(2);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_FALSE(layer->flags().isPopupShown());
        EXPECT_FALSE(Card::isCanClick);
        EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr) << "the key went to the dialog, not the screen";
        // The next way starts with the day's free pick again.
        engine::UserDefault::getInstance()->setBoolForKey(keys::kFreeLuckyDrawIsReset, true);
        engine::UserDefault::getInstance()->setInteger64ForKey(keys::kFreeLuckyDrawLastTime, 0);
    }
}

// "Pick again" names its price (the star and 28) and is greyed without the stars for it.
TEST_F(LuckyDrawTest, PickAgainNamesItsPriceAndIsGreyedWithoutTheStars) {
    for (const int stars : {40, 10}) {
        SCOPED_TRACE(stars);
        setBalance(stars);
        LuckyDraw* d = open();
        ASSERT_NE(d, nullptr);
        waitForShuffle();
        touchCard(cardWithTag(1));  // a hammer: the balance stays as it was
        waitForReward();
        engine::MenuItem* again = d->continueButton();
        ASSERT_NE(again, nullptr);
        auto* price = dynamic_cast<engine::LabelBMFont*>(again->getChildByName("price"));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), "28");
        EXPECT_EQ(again->isEnabled(), stars >= Card::kPickPrice);
        tapNode(d->closeButton());
        EXPECT_EQ(dialog(), nullptr);
        engine::UserDefault::getInstance()->setBoolForKey(keys::kFreeLuckyDrawIsReset, true);
        engine::UserDefault::getInstance()->setInteger64ForKey(keys::kFreeLuckyDrawLastTime, 0);
    }
}

TEST_F(LuckyDrawTest, ADialogOpenedOverTheDrawTakesTheTouchesAndTheDrawWaits) {
    LuckyDraw* d = open();
    ASSERT_NE(d, nullptr);
    auto* other = engine::Layer::create();  // as another results dialog opened just after
    layer->addChild(other, 204, 204);
    step(200);
    EXPECT_FALSE(d->hasStarted()) << "the faces wait under the other dialog";
    tapNode(d->closeButton());
    EXPECT_EQ(dialog(), d);
    // The other dialog closes (and lifts the dimming); the draw goes on and stays modal.
    other->removeFromParentAndCleanup(true);
    layer->dialogHost().popup().showPopup(false, false);
    step(1);
    EXPECT_TRUE(layer->flags().isPopupShown());
    waitForShuffle();
    tapNode(d->closeButton());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
}

// The results screen offers the draw after a passed stage when the stage number is a
// multiple of the configured interval (-1: every stage, 0: never).
TEST_F(LuckyDrawTest, TheResultsOfferTheDrawAfterEveryNthPassedStage) {
    struct Case {
        int interval;
        int stage;  // 1-based, the stage just passed
        bool bonus;  // the bonus stage that follows it (which keeps its number)
        bool offered;
    };
    const Case cases[] = {{2, 2, false, true}, {2, 3, false, false}, {3, 3, false, true}, {0, 2, false, false},
                          {-1, 1, false, true}, {2, 2, true, false}, {-1, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << ", stage " << c.stage << (c.bonus ? ", bonus" : ""));
        ConfigManager::GetInstance()->luckyDrawInterval = c.interval;
        playStageWith(0);
        layer->bonus().setKind(c.bonus ? 1 : 0);
        layer->progress().setStage(c.stage - 1);
        layer->progress().setScore(layer->boardView().getClearScore());
        layer->progress().setDisplayScore(layer->boardView().getClearScore());
        ASSERT_GE(stepUntil([&] { return state() == kStateStage; }, 2000), 1);
        EXPECT_EQ(dialog() != nullptr, c.offered);
        if (LuckyDraw* d = dialog()) tapNode(d->closeButton());
        EXPECT_EQ(dialog(), nullptr);
        layer->changeState(kStateMenu);
        ASSERT_GE(stepUntil([&] { return state() == kStateMenu && !menu()->coolDown; }), 0);
    }
}

// The draw opens over the next stage's board: no touch on it (a card, the prize, the close
// button) may reach the board below, neither while it is up nor once it has closed. The
// board is one colour, so any touch that got through would take a group.
TEST_F(LuckyDrawTest, TouchesOnTheDrawNeverReachTheBoardBelow) {
    struct Case {
        const char* name;
        bool paidPick;  // a second pick for stars before closing
        bool byEscape;  // else by the close button
        bool twoTaps;   // the board's setting: a first tap outlines a group, a second takes it
    };
    const Case cases[] = {{"free pick, Escape", false, true, false},
                          {"free pick, close button", false, false, false},
                          {"paid pick, Escape", true, true, false},
                          {"paid pick, close button", true, false, false},
                          {"two-tap board, free pick, Escape", false, true, true},
                          {"two-tap board, paid pick, close button", true, false, true}};
    // A touch as a mouse gives it: down on one frame, up on a later one.
    const auto press = [&](const engine::Vec2& at) {
        auto* input = engine::Director::getInstance()->getEventDispatcher();
        input->dispatchTouchBegan(touchId, at);
        step(3);
        input->dispatchTouchEnded(touchId, at);
        ++touchId;
        step(1);
    };
    const auto nodeOnScreen = [](engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigManager::GetInstance()->luckyDrawInterval = -1;
        layer->flags().setTouchMode(!c.twoTaps);
        playStageWith(0);
        layer->progress().setStage(0);
        layer->progress().setScore(layer->boardView().getClearScore());
        layer->progress().setDisplayScore(layer->boardView().getClearScore());
        ASSERT_GE(stepUntil([&] { return state() == kStateStage; }, 2000), 1);
        ASSERT_NE(dialog(), nullptr) << "the draw opens as the next stage begins";
        ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }, 600), 0);
        clearBoard();
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) layer->boardView().createBlockAtRow(row, col, BlockColorRed);
        layer->flags().setBoardBusy(true);
        ASSERT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }, 600), 0);
        const long score = layer->progress().score();
        trace.clear();

        LuckyDraw* d = dialog();
        ASSERT_NE(d, nullptr);
        ASSERT_GE(stepUntil([] { return Card::isCanClick; }, 400), 0);
        setBalance(c.paidPick ? 40 : 0);
        press(d->homeOnScreen(4));  // the card at the board's centre
        waitForReward();
        press(engine::Vec2(320, 520));  // on the prize
        ASSERT_EQ(dialog(), d) << "a tap on the prize keeps the draw";
        if (c.paidPick) {
            ASSERT_GE(stepUntil([&] { return d->continueButton() && d->continueButton()->isEnabled(); }, 120), 0);
            press(nodeOnScreen(d->continueButton()));
            waitForShuffle();
            press(d->homeOnScreen(4));
            waitForReward();
            EXPECT_EQ(cardEvents().size(), 2u);
        }
        if (c.byEscape) {
            key(engine::KeyCode::Back);
            step(1);
        } else {
            press(nodeOnScreen(d->closeButton()));
        }
        ASSERT_EQ(dialog(), nullptr);
        step(180);

        EXPECT_EQ(layer->progress().score(), score);
        int red = 0, busy = 0;
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                if (layer->boardModel().colorAt(row, col) == BlockColorRed) ++red;
                if (layer->boardModel().stateAt(row, col) != BlockStateIdle) ++busy;
            }
        EXPECT_EQ(red, 100) << "the board keeps every block";
        EXPECT_EQ(busy, 0) << "no block waits to be taken";
        for (const Json::Value& r : trace) EXPECT_NE(r["event"].asString(), "remove") << r.toStyledString();
        layer->changeState(kStateMenu);
        ASSERT_GE(stepUntil([&] { return state() == kStateMenu && !menu()->coolDown; }), 0);
        engine::UserDefault::getInstance()->setBoolForKey(keys::kFreeLuckyDrawIsReset, true);
        engine::UserDefault::getInstance()->setInteger64ForKey(keys::kFreeLuckyDrawLastTime, 0);
    }
}

}  // namespace
