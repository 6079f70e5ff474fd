// The pictures of a coming screen are decoded while the screen before it shows, so that
// the frame that opens it decodes none: the first screen (the menu with the daily reward
// dialog) while the splash shows, the play screen while the first stage's intro shows,
// the revive offer while the failed stage's result counts down.
// Played from a new start by the built-in player, frame by frame, in both languages. When
// a picture is added to one of those screens without being added to its list
// (game/content/ScreenPictures.cpp), this names it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/desktop/AppOptions.h"
#include "app/desktop/FirstScene.h"
#include "engine/Engine.h"
#include "engine/base/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/TextureCache.h"
#include "game/content/LanguageUtil.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "support/GameProcess.h"

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

class ScreenPrefetch : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dataDir_ = gametest::makeTempDataDir("glimzo-prefetch");
        ASSERT_FALSE(dataDir_.empty());
        auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
        ASSERT_NE(renderer, nullptr);
        gametest::startFreshProcess(dataDir_, std::move(renderer), /*loggedInToday=*/false);
        if (std::string(GetParam()) == "en") {
            // As the desktop runner's --lang en: the English tree first, the main one behind it.
            const std::string assets = GLIMZO_TEST_ASSETS;
            auto* files = engine::FileUtils::getInstance();
            files->setAssetRoot(assets + "/en");
            files->setSearchPaths({"Images", assets, "res"});
        }
        engine::Device::setLanguageOverride(GetParam());
        LanguageUtil::resetInstance();
    }
    void TearDown() override {
        gametest::stopProcess();
        engine::Device::setLanguageOverride("");
        gametest::removeDataDir(dataDir_);
    }

    // Steps frames until `reached` holds after one (at most `limit`); the pictures decoded
    // by their first draw in that frame and the three after it go to `missed`.
    bool playUntil(const std::function<bool()>& reached, int limit, std::vector<std::string>& missed) {
        auto* director = engine::Director::getInstance();
        auto* cache = engine::TextureCache::getInstance();
        for (int frame = 0; frame < limit; ++frame) {
            const size_t before = cache->getDecodedOnDraw();
            step();
            if (!reached()) continue;
            for (int after = 0; after < 4; ++after) {
                if (after > 0) {
                    const size_t again = cache->getDecodedOnDraw();
                    step();
                    if (cache->getDecodedOnDraw() != again) append(missed, cache->lastDecodedOnDraw());
                } else if (cache->getDecodedOnDraw() != before) {
                    append(missed, cache->lastDecodedOnDraw());
                }
            }
            (void)director;
            return true;
        }
        return false;
    }

    static void step() {
        engine::Director::getInstance()->stepFrame(true);
        engine::Clock::advance(1.0 / 60.0);
    }
    static void append(std::vector<std::string>& to, const std::vector<std::string>& names) {
        to.insert(to.end(), names.begin(), names.end());
    }

    std::string dataDir_;
};

}  // namespace

TEST_P(ScreenPrefetch, EachScreenFindsItsPicturesDecodedWhenItOpens) {
    glimzo::AppOptions options;
    options.autoplay = true;
    options.seed = 11;
    engine::Scene* splash = glimzo::createFirstScene(options);
    ASSERT_NE(splash, nullptr);
    auto* director = engine::Director::getInstance();
    director->runWithScene(splash);
    auto* cache = engine::TextureCache::getInstance();

    std::vector<std::string> missed;
    ASSERT_TRUE(playUntil([&] { return director->getRunningScene() != splash; }, 400, missed))
        << "the splash never ended";
    EXPECT_TRUE(missed.empty()) << "the first screen decoded on its first frames: " << joined(missed);
    EXPECT_EQ(cache->prefetchPending(), 0u);

    // The stage intro's backdrop was decoded when Play was pressed.
    missed.clear();
    ASSERT_TRUE(playUntil(
        [] { return MainLayer::findIn(engine::Director::getInstance()->getRunningScene()) && MainLayer::findIn(engine::Director::getInstance()->getRunningScene())->getCurStateId() == kStateStage; },
        3000, missed))
        << "the built-in player never pressed Play";
    EXPECT_TRUE(missed.empty()) << "the stage intro decoded on its first frames: " << joined(missed);

    missed.clear();
    ASSERT_TRUE(playUntil(
        [] { return MainLayer::findIn(engine::Director::getInstance()->getRunningScene()) && MainLayer::findIn(engine::Director::getInstance()->getRunningScene())->getCurStateId() == kStatePlay; },
        3000, missed))
        << "the built-in player never began a stage";
    EXPECT_TRUE(missed.empty()) << "the play screen decoded on its first frames: " << joined(missed);
    EXPECT_EQ(cache->prefetchPending(), 0u);

    // The built-in player takes no revive: its first failed stage ends in the offer.
    missed.clear();
    ASSERT_TRUE(playUntil([] { return LifeLayer::isLifeShow; }, 6000, missed)) << "no stage ended in the revive offer";
    EXPECT_TRUE(missed.empty()) << "the revive offer decoded on its first frames: " << joined(missed);
    EXPECT_EQ(cache->prefetchPending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ScreenPrefetch, ::testing::Values("zh", "en"));
