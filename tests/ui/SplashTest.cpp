// The splash: picture, logo, the version request on the way, and the play scene about two
// seconds later whatever the player does.
#include <algorithm>
#include <filesystem>

#include "../flow/FlowFixture.h"
#include "game/bridge/HostBridge.h"
#include "game/flow/AppDelegate.h"
#include "game/flow/SplashScene.h"
#include "support/Scratch.h"

namespace {

// A host that notes the type of each message in order of arrival and answers a version request
// with a fixed report. The test reads the types to see what start-up asked for and the report's
// values to see where they ended up.
class ReplyingHost : public PlatformHost {
public:
    void receivePlatformMessage(const std::string&, int type, int) override {
        types.push_back(type);
        if (type == VersionInfo) {
            // The answer is handed to the scheduler instead of being given inside the request, so
            // the asking code is not re-entered while it is still sending.
            engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
                PlatformMessage::getInstance()->receiveMessage(
                    VersionInfo, "{\"versionName\":\"2.3.4\",\"vantorChannel\":\"test\",\"plugs\":[\"huawei\"]}");
            });
        }
    }
    std::vector<int> types;
};

class SplashTest : public GameEnvironment {
protected:
    void SetUp() override {
        GameEnvironment::SetUp();
        // Set after the base set-up, so that this host is the one in place when the app starts.
        PlatformMessage::setHost(&replying);
    }
    ReplyingHost replying;
};

TEST_F(SplashTest, LeadsIntoThePlaySceneAfterTheLogoAndTakesTheVersionReport) {
    auto* director = engine::Director::getInstance();
    // Launching only returns the splash scene; the test has to run it itself.
    engine::Scene* splash = AppDelegate::getInstance()->applicationDidFinishLaunching();
    EXPECT_EQ(HostBridge::bannerOffset(), 90);
    director->runWithScene(splash);
    // Must hold before front() is read, which is undefined on an empty vector.
    ASSERT_FALSE(replying.types.empty());
    EXPECT_EQ(replying.types.front(), VersionInfo);
    // Taps on the splash change nothing.
    director->getEventDispatcher()->dispatchTouchBegan(1, engine::Vec2(320, 480));
    director->getEventDispatcher()->dispatchTouchEnded(1, engine::Vec2(320, 480));
    int frames = 0;
    // Counts frames until the running scene contains a main layer; the limit of 400 keeps a splash
    // that never ends from hanging the test.
    while (MainLayer::findIn(director->getRunningScene()) == nullptr) {
        director->mainLoop();
        ASSERT_LT(++frames, 400) << "the play scene never came";
    }
    // Two seconds at 60 frames a second are 120 frames, with a little room on both sides.
    EXPECT_GE(frames, 119);
    EXPECT_LE(frames, 122);
    EXPECT_EQ(GameConfig::GetInstance()->versionName, "2.3.4");
    EXPECT_EQ(HostBridge::clientVersion(), "2.3.4") << "start-up copies the host's report";
    EXPECT_EQ(HostBridge::channelId(), "test");
    EXPECT_EQ(std::count(replying.types.begin(), replying.types.end(), SplashEnd), 1)
        << "the huawei channel is told that the splash ended";
    EXPECT_EQ(MainLayer::findIn(director->getRunningScene())->getCurStateId(), kStateMenu);
    // The scale is static and would otherwise carry over into later tests of the same process.
    Block::s_scale = engine::Size(1, 1);
}

// The assets as shipped, but without the splash picture: a tree of links to every file
// except that one.
void linkAssetsWithout(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& left) {
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::filesystem::path target = to / entry.path().filename();
        // Only Images is rebuilt link by link, because one of its files has to be left out. A
        // single link is enough for any other entry, even a whole folder.
        if (entry.path().filename() == "Images") {
            for (const auto& image : std::filesystem::directory_iterator(entry.path()))
                if (image.path().filename() != left) {
                    std::filesystem::create_directories(target);
                    std::filesystem::create_symlink(image.path(), target / image.path().filename());
                }
        } else {
            std::filesystem::create_symlink(entry.path(), target);
        }
    }
}

TEST_F(SplashTest, WithoutItsPictureTheSplashShowsTheLogoAtOnceAndTakesOneSecond) {
    testsupport::TempDir assets("glimzo-splashless");
    linkAssetsWithout(GLIMZO_TEST_ASSETS, assets.path(), "splash.png");
    // The root must change before launch, so that the splash already looks for its picture in the
    // reduced tree.
    engine::FileUtils::getInstance()->setAssetRoot(assets.path());
    auto* director = engine::Director::getInstance();
    director->runWithScene(AppDelegate::getInstance()->applicationDidFinishLaunching());
    int frames = 0;
    while (MainLayer::findIn(director->getRunningScene()) == nullptr) {
        director->mainLoop();
        ASSERT_LT(++frames, 400) << "the play scene never came";
    }
    // About 60 frames, half of the normal run: the second that belongs to the picture is skipped
    // and the logo's second remains.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62) << "one second of logo, not a blank second before it";
    EXPECT_EQ(MainLayer::findIn(director->getRunningScene())->getCurStateId(), kStateMenu);
    Block::s_scale = engine::Size(1, 1);
}

}  // namespace
