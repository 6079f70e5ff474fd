#include "support/GameProcess.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "app/desktop/FirstScene.h"
#include "app/desktop/Trace.h"
#include "engine/Engine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/NullRenderer.h"
#include "game/board/Block.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/flow/GameTrace.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/flow/MenuState.h"
#include "game/online/ConfigManager.h"
#include "game/online/RemoteFetch.h"
#include "game/online/GameConfig.h"
#include "game/online/Card.h"
#include "game/online/Lottery.h"
#include "game/online/LuckyDraw.h"
#include "game/online/SlotLayer.h"
#include "game/online/Solts.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/ActiveLayer.h"
#include "game/progression/DailyLogin.h"
#include "game/progression/PersonalProfile.h"
#include "game/progression/RewardDialogs.h"
#include "game/props/SharedRandom.h"

namespace gametest {

std::string makeTempDataDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void startFreshProcess(const std::string& dataDir, std::unique_ptr<engine::Renderer> renderer, bool loggedInToday) {
    // The app's own process state first: its host and built-in player hold the message
    // channel and a frame hook of the director.
    glimzo::resetFirstScene();
    glimzo::traceSinkSlot() = nullptr;

    // The engine: no scene, node, action, timer, listener, cached frame, font or texture of
    // an earlier test; no HTTP reply still on its way to an object that is gone.
    auto* director = engine::Director::getInstance();
    director->reset();
    director->setRenderer(renderer ? std::move(renderer) : std::make_unique<engine::NullRenderer>());
    engine::HttpClient::resetInstance();
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance()->setAssetRoot(GLIMZO_TEST_ASSETS);
    engine::FileUtils::getInstance()->setWritablePath(dataDir);
    engine::UserDefault::resetInstance();
    engine::AudioEngine::resetInstance();
    engine::AudioEngine::getInstance()->useSilentBackend();
    engine::Device::setLanguageOverride("");  // the language of the environment, as at start-up
    engine::ParticleSystem::seedRandom(0);    // particles scatter as in a new process
    engine::ParticleSystem::setMotionDeferred(false);
    engine::ParticleSystem::purgeFileCache();
    engine::Sprite::resetMissingPictureLog();
    engine::TextureCache::getInstance()->setBudget(engine::TextureCache::kDefaultBudget);

    // The game's managers, each on the new store and files.
    SoundManager::purgeSharedManager();
    LanguageUtil::resetInstance();
    PersonalProfile::resetInstance();
    DailyLoginRecoder::resetInstance();
    RewardDialogs::reset();
    // The player has already logged in today, so no daily reward dialog holds the play
    // layer's modal flag; tests of the daily login keep their store's own date.
    if (loggedInToday) {
        engine::UserDefault::getInstance()->setIntegerForKey(keys::kLastLoginTime,
                                                             static_cast<int>(DailyLoginRecoder::getLocalTime()));
        engine::UserDefault::getInstance()->flush();
    }
    GameConfig::GetInstance()->reset();
    ConfigManager::getInstance()->reload();  // also every download's check status
    // No test talks to a configuration server unless it says which one.
    ConfigManager::getInstance()->serverAddress.clear();
    // A failed request is tried once in tests; the back-off tests set their own policy and clock.
    RemoteFetch::getInstance()->setPolicy(RemoteFetch::Policy{1, 2.0, 30.0});
    RemoteFetch::getInstance()->setClockForTests(nullptr);
    Lottery::getInstance()->reset();
    Solts::getInstance()->reset();
    Challenge::resetInstance();
    PlatformMessage::setHost(nullptr);
    PlatformMessage::getInstance()->reset();
    GameTrace::setSink(nullptr);
    SharedRandom::resetForTests();
    std::srand(1);  // the C library's generator as a program starts with it

    // The game's statics.
    MainLayer::resetStartupValues();
    BoardView::resetBoardSounds();
    HostBridge::reset();
    resetMenuProcessFlags();
    LifeLayer::resetShown();
    ActiveLayer::resetShown();
    LuckyDraw::isFree = false;
    Card::isCanClick = false;
    SlotLayer::isShowPop = false;
    Block::s_scale = engine::Size(1.f, 1.f);
}

engine::Layer* runPlainLayer() {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    engine::Director::getInstance()->runWithScene(scene);
    return layer;
}

void stopProcess() {
    glimzo::resetFirstScene();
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
