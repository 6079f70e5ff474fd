// The seven-day login reward across runs on different days: the dialog once per new day,
// the cycle of consecutive days, restarts after a gap, and collecting each day only once.
#include "ProgressionFixture.h"

#include <limits>

namespace {

class DailyLoginFlow : public ProgressionFixture {
protected:
    DailyLogin* dialog() const { return dynamic_cast<DailyLogin*>(layer->getChildByTag(DailyLogin::kTag)); }
    // A new run at the given local time.
    void startAt(long long epoch) {
        setNow(epoch);
        restartProcess();
    }
    // Presses OK and lets the dialog close; returns the stars it paid.
    int collectWithOk() {
        DailyLogin* d = dialog();
        EXPECT_NE(d, nullptr);
        if (!d) return 0;
        const int before = layer->props().luckyStars();
        step(20);  // the dialog's pop-in
        press(d->getOkItem());
        step(40);
        EXPECT_EQ(dialog(), nullptr) << "the dialog closes after OK";
        return layer->props().luckyStars() - before;
    }
    long long day(int n, int hour = 12, int minute = 0) const { return localTime(2026, 3, n, hour, minute); }
};

}  // namespace

TEST_F(DailyLoginFlow, FirstRunOffersDayOneAndASecondStartThatDayOffersNothing) {
    DailyLogin* d = dialog();
    ASSERT_NE(d, nullptr) << "a fresh install starts a new day";
    EXPECT_TRUE(layer->flags().isPopupShown());
    EXPECT_EQ(d->getLocalZOrder(), 204);
    EXPECT_EQ(d->tile(1)->getType(), DailyItem::kReached);
    EXPECT_EQ(d->tile(2)->getType(), DailyItem::kAhead);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("free_luckydraw_isreset", false));
    EXPECT_EQ(collectWithOk(), 2);
    EXPECT_EQ(stored("total_award_days"), 1);
    EXPECT_EQ(stored("luckystars"), layer->props().luckyStars());

    startAt(day(10, 22, 30));
    EXPECT_EQ(dialog(), nullptr) << "same day";
    startAt(day(9, 8, 0));
    EXPECT_EQ(dialog(), nullptr) << "a clock set backwards";
    EXPECT_EQ(stored("total_login_days"), 1);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("act_task1", false))
        << "the event panel's login task is done once the day's login is counted";
}

// Alternating two dates over eight starts, as a player moving the clock back a day and
// forward again would: only the first start on the later day pays.
TEST_F(DailyLoginFlow, AClockMovedBackADayAndForwardAgainPaysNothingMore) {
    EXPECT_EQ(collectWithOk(), 2);  // day 10, the first run
    startAt(day(11));
    EXPECT_EQ(collectWithOk(), 3) << "the next day pays day 2";
    const int stars = layer->props().luckyStars();
    for (int i = 0; i < 8; ++i) {
        startAt(i % 2 == 0 ? day(10, 12) : day(11, 13));
        EXPECT_EQ(dialog(), nullptr) << "start " << i;
    }
    EXPECT_EQ(layer->props().luckyStars(), stars);
    EXPECT_EQ(stored("total_login_days"), 2);
    startAt(day(12));
    EXPECT_EQ(collectWithOk(), 5) << "the day after the latest one seen is day 3";
}

// A stored last login the game's dates cannot hold (a tampered store) reads as no date.
TEST_F(DailyLoginFlow, AStoredLoginOutsideTheGamesDatesReadsAsNone) {
    EXPECT_EQ(collectWithOk(), 2);
    for (const long long bad : {std::numeric_limits<long long>::min(), -1LL, 253402300800LL}) {
        engine::UserDefault::getInstance()->setInteger64ForKey("last_login_time", bad);
        engine::UserDefault::getInstance()->flush();
        startAt(day(15));
        ASSERT_NE(dialog(), nullptr) << bad << ": no stored date means a new day";
        EXPECT_EQ(stored("total_login_days"), 1) << bad;
        EXPECT_GE(engine::UserDefault::getInstance()->getInteger64ForKey("last_login_time", 0), day(15)) << bad;
        collectWithOk();
    }
}

