// Fuzz target: the configuration server's reply. Each input is one reply body, handed to
// the configuration manager as a successful transfer, as the HTTP client hands it over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEnv.h"
#include "game/online/ConfigManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    ConfigManager* config = ConfigManager::getInstance();
    config->reload();
    config->handleConfigReply(true, fuzzenv::asText(data, size));
    // A second reply on top of the first, as a later run's would come.
    config->handleConfigReply(true, fuzzenv::asText(data, size));
    (void)config->configUrl();
    return 0;
}
