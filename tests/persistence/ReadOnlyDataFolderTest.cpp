// The data folder on a read-only disk: the play screen shows the stored profile, not a new
// player's, the player is told once that progress cannot be saved, and nothing on the disk
// changes however much is played.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "../props/PlayLayerFixture.h"
#include "game/bridge/HostCodes.h"
#include "game/bridge/PlatformHost.h"
#include "game/persistence/SaveNotice.h"
#include "support/Mounts.h"
#include "support/Scratch.h"

namespace {

// Counts the messages the game hands its host to show.
class MessageHost : public PlatformHost {
public:
    void receivePlatformMessage(const std::string& text, int type, int) override {
        if (type == ShowMessage) shown.push_back(text);
    }
    std::vector<std::string> shown;
};

class ReadOnlyDataFolder : public PlayLayerFixture {
protected:
    // A start of the game as AppDelegate makes it, with the host in place from the first frame.
    void startWithHost() {
        gametest::startFreshProcess(dataDir);
        PlatformMessage::setHost(&host);
        save::watchForUnsavableStore();
        scene = MainLayer::scene();
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->runWithScene(scene);
        layer = MainLayer::findIn(scene);
        ASSERT_NE(layer, nullptr);
        step(1);
    }
    void TearDown() override {
        stopProcess();
        if (mounted) testsupport::unmountDir(dataDir);
        PlayLayerFixture::TearDown();
    }
    MessageHost host;
    bool mounted = false;
};

TEST_F(ReadOnlyDataFolder, TheStoredProfileIsShownAndThePlayerToldOnceThatProgressCannotBeSaved) {
    const std::string why = testsupport::mountsUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    PropShop& shop = layer->propController().shop();
    shop.setProp(PROP_LUCKY_STAR, 777);
    shop.setProp(PROP_HAMMER, 9);
    PersonalProfile::getInstance()->setLvAndExp(5, 0);
    PersonalProfile::getInstance()->save();
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
    stopProcess();
    const std::string before = testsupport::readFile(dataDir + "/settings.db");

    ASSERT_TRUE(testsupport::mountReadOnly(dataDir)) << std::strerror(errno);
    mounted = true;
    ASSERT_NO_FATAL_FAILURE(startWithHost());
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_LUCKY_STAR), 777);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 9);
    EXPECT_EQ(PersonalProfile::getInstance()->getLevel(), 5u);

    // Play on: stars spent and earned, the profile saved again and again.
    for (int i = 0; i < 10; ++i) {
        layer->propController().shop().setProp(PROP_LUCKY_STAR, 777 - i);
        PersonalProfile::getInstance()->save();
        engine::UserDefault::getInstance()->flush();
        step(30);
    }
    ASSERT_EQ(host.shown.size(), 1u) << "the player is told once";
    EXPECT_EQ(host.shown[0], textForKey("SaveUnavailable"));
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_LUCKY_STAR), 768) << "the run goes on with its values";
    stopProcess();
    ASSERT_TRUE(testsupport::unmountDir(dataDir));
    mounted = false;
    EXPECT_EQ(testsupport::readFile(dataDir + "/settings.db"), before) << "nothing on the disk changed";
}

}  // namespace
