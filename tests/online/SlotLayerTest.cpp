// The slot machine's screen played as a player plays it: taps on its buttons and frames at
// 1/60 s. The reels stop on the drawn award, the prize is paid (doubled when the offer
// says so), the prices rise from the free draw on, a short balance starts nothing, a busy
// machine ignores its buttons, and a passed stage opens the next stage's machine — unless
// a bad download left none.
#include "OnlineTestSupport.h"

#include "app/desktop/Autoplay.h"
#include "engine/platform/AudioEngine.h"
#include "flow/FlowFixture.h"
#include "game/content/LanguageUtil.h"
#include "game/online/ConfigManager.h"
#include "game/online/SlotLayer.h"
#include "game/online/Solts.h"
#include "game/ui/AlertView.h"

namespace {

// The tests put one such row in the prize list, so a draw has a single possible outcome and the
// expected reels and payout can be written down beforehand.
Solts::AwardItem award(int type, int number) {
    Solts::AwardItem a;
    a.type = type;
    a.number = number;
    a.weight = 1;
    return a;
}

// An offer for stage `pos` with ten openings, so spending one or two in a test does not exhaust
// it. The window runs from 1 to 4000000000, which is past a signed 32-bit int, hence the LL. Zero
// `stars` gives the rising price list, a positive value a fixed price for each draw after the free
// one.
Solts::SoltsItem offer(int pos, int stars, bool isDouble) {
    Solts::SoltsItem s;
    s.pos = pos;
    s.times = 10;
    s.stars = stars;
    s.isDouble = isDouble;
    s.begin = 1;
    s.end = 4000000000LL;
    return s;
}

// A running total, so callers compare it before and after an action. A sound not yet played has no
// entry and counts as 0.
int effectPlays(const std::string& name) {
    const auto& plays = engine::AudioEngine::getInstance()->getStats().effectPlays;
    auto it = plays.find(name);
    return it == plays.end() ? 0 : it->second;
}

// Each test starts from a menu that has cooled down and shows no popup, so a machine or popup
// found later comes from the test's own actions.
class SlotLayerTest : public FlowFixture {
protected:
    static constexpr int kStage = 3;

    void SetUp() override {
        FlowFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the menu and layer are used.
        if (HasFatalFailure()) return;
        ASSERT_GE(stepUntil([&] { return menu() && !menu()->coolDown && !layer->flags().isPopupShown(); }), 0);
    }
    // Looked up afresh on each call, and null when no machine is on the layer. Tests use this
    // after a close, when a pointer kept from open() can no longer be relied on.
    SlotLayer* machine() const { return dynamic_cast<SlotLayer*>(layer->getChildByTag(SlotLayer::kTag)); }

