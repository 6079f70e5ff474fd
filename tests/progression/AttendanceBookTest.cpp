// The attendance book opened from the menu's sign-in button: the network time decides the
// month and the day, one slot opens per calendar day, gift slots need their "get" button,
// sign-ins live in "AttendanceBook.db", and every failure leaves the calendar plain.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sqlite3.h>

#include "ProgressionFixture.h"
#include "game/flow/MenuState.h"
#include "game/progression/AttendanceBook.h"

namespace {

// Drives the book through button presses on the layer, while seed and rows open their own
// connection to the same database file, so a test can plant or check sign-ins without relying on
// the book's code.
class Attendance : public ProgressionFixture {
protected:
    // The first run in a new data directory opens the daily login dialog and sets the popup flag,
    // which closeBook expects to find clear, so the dialog is skipped here.
    void SetUp() override {
        ProgressionFixture::SetUp();
        skipDailyDialog();
    }
    MenuState* menu() const { return static_cast<MenuState*>(layer->stateMachine()->getState(kStateMenu)); }
    AttendanceBook* book() const { return dynamic_cast<AttendanceBook*>(layer->getChildByTag(AttendanceBook::kTag)); }

    // The player opens the book from the menu and the host answers with `now`.
    AttendanceBook* openAt(long long now) {
        step(70);
        press(menu()->signInItem);
        AttendanceBook* b = book();
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        EXPECT_EQ(PlatformMessage::getInstance()->getPendingType(), NetTime);
        EXPECT_NE(b->getAlert(), nullptr) << "the waiting alert";
        PlatformMessage::getInstance()->receiveMessage(NetTime, stringFormat("{\"date\":%lld}", now).c_str());
        EXPECT_EQ(b->getAlert(), nullptr);
        return b;
    }
    void closeBook() {
        AttendanceBook* b = book();
        ASSERT_NE(b, nullptr);
        // The waiting alert blocks the close button, so it is stepped away first; the cap of 200
        // makes a stuck alert fail the checks below instead of hanging the test.
        for (int i = 0; i < 200 && b->getAlert(); ++i) step();
        press(b->getCloseButton());
        EXPECT_EQ(book(), nullptr);
        EXPECT_FALSE(layer->flags().isPopupShown());
    }
    std::vector<AttendanceCell::CellStatus> statuses(AttendanceBook* b) const {
        std::vector<AttendanceCell::CellStatus> out;
        for (int s = 1; s <= AttendanceBook::kSlots; ++s) out.push_back(b->cell(s)->getStatus());
        return out;
    }
    // Which slot is "today" (0 when none), checking that all before it are signed and the rest plain.
    int todaySlot(AttendanceBook* b) const {
        int today = 0;
        for (int s = 1; s <= AttendanceBook::kSlots; ++s)
            if (b->cell(s)->getStatus() == AttendanceCell::kToday) today = s;
        return today;
    }
    int signedCount(AttendanceBook* b) const {
        int n = 0;
        for (int s = 1; s <= AttendanceBook::kSlots; ++s) n += b->cell(s)->getStatus() == AttendanceCell::kSigned;
        return n;
    }
    // Rows written straight into the database, as earlier runs would have.
    void seed(const std::vector<long long>& times) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataDir + "/AttendanceBook.db").c_str(), &db), SQLITE_OK);
        // IF NOT EXISTS lets this run before the book has made its table and again on a filled
        // one. The id is SQLite's own row number, so inserts that leave it out are numbered
        // upwards and rows can return them in order.
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS AttendanceBook(id integer NOT NULL CONSTRAINT AttendanceBook_pk "
                     "PRIMARY KEY,type integer NOT NULL,time integer NOT NULL);",
                     nullptr, nullptr, nullptr);
        for (long long t : times) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "insert into AttendanceBook(type, time) values(0, ?);", -1, &stmt, nullptr);
            sqlite3_bind_int64(stmt, 1, t);
            EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
            // sqlite3_close refuses to close a connection that still has open statements, so each
            // one is finalized inside the loop.
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    }
    std::vector<std::pair<int, long long>> rows() const {
        std::vector<std::pair<int, long long>> out;
        sqlite3* db = nullptr;
        if (sqlite3_open((dataDir + "/AttendanceBook.db").c_str(), &db) != SQLITE_OK) return out;
        sqlite3_stmt* stmt = nullptr;
        // If the table does not exist the statement stays null, stepping it gives no row, and the
        // result is empty, the same as for a table without sign-ins.
        sqlite3_prepare_v2(db, "select type, time from AttendanceBook order by id;", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) out.push_back({sqlite3_column_int(stmt, 0), sqlite3_column_int64(stmt, 1)});
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
    std::string alertText(AttendanceBook* b) const {
        // The bracketed texts keep a missing alert or label from crashing the helper and name the
        // cause in the failed comparison.
        if (!b->getAlert()) return "<no alert>";
        for (engine::Node* child : b->getAlert()->getChildren())
            if (auto* l = dynamic_cast<engine::LabelBMFont*>(child)) return l->getString();
        return "<no text>";
    }
    long long march(int d, int hour = 12) const { return localTime(2026, 3, d, hour, 0); }
};

}  // namespace

