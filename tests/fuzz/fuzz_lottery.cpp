// Fuzz target: the event download ("getLottery"). Each input is one reply body. It is parsed
// into rows, which must hold only what a row may hold; then it is handed to the download's
// reply handler as a successful transfer, which replaces the rows of the event database in
// the scratch folder, and the queries of the screens read them back.
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "engine/base/Clock.h"
#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"

namespace {

// What parseDownload promises of every row it hands out. A row keeps its place in the reply
// as its ID; unusable rows are skipped, so the IDs rise but may leave gaps.
bool rowIsSound(const lotteryItem& row, int previousId) {
    if (row.ID <= previousId) return false;
    if (row.TYPE < 0 || row.TYPE > 99 || row.LEVEL < 0 || row.PROPS < 0 || row.AWARD < 0 || row.TIMES < 0) return false;
    const bool oneClaim = row.TYPE == Lottery::POP_LEVEL || row.TYPE == Lottery::TASK_LOGIN;
    if (oneClaim && row.TIMES != 1) return false;
    return row.COMPLETE == (row.TYPE == Lottery::TASK_LOGIN ? 1 : 0);
}

// The rows in the game's "lottery.db", read through a connection of the target's own.
long long storedRows() {
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        if (sqlite3_open_v2((fuzzenv::scratchDir() + "lottery.db").c_str(), &opened, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            std::abort();
        return opened;
    }();
    sqlite3_stmt* count = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM LOTTERY", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        n = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    // Inside the windows of the seed rows, the same for every input.
    engine::Clock::setFixed(1798000000.0);
    const std::string body = fuzzenv::asText(data, size);

    std::vector<lotteryItem> rows;
    std::string why;
    const bool parsed = Lottery::parseDownload(body, rows, why);
    if (!parsed && why.empty()) std::abort();  // a refusal always says why
    for (std::size_t i = 0; parsed && i < rows.size(); ++i) {
        if (!rowIsSound(rows[i], i == 0 ? -1 : rows[i - 1].ID)) std::abort();
    }

    Lottery* lottery = Lottery::getInstance();
    ConfigManager::_checkStatus[ConfigManager::lottery] = 2;
    lottery->handleDownload(true, body);
    // A good body is stored and counts as downloaded; a bad one leaves the download started.
    if (ConfigManager::_checkStatus[ConfigManager::lottery] != (parsed ? 3 : 2)) std::abort();
    if (parsed) {
        // Every row is stored, and nothing else: counted in the file itself (one query
        // rather than the screens' query for each of the 99 types).
        if (storedRows() != static_cast<long long>(rows.size())) std::abort();
        // The screens' query of each type the reply holds gives all its rows (type 0 is left
        // out: its query means every active task row).
        std::vector<int> types;
        for (const lotteryItem& row : rows)
            if (row.TYPE != 0 && std::find(types.begin(), types.end(), row.TYPE) == types.end()) types.push_back(row.TYPE);
        for (int type : types) {
            const std::size_t expected =
                static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [type](const lotteryItem& row) { return row.TYPE == type; }));
            if (lottery->getActiveData(type, false).size() != expected) std::abort();
        }
    }
    // What the menu, the task panel, the board and the bonus stage ask of the rows.
    const long long now = Lottery::now();
    (void)lottery->getActiveData(0, true);
    (void)lottery->db_query(Lottery::POP_LEVEL, 12, now);
    (void)lottery->db_query(Lottery::POP_STAGE, 3, now);
    (void)lottery->getSkin();
    (void)lottery->getBonusGift(2);
    return 0;
}
