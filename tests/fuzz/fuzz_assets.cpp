// Fuzz target: the asset files the online parts read, "challenge.json" (the local
// challenge table), "slots.json" (the slot machine's award table when a download brings
// none) and "server" (the configuration server's address). The first byte picks the file,
// the rest is its content, placed in an asset folder of its own and read as a start reads
// it.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/online/Solts.h"

namespace {

const std::string& assetFolder() {
    static const std::string folder = [] {
        const std::string path = fuzzenv::scratchDir() + "assets/";
        std::filesystem::create_directories(path);
        engine::FileUtils::getInstance()->setAssetRoot(path);
        return path;
    }();
    return folder;
}

void place(const char* name, const std::string& body) {
    fuzzenv::writeScratchFile(std::string("assets/") + name, reinterpret_cast<const uint8_t*>(body.data()), body.size());
}

bool awardIsShown(const Solts::AwardItem& award) {
    bool onReel = false;
    for (int type : itemArr) onReel = onReel || award.type == type;
    // Weights of 0 or less are taken and never drawn; none is past the bound.
    return onReel && award.number >= 1 && award.number <= Solts::kMaxNumber && award.weight >= -Solts::kMaxWeight &&
           award.weight <= Solts::kMaxWeight;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    (void)assetFolder();
    engine::Clock::setFixed(1798000000.0);
    if (size == 0) return 0;
    const std::string body = fuzzenv::asText(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            place("challenge.json", body);
            Challenge::resetInstance();
            Challenge* challenge = Challenge::GetInstance();
            (void)challenge->CurrentChallenge();
            (void)challenge->TotalAward();
            (void)challenge->getNextNewTime();
            break;
        }
        case 1: {
            place("slots.json", body);
            std::vector<Solts::AwardItem> awards;
            std::string why;
            if (Solts::parseAwards(body, awards, why)) {
                // An empty table is taken (the machine then has nothing to draw); a taken
                // award is one the reel shows, and there are never more than the draw's pool.
                if (awards.size() > static_cast<std::size_t>(Solts::kMaxAwards)) std::abort();
                for (const Solts::AwardItem& award : awards)
                    if (!awardIsShown(award)) std::abort();
            }
            // A download without its own award table takes this file's.
            Solts::SoltsAward download;
            const bool taken = Solts::parseDownload(
                R"({"slots":[{"times":3,"pos":2,"stars":0,"doubel":false,"begin":"2020-01-01-00-00","end":"2035-12-31-23-59"}]})",
                download, why);
            if (taken)
                for (const Solts::AwardItem& award : download.awards)
                    if (!awardIsShown(award)) std::abort();
            break;
        }
        default: {
            place("server", body);
            ConfigManager* config = ConfigManager::getInstance();
            config->load();
            // The address as written, less an editor's trailing white space.
            std::string expected = body;
            while (!expected.empty() && std::isspace(static_cast<unsigned char>(expected.back()))) expected.pop_back();
            if (config->serverAddress != expected) std::abort();
            (void)config->configUrl();
            break;
        }
    }
    return 0;
}