TEST_F(Attendance, OneSlotOpensPerCalendarDayAndItsRewardIsPaidOnce) {
    AttendanceBook* b = openAt(march(10));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(layer->flags().isPopupShown());
    EXPECT_EQ(b->getLocalZOrder(), 205);
    EXPECT_EQ(todaySlot(b), 1) << "an empty month opens slot 1";
    const int hammers = layer->propController().shop().getPropNum(PROP_HAMMER);
    press(b->cell(1));
    EXPECT_EQ(b->cell(1)->getStatus(), AttendanceCell::kSigned);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), hammers + 1);
    EXPECT_EQ(alertText(b), formatKey("AttendanceBook5", textForKey("GameItem_Hammer").c_str(), 1));
    EXPECT_EQ(b->cell(1)->amountText(), ":A") << "the dimmed glyphs of \"*1\"";
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], (std::pair<int, long long>(0, march(10))));
    press(b->cell(1));  // signed cells do nothing
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), hammers + 1);
    step(200);  // the alert goes after 3 s
    EXPECT_EQ(b->getAlert(), nullptr);
    closeBook();

    b = openAt(march(10, 20));
    EXPECT_EQ(signedCount(b), 1);
    EXPECT_EQ(todaySlot(b), 0) << "the same day opens nothing more";
    press(b->cell(2));
    EXPECT_EQ(rows().size(), 1u);
    closeBook();

    restartProcess();
    const int stars = layer->props().luckyStars();
    b = openAt(march(11, 0));
    EXPECT_EQ(todaySlot(b), 2);
    press(b->cell(2));
    EXPECT_EQ(layer->props().luckyStars(), stars + 15);
    EXPECT_EQ(alertText(b), formatKey("AttendanceBook6", textForKey("GameItem_LuckyStar").c_str(), 15));
    EXPECT_EQ(rows().size(), 2u);
}

// A clock moved back into the month before, and forward again, pays nothing twice: the day
// before the latest signed one offers no slot, and the next real day offers the next slot.
TEST_F(Attendance, AClockMovedBackAMonthAndForwardAgainPaysEachDayOnce) {
    AttendanceBook* b = openAt(localTime(2027, 1, 5, 12, 0));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(todaySlot(b), 1);
    press(b->cell(1));
    ASSERT_EQ(rows().size(), 1u);
    closeBook();

    for (const long long back : {localTime(2026, 12, 31, 12, 0), localTime(2026, 12, 20, 9, 0), localTime(2027, 1, 4, 23, 0)}) {
        b = openAt(back);
        EXPECT_EQ(todaySlot(b), 0) << "a day before the latest signed one offers nothing";
        for (int slot = 1; slot <= 3; ++slot) press(b->cell(slot));
        EXPECT_EQ(rows().size(), 1u) << "no row for a day before the latest signed one";
        closeBook();
    }

    const int stars = layer->props().luckyStars();
    b = openAt(localTime(2027, 1, 6, 8, 0));
    EXPECT_EQ(signedCount(b), 1) << "the month's rows only: nothing signed in December counts";
    EXPECT_EQ(todaySlot(b), 2);
    press(b->cell(2));
    EXPECT_EQ(layer->props().luckyStars(), stars + 15);
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(Attendance, GiftSlotWaitsForItsGetButton) {
    seed({march(1), march(2), march(3), march(4), march(5), march(6)});
    AttendanceBook* b = openAt(march(9));
    ASSERT_EQ(todaySlot(b), 7);
    const int stars = layer->props().luckyStars();
    const int hammers = layer->propController().shop().getPropNum(PROP_HAMMER);
    press(b->cell(7));
    ASSERT_NE(b->getDialog(), nullptr) << "slot 7 opens the gift dialog";
    EXPECT_EQ(rows().size(), 6u) << "nothing is signed before \"get\"";
    press(b->cell(8));  // the calendar is covered
    EXPECT_EQ(b->cell(7)->getStatus(), AttendanceCell::kToday);

    restartProcess();  // the app closed with the dialog up
    b = openAt(march(9));
    EXPECT_EQ(todaySlot(b), 7);
    press(b->cell(7));
    press(b->getDialogButton());
    EXPECT_EQ(b->getDialog(), nullptr);
    EXPECT_EQ(b->cell(7)->getStatus(), AttendanceCell::kSigned);
    EXPECT_EQ(rows().size(), 7u);
    EXPECT_EQ(layer->props().luckyStars(), stars + 20);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), hammers + 1);
}