TEST_F(DailyLoginFlow, ConsecutiveDaysPayTheCycleAndTheEighthDayStartsAgain) {
    const int expected[] = {2, 3, 5, 6, 8, 9, 12, 2};
    int total = 0;
    for (int i = 0; i < 8; ++i) {
        if (i > 0) startAt(day(10 + i));
        ASSERT_NE(dialog(), nullptr) << "day " << i + 1;
        const int cycleDay = i % 7 + 1;
        for (int t = 1; t <= 7; ++t)
            EXPECT_EQ(dialog()->tile(t)->getType() == DailyItem::kReached, t <= cycleDay) << "tile " << t << " on day " << i + 1;
        const int paid = collectWithOk();
        EXPECT_EQ(paid, expected[i]) << "day " << i + 1;
        if (i < 7) total += paid;
    }
    EXPECT_EQ(total, 45);
}

TEST_F(DailyLoginFlow, AMissedDayRestartsTheCycleAndMidnightInUtc8IsANewDay) {
    collectWithOk();
    for (int d = 11; d <= 15; ++d) {
        startAt(day(d));
        collectWithOk();
    }
    ASSERT_EQ(stored("total_login_days"), 6);
    startAt(day(17));  // the 16th was missed
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->tile(1)->getType(), DailyItem::kReached);
    EXPECT_EQ(dialog()->tile(2)->getType(), DailyItem::kAhead);
    EXPECT_EQ(collectWithOk(), 2);

    startAt(day(17, 23, 59));
    EXPECT_EQ(dialog(), nullptr);
    startAt(day(18, 0, 1));
    ASSERT_NE(dialog(), nullptr) << "00:01 after 23:59 is the next day";
    EXPECT_EQ(collectWithOk(), 3);
}

TEST_F(DailyLoginFlow, DaysAfter2038StillCountAsConsecutive) {
    const long long day2040 = localTime(2040, 6, 10, 12, 0);
    startAt(day2040);
    collectWithOk();
    startAt(day2040 + 86400);
    ASSERT_NE(dialog(), nullptr) << "the next day after 2038 offers the next reward";
    EXPECT_EQ(dialog()->tile(2)->getType(), DailyItem::kReached);
    EXPECT_EQ(collectWithOk(), 3) << "day two of the cycle";
    startAt(day2040 + 86400 + 3600);
    EXPECT_EQ(dialog(), nullptr) << "the same day offers nothing";
}

TEST_F(DailyLoginFlow, TappingTheTileThenOkCollectsOnce) {
    // The first run: a tap on the reached tile pays it, OK afterwards pays nothing more.
    DailyLogin* d = dialog();
    ASSERT_NE(d, nullptr);
    step(20);
    const int before = layer->props().luckyStars();
    press(d->tile(1));
    EXPECT_TRUE(d->tile(1)->isMarked());
    EXPECT_EQ(layer->props().luckyStars(), before + 2);
    press(d->tile(2));  // a day still ahead
    EXPECT_FALSE(d->tile(2)->isMarked());
    press(d->tile(1));  // already ticked
    press(d->getOkItem());
    step(70);
    EXPECT_EQ(layer->props().luckyStars(), before + 2) << "each day is paid once";
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown()) << "the screen lock ends after a second";

    // A day reached but not collected (the app closed with the dialog up) is paid later.
    startAt(day(11));
    ASSERT_NE(dialog(), nullptr);
    restartProcess();  // closed without OK, same day: no dialog, day 2 unpaid
    EXPECT_EQ(dialog(), nullptr);
    startAt(day(12));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(collectWithOk(), 3 + 5) << "days 2 and 3 together";
}
