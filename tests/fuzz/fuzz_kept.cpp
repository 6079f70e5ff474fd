// Fuzz target: a reply kept in the data directory (kept-replies/<request>.reply), which a
// later start reads for its validators and, for the configuration, its switches. Each input
// is the whole file; what it holds is handed over as a 304 hands it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzEnv.h"
#include "game/online/ConfigManager.h"
#include "game/online/RemoteFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    static const bool folder = std::filesystem::create_directories(fuzzenv::scratchDir() + "kept-replies");
    (void)folder;
    fuzzenv::writeScratchFile(RemoteFetch::keptName("getConfig"), data, size);
    RemoteFetch::Kept kept;
    if (!RemoteFetch::getInstance()->kept("getConfig", kept)) return 0;
    ConfigManager* config = ConfigManager::getInstance();
    config->reload();
    config->handleConfigReply(true, kept.body);
    return 0;
}
