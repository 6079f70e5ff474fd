// The splash: picture, logo, the version request on the way, and the play scene about two
// seconds later whatever the player does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/NullRenderer.h"
#include "game/bridge/PlatformHost.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/flow/AppDelegate.h"
#include "game/flow/MainLayer.h"
#include "game/online/GameConfig.h"
#include "game/progression/PersonalProfile.h"
#include "game/ui/SplashScene.h"
#include "game/board/Block.h"
#include <algorithm>

namespace {

class ReplyingHost : public PlatformHost {
public:
    void receivePlatformMessage(const std::string&, int type, int) override {
        types.push_back(type);
        if (type == VersionInfo) {
            engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
                PlatformMessage::getInstance()->receiveMessage(
                    VersionInfo, "{\"versionName\":\"2.3.4\",\"vantorChannel\":\"test\",\"plugs\":[\"huawei\"]}");
            });
        }
    }
    std::vector<int> types;
};

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimzo-splash-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        auto* director = engine::Director::getInstance();
        director->reset();
        director->setRenderer(std::make_unique<engine::NullRenderer>());
        engine::FileUtils::resetInstance();
        engine::FileUtils::getInstance()->setAssetRoot(GLIMZO_TEST_ASSETS);
        engine::FileUtils::getInstance()->setWritablePath(dir);
        engine::UserDefault::resetInstance();
        engine::AudioEngine::resetInstance();
        engine::AudioEngine::getInstance()->useSilentBackend();
        SoundManager::purgeSharedManager();
        LanguageUtil::resetInstance();
        PersonalProfile::resetInstance();
        GameConfig::GetInstance()->reset();
        PlatformMessage::getInstance()->reset();
        PlatformMessage::setHost(&host);
    }
    void TearDown() override {
        PlatformMessage::setHost(nullptr);
        PlatformMessage::getInstance()->reset();
        GameConfig::GetInstance()->reset();
        engine::Director::getInstance()->reset();
        engine::UserDefault::resetInstance();
        engine::FileUtils::resetInstance();
        std::filesystem::remove_all(dir);
    }
    ReplyingHost host;
    std::string dir;
};

TEST_F(SplashTest, LeadsIntoThePlaySceneAfterTheLogoAndTakesTheVersionReport) {
    auto* director = engine::Director::getInstance();
    engine::Scene* splash = AppDelegate::getInstance()->applicationDidFinishLaunching(engine::Size(1080, 1920));
    EXPECT_NEAR(Block::s_scale.height, 0.84375f, 1e-5);
    EXPECT_EQ(MainLayer::_bannerOffset, 90);
    director->runWithScene(splash);
    ASSERT_FALSE(host.types.empty());
    EXPECT_EQ(host.types.front(), VersionInfo);
    // Taps on the splash change nothing.
    director->getEventDispatcher()->dispatchTouchBegan(1, engine::Vec2(320, 480));
    director->getEventDispatcher()->dispatchTouchEnded(1, engine::Vec2(320, 480));
    int frames = 0;
    while (MainLayer::getInstance() == nullptr || director->getRunningScene() != MainLayer::getInstance()->getParent()) {
        director->mainLoop();
        ASSERT_LT(++frames, 400) << "the play scene never came";
    }
    EXPECT_GE(frames, 119);
    EXPECT_LE(frames, 122);
    EXPECT_EQ(GameConfig::GetInstance()->versionName, "2.3.4");
    EXPECT_EQ(MainLayer::_clientVersion, "2.3.4") << "start-up copies the host's report";
    EXPECT_EQ(MainLayer::_channelID, "test");
    EXPECT_EQ(std::count(host.types.begin(), host.types.end(), SplashEnd), 1)
        << "the huawei channel is told that the splash ended";
    EXPECT_EQ(MainLayer::getInstance()->getCurStateId(), kStateMenu);
    Block::s_scale = engine::Size(1, 1);
}

}  // namespace