    // Opens the machine of an offer whose `used` openings are spent, with one award to draw.
    SlotLayer* open(int stars, bool isDouble, int used, const Solts::AwardItem& prize) {
        Solts* solts = Solts::getInstance();
        EXPECT_TRUE(solts->replaceRows({{offer(kStage, stars, isDouble)}, {prize}}));
        // Each call spends one opening. With `used` at 0 the first draw is free; with 1 the
        // machine opens at the first paid price, 15 on the rising list.
        for (int i = 0; i < used; ++i) solts->finishOnce(kStage);
        layer->onlineEvents().dialogs().showSlotLayer(solts->getSoltData(kStage), kStage);
        step(20);  // it has grown in
        return machine();
    }
    // Taps the close button once the machine is idle; it must be gone then.
    void close(SlotLayer* m) {
        // The close button is ignored while the machine is busy, and the tip after a draw keeps it
        // busy once the reels have stopped, so an early tap would leave the screen open. The limit
        // of 600 frames is ten seconds.
        ASSERT_GE(stepUntil([&] { return !m->isBusy(); }, 600), 0);
        tapNode(m->closeButton());
        EXPECT_EQ(machine(), nullptr);
        EXPECT_FALSE(SlotLayer::isShowPop);
        EXPECT_FALSE(layer->flags().isPopupShown());
        EXPECT_EQ(layer->getChildByTag(100), nullptr) << "the dimming overlay goes with it";
    }
    // The trace gathers records across a whole test, so a test that counts draws clears it before
    // opening the machine.
    std::vector<Json::Value> slotRecords() const {
        std::vector<Json::Value> out;
        for (const Json::Value& r : trace)
            if (r["event"].asString() == "slot") out.push_back(r);
        return out;
    }
};

TEST_F(SlotLayerTest, TheReelsStopOnTheDrawnAwardAndThePrizeIsPaid) {
    struct Case {
        Solts::AwardItem prize;
        bool isDouble;
        // The reels show the number as drawn, before doubling: a doubled 25 stops on tens 2 and
        // units 5 but pays 50.
        int item, tens, units;  // reel positions
        int paid;
    };
    const Case cases[] = {
        {award(PROP_LUCKY_STAR, 7), false, 2, 0, 7, 7},
        {award(PROP_HAMMER, 25), true, 0, 2, 5, 50},
        {award(PROP_PENCIL, 12), false, 1, 1, 2, 12},
        {award(PROP_SHUFFLE, 9), true, 3, 0, 9, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prize.type * 100 + c.prize.number);
        trace.clear();
        SlotLayer* m = open(0, c.isDouble, 0, c.prize);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(SlotLayer::isShowPop);
        EXPECT_TRUE(layer->flags().isPopupShown());
        EXPECT_NE(layer->getChildByTag(100), nullptr);
        ASSERT_TRUE(m->isFree());
        // Read before the tap, because the payout is checked as a difference in this count.
        const int before = layer->propController().shop().getPropNum(static_cast<PROPTYPE>(c.prize.type));
        const int stars = layer->props().luckyStars();
        const int sounds = effectPlays("Sounds/level_up.mp3");

        tapNode(m->drawButton());
        ASSERT_TRUE(m->isBusy());
        tapNode(m->closeButton());  // ignored while it spins
        tapNode(m->drawButton());
        ASSERT_EQ(machine(), m);
        EXPECT_EQ(m->draws(), 1);
        // The frame count comes back from the wait: at 60 frames a second, 1.5 s is 90 frames.
        const int itemFrames = stepUntil([&] { return !m->reelMoving(0); }, 600);
        EXPECT_GE(itemFrames, 90) << "the item reel spins 1.5 s at least";
        EXPECT_EQ(m->reelOffset(0), c.item * SlotLayer::kStep);
        EXPECT_TRUE(m->reelMoving(1));
        // This second wait counts from the moment the item reel stopped, so the earlier frames are
        // added to measure from the tap: 2.5 s is 150 frames.
        const int digitFrames = itemFrames + stepUntil([&] { return !m->reelMoving(1) && !m->reelMoving(2); }, 600);
        EXPECT_GE(digitFrames, 150) << "the digit reels spin 2.5 s at least";
        EXPECT_EQ(m->reelOffset(1), c.tens * SlotLayer::kStep);
        EXPECT_EQ(m->reelOffset(2), c.units * SlotLayer::kStep);

        EXPECT_EQ(layer->propController().shop().getPropNum(static_cast<PROPTYPE>(c.prize.type)) - before, c.paid);
        // A lucky star prize is paid into the same balance the draw would charge, so 7 stars won
        // would break this equality.
        if (c.prize.type != PROP_LUCKY_STAR) {
            EXPECT_EQ(layer->props().luckyStars(), stars) << "the free draw costs nothing";
        }
        EXPECT_EQ(effectPlays("Sounds/level_up.mp3") - sounds, 1);
        const std::vector<Json::Value> records = slotRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]["type"].asInt(), c.prize.type);
        EXPECT_EQ(records[0]["number"].asInt(), c.paid);
        EXPECT_EQ(records[0]["price"].asInt(), 0);
        EXPECT_TRUE(records[0]["free"].asBool());
        EXPECT_TRUE(m->isBusy()) << "the tip is still showing";
        close(m);
    }
}