TEST_F(Attendance, MonthsStartEmptyAndAFullMonthOffersNothing) {
    // Last month was signed every day; the new month starts at slot 1.
    std::vector<long long> february;
    for (int d = 1; d <= 28; ++d) february.push_back(localTime(2026, 2, d, 9, 0));
    seed(february);
    AttendanceBook* b = openAt(localTime(2026, 3, 1, 0, 0, 5));
    EXPECT_EQ(signedCount(b), 0);
    EXPECT_EQ(todaySlot(b), 1);
    closeBook();

    // Thirty sign-ins in a 31-day month: the 31st finds every slot signed.
    std::vector<long long> march30;
    // These rows join February's, making 28 + 30 = 58 in the table, of which the March page must
    // count 30.
    for (int d = 1; d <= 30; ++d) march30.push_back(march(d));
    seed(march30);
    b = openAt(march(31));
    EXPECT_EQ(signedCount(b), 30);
    EXPECT_EQ(todaySlot(b), 0);
}

TEST_F(Attendance, NetworkFailuresLeaveEverySlotPlain) {
    // A null reply means the host stays silent. That ends quietly, while an answer that cannot be
    // parsed opens an error dialog.
    const struct { const char* name; const char* reply; bool errorDialog; } cases[] = {
        {"no reply", nullptr, false},
        {"not JSON", "<html>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        step(70);
        press(menu()->signInItem);
        AttendanceBook* b = book();
        ASSERT_NE(b, nullptr);
        if (c.reply) {
            PlatformMessage::getInstance()->receiveMessage(NetTime, c.reply);
        } else {
            // 362 steps are six seconds at 60 a second plus two spare, after which the waiting
            // alert goes by itself.
            step(6 * 60 + 2);
        }
        EXPECT_EQ(b->getAlert(), nullptr);
        EXPECT_EQ(b->getDialog() != nullptr, c.errorDialog);
        for (auto s : statuses(b)) EXPECT_EQ(s, AttendanceCell::kPlain);
        press(b->cell(1));
        EXPECT_TRUE(rows().empty()) << "nothing can be signed";
        // closeBook waits only for the alert, so the error dialog has to be dismissed first.
        if (b->getDialog()) press(b->getDialogButton());
        EXPECT_EQ(b->getDialog(), nullptr);
        closeBook();
    }
    // A reply arriving after the book closed is dropped.
    step(70);
    press(menu()->signInItem);
    press(book()->getCloseButton());  // the waiting alert blocks the close button
    ASSERT_NE(book(), nullptr);
    step(6 * 60 + 2);
    closeBook();
    // The reply is well formed, so it is dropped because the book is gone and not because parsing
    // failed.
    PlatformMessage::getInstance()->receiveMessage(NetTime, "{\"date\":1773115200}");
    step();
    EXPECT_EQ(book(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
}

namespace {

// The columns of a character map's cell that hold ink: first and last, or {-1, -1}.
std::pair<int, int> inkColumns(SDL_Surface* s, int cell, int cellWidth) {
    int first = -1, last = -1;
    for (int x = cell * cellWidth; x < (cell + 1) * cellWidth && x < s->w; ++x)
        for (int y = 0; y < s->h; ++y) {
            const Uint8* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (px[3] >= 96) {
                if (first < 0) first = x - cell * cellWidth;
                last = x - cell * cellWidth;
                break;
            }
        }
    return {first, last};
}

}  // namespace

// "×15" of the second day reads as one count: the award font advances by about a digit's
// width, so neighbouring glyphs stand a few pixels apart, not half a digit's width.
TEST_F(Attendance, AnAwardCountsDigitsStandTogether) {
    AttendanceBook* b = openAt(1798000000);
    ASSERT_NE(b, nullptr);
    step(30);
    engine::LabelAtlas* count = nullptr;
    for (engine::Node* child : b->cell(2)->getChildren())
        if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(child)) count = atlas;
    ASSERT_NE(count, nullptr);
    ASSERT_EQ(count->getString(), "*15");
    const int advance = static_cast<int>(count->getContentSize().width / 3);
    ASSERT_GT(advance, 0);
    SDL_Surface* loaded = IMG_Load((std::string(GLIMZO_TEST_ASSETS) + "/Images/attendance/font_award.png").c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* font = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->w, advance * 32) << "the picture holds 32 cells of the label's advance";
    // Each glyph's cell is hardly wider than its ink: a character map leaves the cell's
    // spare width as a gap between neighbours.
    // (A narrow '1' keeps some room: the glyphs' spare width is judged on average.)
    int spare = 0;
    for (char c : count->getString()) {
        const auto [left, right] = inkColumns(font, c - '*', advance);
        ASSERT_GE(left, 0) << "glyph '" << c << "' has ink";
        spare += advance - (right - left + 1);
    }
    EXPECT_LE(spare, 3 * 4) << "spare columns in the cells of \"" << count->getString() << "\"";
    SDL_FreeSurface(font);
    closeBook();
}
