#include "game/online/ConfigManager.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

int ConfigManager::_checkStatus[3] = {0, 0, 0};

ConfigManager* ConfigManager::GetInstance() {
    static ConfigManager* instance = new ConfigManager();  // lives for the whole process
    return instance;
}

ConfigManager::ConfigManager() {
    auto* files = engine::FileUtils::getInstance();
    if (files->isFileExist("server")) serverAddress = files->getStringFromFile("server");
    auto* store = engine::UserDefault::getInstance();
    challengeVersion = store->getIntegerForKey("challengver", 0);
    lotteryVersion = store->getIntegerForKey("lottery", 0);
    slotsVersion = store->getIntegerForKey("solts", 0);
    closeAllChallenge = store->getBoolForKey("closeAllChallenge", false);
    shareId = store->getIntegerForKey("shareid", 0);
}

void ConfigManager::saveAfterDownload(int item) {
    auto* store = engine::UserDefault::getInstance();
    switch (item) {
        case 0: store->setIntegerForKey("lottery", lotteryVersion); break;
        case 1: store->setIntegerForKey("challengver", challengeVersion); break;
        case 2: store->setIntegerForKey("solts", slotsVersion); break;
        default: return;
    }
    store->flush();
}