TEST_F(SlotLayerTest, TheBackKeyClosesAnIdleMachineAsItsCloseButtonDoes) {
    SlotLayer* m = open(0, false, 0, award(PROP_HAMMER, 2));
    ASSERT_NE(m, nullptr);
    tapNode(m->drawButton());
    key(engine::KeyCode::Back);
    step(2);
    EXPECT_EQ(machine(), m) << "a spinning machine keeps its screen";
    ASSERT_GE(stepUntil([&] { return !m->isBusy(); }, 600), 0);
    key(engine::KeyCode::Back);
    step(2);
    EXPECT_EQ(machine(), nullptr);
    EXPECT_FALSE(SlotLayer::isShowPop);
    EXPECT_FALSE(layer->flags().isPopupShown());
    // Had the key also reached the layer beneath, a dialog could have been opened by the same
    // press.
    EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr) << "the key closed the machine and went no further";
}

TEST_F(SlotLayerTest, PricesRiseFromTheFreeDrawOnAndAShortBalanceStartsNothing) {
    struct Case {
        const char* name;
        int stars;
        int used;
        std::vector<int> prices;
    };
    // The free draw belongs to the first opening: a second one starts at 15. The rising list
    // settles at 25, and its six draws cost 107 stars, well within the 1000 given to each case.
    const Case cases[] = {
        {"rising list", 0, 0, {0, 15, 20, 22, 25, 25}},
        {"fixed price", 10, 0, {0, 10, 10}},
        {"second opening", 0, 1, {15, 20, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->propController().shop().setProp(PROP_LUCKY_STAR, 1000);
        SlotLayer* m = open(c.stars, false, c.used, award(PROP_HAMMER, 1));
        ASSERT_NE(m, nullptr);
        for (size_t i = 0; i < c.prices.size(); ++i) {
            const int before = layer->props().luckyStars();
            tapNode(m->drawButton());
            // The price is taken on the tap itself, before a reel stops. The prize is a hammer, so
            // winning it cannot blur the star count.
            EXPECT_EQ(before - layer->props().luckyStars(), c.prices[i]) << "draw " << i;
            ASSERT_GE(stepUntil([&] { return !m->isBusy(); }, 600), 0);
            // After the last listed draw there is no expected next price, so the label is compared
            // with the machine's own current price.
            const int next = i + 1 < c.prices.size() ? c.prices[i + 1] : m->currentPrice();
            EXPECT_EQ(m->priceLabel()->getString(), formatKey("SlotLayerStr1", next));
        }
        close(m);
    }

    // 14 stars and a price of 15: nothing starts and nothing is taken.
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 14);
    // The loop above left draw records behind, which would fail the empty check at the end.
    trace.clear();
    SlotLayer* m = open(0, false, 1, award(PROP_HAMMER, 1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->currentPrice(), 15);
    tapNode(m->drawButton());
    step(10);
    EXPECT_FALSE(m->isBusy());
    EXPECT_EQ(m->draws(), 0);
    // The item reel still stands at its starting offset, so it did not move at all.
    EXPECT_EQ(m->reelOffset(0), SlotLayer::kItemStart);
    EXPECT_EQ(layer->props().luckyStars(), 14);
    EXPECT_TRUE(slotRecords().empty());
    close(m);
}

TEST_F(SlotLayerTest, TheBuiltInPlayerSpinsOnceWhenItCanThenCloses) {
    struct Case {
        const char* name;
        int used;
        int balance;
        int spins;  // 0 or 1
        bool free;
        int price;
    };
    const Case cases[] = {
        {"free draw", 0, 100, 1, true, 0},
        {"paid draw", 1, 100, 1, false, 15},
        {"too few stars", 1, 14, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        layer->propController().shop().setProp(PROP_LUCKY_STAR, c.balance);
        ASSERT_NE(open(0, false, c.used, award(PROP_HAMMER, 3)), nullptr);
        {
            // The player lives in this block alone, so it is gone before the next case opens its
            // machine.
            glimzo::Autoplay player;
            player.install();
            ASSERT_GE(stepUntil([&] { return machine() == nullptr; }, 2000), 0);
        }
        const std::vector<Json::Value> records = slotRecords();
        ASSERT_EQ(records.size(), static_cast<size_t>(c.spins));
        if (c.spins == 1) {
            EXPECT_EQ(records[0]["free"].asBool(), c.free);
            EXPECT_EQ(records[0]["price"].asInt(), c.price);
        }
        // The case with too few stars has price 0 here because nothing is spent: its 14 stars must
        // remain 14.
        EXPECT_EQ(layer->props().luckyStars(), c.balance - c.price);
        EXPECT_FALSE(layer->flags().isPopupShown());
    }
}

TEST_F(SlotLayerTest, APassedStageOpensTheNextStagesMachineOnce) {
    Solts* solts = Solts::getInstance();
    Solts::SoltsItem once = offer(2, 0, false);
    // With a single opening allowed, the offer drops out of the list as soon as that opening is
    // counted.
    once.times = 1;
    ASSERT_TRUE(solts->replaceRows({{once}, {award(PROP_SHUFFLE, 2)}}));
    playStageWith(0);  // stage 1, cleared
    ASSERT_GE(stepUntil([&] { return machine() != nullptr; }, 1200), 0);
    EXPECT_TRUE(machine()->isFree());
    EXPECT_TRUE(solts->offers(2).empty()) << "the opening is counted as it opens";
    step(60);
    close(machine());
    // The game goes on into the next stage.
    EXPECT_GE(stepUntil([&] { return state() == kStatePlay; }, 1200), 0);
    // Progress counts stages from 0 while offers count from 1, so 1 here is the second stage, the
    // one the offer at position 2 was for.
    EXPECT_EQ(layer->progress().stage(), 1);
}

// A bonus stage keeps the number of the stage before it, whose passing opened the machine
// already: passing the bonus stage must not open it a second time (and use up an opening).
TEST_F(SlotLayerTest, ABonusStageDoesNotOpenTheMachineAgain) {
    Solts* solts = Solts::getInstance();
    ASSERT_TRUE(solts->replaceRows({{offer(2, 0, false)}, {award(PROP_SHUFFLE, 2)}}));
    playStageWith(0);
    layer->bonus().setKind(1);
    // Index 0 is stage 1, whose next stage is the one with the offer; without the bonus kind,
    // passing it would open the machine.
    layer->progress().setStage(0);
    // The score is put at the board's clearing score so that the bonus stage is passed.
    layer->progress().setScore(layer->boardView().getClearScore());
    layer->progress().setDisplayScore(layer->boardView().getClearScore());
    ASSERT_GE(stepUntil([&] { return state() == kStateStage; }, 2000), 1);
    step(60);
    EXPECT_EQ(machine(), nullptr);
    ASSERT_EQ(solts->offers(2).size(), 1u);
    // The offer has ten openings, so it would stay listed even after one was spent; its count is
    // what shows that none was.
    EXPECT_EQ(solts->offers(2).front().complete, 0) << "no opening was used";
}

TEST_F(SlotLayerTest, ABadDownloadLeavesThePassedStageWithoutAMachine) {
    online_test::TempDir events;
    // The award is an object where a list is expected, while the slot row is a valid offer for
    // stage 2. If that row were kept despite the error, a machine could open after stage 1.
    online_test::writeFile(events / "getSlots.json",
                           R"({"award": {"type": 0}, "slots": [{"times": 3, "pos": 2, "begin": "2020-01-01-00-00", "end": "2090-01-01-00-00"}]})");
    online_test::EventServerProcess server(events.path());
    ASSERT_GT(server.port(), 0) << server.process().output();
    online_test::LogCapture log;
    ConfigManager::getInstance()->serverAddress = server.base();
    ConfigManager::_checkStatus[ConfigManager::slots] = 1;
    Solts::getInstance()->check();
    for (int i = 0; i < 4000 && !log.contains("solts parse error"); ++i) {
        step();
        // The reply comes from another process in real time, so the loop sleeps between frames
        // instead of using up its 4000 steps at once; together the sleeps allow at least eight
        // seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(log.count({"solts parse error"}), 1);
    EXPECT_EQ(ConfigManager::_checkStatus[ConfigManager::slots], 2);

    playStageWith(0);  // stage 1, cleared
    ASSERT_GE(stepUntil([&] { return state() == kStateStage; }, 1200), 0);
    // Play must resume without a tap on anything, which shows that no machine is holding up the
    // change of stage.
    ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }, 1200), 0);
    EXPECT_EQ(layer->progress().stage(), 1);
    EXPECT_EQ(machine(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
}

}  // namespace
