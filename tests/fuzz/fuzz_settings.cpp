// Fuzz target: the settings store's rows as a later start reads them back. Each input is a
// run of rows (a key picked from the game's own keys or taken from the input, a type tag
// and a value of any SQLite storage class), written into "settings.db" as another build or
// a tampered file would leave them; the store is then opened anew and the game's readers
// of those values run: the daily login, the player's profile and record.
// The rows are written through a connection of the target's own, kept open (the scratch
// folder is in memory where the machine has a tmpfs).
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "FuzzEnv.h"
#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "game/persistence/SettingsData.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/DailyLogin.h"
#include "game/progression/PersonalProfile.h"

namespace {

const char* const kKeys[] = {keys::kLastLoginTime, keys::kTotalLoginDays, keys::kTotalAwardDays, keys::kProfileLevel,
                             keys::kProfileExp, keys::kLuckyStars, keys::kHammerCount, keys::kShuffleCount,
                             keys::kSelectedColorCount, keys::kAddTimeCount, keys::kActLifeCount, keys::kIsFirstPlay,
                             keys::kActTask1, keys::kFreeLuckyDrawIsReset, keys::kVolume, keys::kGiftDateState};

// The connection the rows are written through.
sqlite3* writer() {
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        if (sqlite3_open_v2((fuzzenv::scratchDir() + "settings.db").c_str(), &opened,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_busy_timeout(opened, 1000);
        sqlite3_exec(opened, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        return opened;
    }();
    return db;
}

struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    long long integer() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | byte();
        return static_cast<long long>(v);
    }
    std::string text(std::size_t most) {
        const std::size_t n = std::min<std::size_t>(byte() % (most + 1), size - std::min(at, size));
        std::string out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzzenv::setUp();
        engine::UserDefault::resetInstance();
        if (sqlite3_exec(writer(),
                         "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        return true;
    }();
    (void)ready;
    engine::Clock::setFixed(1798000000.0);
    sqlite3* db = writer();
    engine::UserDefault::resetInstance();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "DELETE FROM settings", nullptr, nullptr, nullptr);

    // Rows: key, type tag (1 bool .. 5 string, others a later version's), value.
    Reader in{data, size};
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?, ?, ?)", -1, &insert, nullptr);
    std::optional<long long> luckyStars;  // an integer row of the balance, when the input made one
    for (int row = 0; row < 24 && in.more(); ++row) {
        const uint8_t pick = in.byte();
        const std::string key = pick < 0xF0 ? kKeys[pick % std::size(kKeys)] : in.text(12);
        const int type = in.byte() % 7;
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, type);
        const uint8_t storage = in.byte() % 4;
        long long integer = 0;
        switch (storage) {  // the value's storage class, whatever the tag says
            case 0: integer = in.integer(); sqlite3_bind_int64(insert, 3, integer); break;
            case 1: {
                double real = 0;
                const long long bits = in.integer();
                std::memcpy(&real, &bits, sizeof real);
                sqlite3_bind_double(insert, 3, real);
                break;
            }
            case 2: {
                const std::string text = in.text(16);
                sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default: sqlite3_bind_null(insert, 3); break;
        }
        if (sqlite3_step(insert) == SQLITE_DONE && key == keys::kLuckyStars) {
            // The last row of a key is the one stored.
            luckyStars = type == 2 && storage == 0 ? std::optional<long long>(integer) : std::nullopt;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    // The typed reads: an integer key reads back as stored, and as the default through the
    // int reader when it does not fit an int.
    auto* store = engine::UserDefault::getInstance();
    const long long wide = store->getInteger64ForKey(keys::kLuckyStars, -7);
    const int narrow = store->getIntegerForKey(keys::kLuckyStars, -7);
    if (luckyStars && wide != *luckyStars) std::abort();
    if (wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max()) {
        if (narrow != static_cast<int>(wide)) std::abort();
    } else if (narrow != -7) {
        std::abort();
    }
    for (const char* key : kKeys) {
        (void)store->getBoolForKey(key);
        (void)store->getFloatForKey(key);
        (void)store->getDoubleForKey(key);
        (void)store->getStringForKey(key);
    }

    // The readers of a start. The login cycle stays within its seven days, and the last login
    // is a date the game can hold.
    DailyLoginRecoder::resetInstance();
    DailyLoginRecoder* login = DailyLoginRecoder::getInstance();
    if (login->loginDays < 1 || login->loginDays > 7 || login->awardDays < 0 || login->awardDays > login->loginDays ||
        !engine::Clock::isHoldable(login->lastLoginTime))
        std::abort();
    PersonalProfile::resetInstance();
    PersonalProfile* profile = PersonalProfile::getInstance();
    if (profile->getLevel() < 1 || profile->getLevel() > PersonalProfile::MaxLevel) std::abort();
    (void)profile->getExpForLevel(profile->getLevel());
    (void)save::hasPlayedBefore();
    (void)save::loadPlayerRecord();
    DailyLoginRecoder::resetInstance();
    PersonalProfile::resetInstance();
    return 0;
}
