// Fuzz target: the online challenge lists. Each input is one body: first the downloaded list
// ("public/static/challenge.json"), parsed and then handed to the download's reply handler
// as a successful transfer; then the same bytes as the list file kept in the writable
// directory, read back as the next run reads it (with an online challenge stored as found,
// so that the list read is also checked against the clock).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/PersonalProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    // A level at which a tenth of it adds to the award, once per process.
    static const bool levelSet = [] {
        PersonalProfile::getInstance()->setLvAndExp(25, 0);
        return true;
    }();
    (void)levelSet;
    engine::Clock::setFixed(1798000000.0);
    const long long now = 1798000000;
    const std::string body = fuzzenv::asText(data, size);

    std::vector<ChallengeEntry> entries;
    std::string why;
    const bool parsed = Challenge::parseList(body, entries, why);
    if (!parsed && why.empty()) std::abort();  // a refusal always says why

    Challenge* challenge = Challenge::GetInstance();
    ConfigManager::_checkStatus[ConfigManager::challenge] = 2;
    challenge->handleDownload(true, body);
    // Only a list that was parsed and kept counts as downloaded; a bad one leaves the
    // download started, so that its version is not used up.
    if (ConfigManager::_checkStatus[ConfigManager::challenge] != (parsed ? 3 : 2)) std::abort();
    if (parsed) {
        // Only entries whose window has not ended are kept, in the server's order.
        std::size_t kept = 0;
        for (const ChallengeEntry& e : entries) kept += e.end > now ? 1 : 0;
        if (challenge->onlineChallenges().size() != kept) std::abort();
        for (const ChallengeEntry& e : challenge->onlineChallenges()) {
            if (e.end <= now) std::abort();
        }
    }
    (void)challenge->CurrentChallenge();
    (void)challenge->TotalAward();
    (void)challenge->getNextNewTime();

    // The next run reads the bytes as its saved list.
    fuzzenv::writeScratchFile("challenge.json", data, size);
    engine::UserDefault::getInstance()->setIntegerForKey(keys::kOnlineState, Challenge::kOnlineFound);
    Challenge::resetInstance();
    challenge = Challenge::GetInstance();
    if (challenge->onlineState() != Challenge::kOnlineNone) {
        // Still found: some entry of the file is active now.
        const ChallengeEntry current = challenge->currentOnline();
        if (current.begin > now || current.end <= now) std::abort();
    }
    (void)challenge->CurrentChallenge();
    (void)challenge->TotalAward();
    return 0;
}
