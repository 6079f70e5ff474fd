#include "support/GameProcess.h"

#include <stdlib.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/NullRenderer.h"
#include "game/board/Block.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"
#include "game/online/GameConfig.h"
#include "game/progression/DailyLogin.h"
#include "game/progression/PersonalProfile.h"
#include "game/props/SharedRandom.h"

namespace gametest {

std::string makeTempDataDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void startFreshProcess(const std::string& dataDir, std::unique_ptr<engine::Renderer> renderer, bool loggedInToday) {
    auto* director = engine::Director::getInstance();
    director->reset();
    director->setRenderer(renderer ? std::move(renderer) : std::make_unique<engine::NullRenderer>());
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance()->setAssetRoot(GLIMZO_TEST_ASSETS);
    engine::FileUtils::getInstance()->setWritablePath(dataDir);
    engine::UserDefault::resetInstance();
    engine::AudioEngine::resetInstance();
    engine::AudioEngine::getInstance()->useSilentBackend();
    SoundManager::purgeSharedManager();
    LanguageUtil::resetInstance();
    PersonalProfile::resetInstance();
    DailyLoginRecoder::resetInstance();
    // The player has already logged in today, so no daily reward dialog holds the play
    // layer's modal flag; tests of the daily login keep their store's own date.
    if (loggedInToday) {
        engine::UserDefault::getInstance()->setIntegerForKey("last_login_time",
                                                             static_cast<int>(DailyLoginRecoder::getLocalTime()));
        engine::UserDefault::getInstance()->flush();
    }
    GameConfig::GetInstance()->reset();
    PlatformMessage::getInstance()->reset();
    SharedRandom::resetForTests();
    MainLayer::withdrawPropRefresh();
    MainLayer::setLastLandingFrame(-100);  // no landing sound "just played" in an earlier test
    Block::s_scale = engine::Size(1.f, 1.f);
}

void stopProcess() {
    engine::Director::getInstance()->reset();
    engine::UserDefault::resetInstance();
    engine::FileUtils::resetInstance();
}

void removeDataDir(const std::string& dataDir) {
    if (dataDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

}  // namespace gametest
