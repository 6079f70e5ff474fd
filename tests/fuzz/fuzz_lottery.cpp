// Fuzz target: the event download ("getLottery"). Each input is one reply body. It is parsed
// into rows, which must hold only what a row may hold; then it is handed to the download's
// reply handler as a successful transfer, which replaces the rows of the event database in
// the scratch folder, and the queries of the screens read them back.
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
        // Every row is stored (type 0 is left out: its query means every active task row).
        std::size_t stored = 0, expected = 0;
        for (int type = 1; type <= 99; ++type) stored += lottery->getActiveData(type, false).size();
        for (const lotteryItem& row : rows) expected += row.TYPE != 0 ? 1 : 0;
        if (stored != expected) std::abort();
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
