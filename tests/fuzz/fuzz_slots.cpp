// Fuzz target: the slot machine's download. Each input is one "getSlots" reply body, handed
// over as a successful transfer; a reply that is taken is stored in "Solts.db" and the
// machine's offers and draws are read back from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzEnv.h"
#include "game/online/ConfigManager.h"
#include "game/online/Solts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    Solts* solts = Solts::getInstance();
    ConfigManager::_checkStatus[ConfigManager::slots] = 2;
    solts->handleDownload(true, fuzzenv::asText(data, size));
    if (ConfigManager::_checkStatus[ConfigManager::slots] != 3) return 0;
    std::srand(1);
    for (int stage = 0; stage < 6; ++stage) {
        const Solts::SoltsData offer = solts->getSoltData(stage);
        // What the machine would show and pay must be on its reels.
        if (offer.valid && (offer.award.number < 1 || offer.award.number > Solts::kMaxNumber)) std::abort();
    }
    (void)solts->getAward();
    return 0;
}
