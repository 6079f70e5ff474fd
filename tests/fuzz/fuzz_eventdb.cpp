// Fuzz target: the rows the game reads back from its event databases, as a damaged or
// tampered file, or another build, may have left them. The first byte picks the database:
// "lottery.db" (table LOTTERY, read by the menu, the task panel, the board and the bonus
// stage), "Solts.db" (SOLTS and AWARD, read by the slot machine), or the sign-in book's
// stored times (AttendanceBook), read through the book's own date arithmetic. The rest is
// rows: each column's value of any SQLite storage class. The rows are written through a
// second connection; the game's connection stays open from one input to the next.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzEnv.h"
#include "engine/base/Clock.h"
#include "game/online/Lottery.h"
#include "game/online/Solts.h"
#include "game/progression/AttendanceBook.h"

namespace {

constexpr long long kNow = 1798000000;

struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    long long integer() {
        // Mostly near the seed rows' values, now and then any 64-bit value.
        const uint8_t kind = byte();
        if (kind < 0xC0) return static_cast<int8_t>(byte());
        if (kind < 0xE0) return kNow + static_cast<int32_t>(byte() << 24 | byte() << 16 | byte() << 8 | byte());
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | byte();
        return static_cast<long long>(v);
    }
};

sqlite3* writer(const char* name) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((fuzzenv::scratchDir() + name).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return db;
}

// Replaces the rows of `table` by rows of `columns` values taken from the input.
void fill(sqlite3* db, const char* table, int columns, Reader& in, int most) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, (std::string("DELETE FROM ") + table).c_str(), nullptr, nullptr, nullptr);
    std::string sql = std::string("INSERT OR REPLACE INTO ") + table + " VALUES(?";
    for (int i = 1; i < columns; ++i) sql += ",?";
    sql += ")";
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
    for (int row = 0; row < most && in.more(); ++row) {
        for (int column = 1; column <= columns; ++column) {
            const uint8_t kind = in.byte() % 8;
            if (kind == 6) {
                const double real = static_cast<double>(in.integer()) / 7.0;
                sqlite3_bind_double(insert, column, real);
            } else if (kind == 7) {
                static const char texts[][8] = {"", "12", "x", "-3", "1e3"};
                sqlite3_bind_text(insert, column, texts[in.byte() % 5], -1, SQLITE_STATIC);
            } else {
                sqlite3_bind_int64(insert, column, in.integer());
            }
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void lotteryRows(Reader& in) {
    static sqlite3* db = [] {
        (void)Lottery::getInstance()->getSkin();  // the game creates its file and table
        return writer("lottery.db");
    }();
    fill(db, "LOTTERY", 9, in, 16);
    Lottery* lottery = Lottery::getInstance();
    for (int type : {Lottery::POP_LEVEL, Lottery::POP_STAGE, Lottery::TASK_LOGIN, Lottery::TASK_SCORE,
                     Lottery::POP_SKIN, Lottery::POP_BONUS_GIFT}) {
        // A query of one type answers rows of that type only.
        for (const lotteryItem& row : lottery->getActiveData(type, true))
            if (type != 0 && row.TYPE != type) std::abort();
    }
    (void)lottery->getActiveData(0, true);
    (void)lottery->db_query(Lottery::POP_LEVEL, 12, kNow);
    (void)lottery->db_query(Lottery::POP_STAGE, 3, kNow);
    (void)lottery->getSkin();
    const lotteryItem gift = lottery->getBonusGift(2);
    if (gift.ID != -1 && gift.TIMES <= 0) std::abort();  // a gift found has uses left
}

void slotRows(Reader& in) {
    static sqlite3* db = [] {
        (void)Solts::getInstance()->getSoltData(1);
        return writer("Solts.db");
    }();
    fill(db, "SOLTS", 8, in, 8);
    fill(db, "AWARD", 4, in, 12);
    Solts* solts = Solts::getInstance();
    std::srand(1);
    for (int stage = 0; stage < 4; ++stage) {
        const Solts::SoltsData offer = solts->getSoltData(stage);
        // What the machine would show and pay must be on its reels.
        if (offer.valid && (offer.award.number < 1 || offer.award.number > Solts::kMaxNumber)) std::abort();
    }
    (void)solts->getAward();
}

void signInTimes(Reader& in) {
    // The book takes the latest stored time and the month's rows through these.
    while (in.more()) {
        const long long stored = in.integer();
        (void)AttendanceBook::DiffDaysByTime(stored, kNow);
        const long long start = AttendanceBook::monthStartOf(stored);
        const long long next = AttendanceBook::nextMonthStartOf(stored);
        if (engine::Clock::isHoldable(stored) && stored < engine::Clock::kLatestSeconds - 40 * 86400 &&
            !(start <= stored && stored < next))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    engine::Clock::setFixed(static_cast<double>(kNow));
    if (size == 0) return 0;
    Reader in{data + 1, size - 1};
    switch (data[0] % 3) {
        case 0: lotteryRows(in); break;
        case 1: slotRows(in); break;
        default: signInTimes(in); break;
    }
    return 0;
}
