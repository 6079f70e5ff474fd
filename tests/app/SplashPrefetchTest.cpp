// The splash decodes the pictures of the game's first screen (the menu with the daily
// reward dialog) while it shows, so that the frame that builds that screen decodes none:
// played from a new start, frame by frame, in both languages. When a picture is added to
// the first screen without being added to the splash's list, this names it.
#include <gtest/gtest.h>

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
#include "support/GameProcess.h"

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

TEST(SplashPrefetch, TheFirstScreenFindsItsPicturesDecodedWhenTheSplashEnds) {
    for (const std::string lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        const std::string dataDir = gametest::makeTempDataDir("glimzo-prefetch");
        ASSERT_FALSE(dataDir.empty());
        auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
        ASSERT_NE(renderer, nullptr);
        gametest::startFreshProcess(dataDir, std::move(renderer), /*loggedInToday=*/false);
        if (lang == "en") {
            // As the desktop runner's --lang en: the English tree first, the main one behind it.
            const std::string assets = GLIMZO_TEST_ASSETS;
            auto* files = engine::FileUtils::getInstance();
            files->setAssetRoot(assets + "/en");
            files->setSearchPaths({"Images", assets, "res"});
        }
        engine::Device::setLanguageOverride(lang);
        LanguageUtil::resetInstance();

        auto* director = engine::Director::getInstance();
        auto* cache = engine::TextureCache::getInstance();
        glimzo::AppOptions options;
        engine::Scene* splash = glimzo::createFirstScene(options);
        ASSERT_NE(splash, nullptr);
        director->runWithScene(splash);
        int frame = 0;
        size_t before = 0;
        for (; frame < 400 && director->getRunningScene() == splash; ++frame) {
            before = cache->getDecodedOnDraw();
            director->stepFrame(true);
            engine::Clock::advance(1.0 / 60.0);
        }
        ASSERT_LT(frame, 400) << "the splash never ended";
        // The first screen's frame and the few after it (its pop-ins start there).
        std::vector<std::string> missed;
        for (int i = 0; i < 4; ++i) {
            if (i > 0) {
                before = cache->getDecodedOnDraw();
                director->stepFrame(true);
                engine::Clock::advance(1.0 / 60.0);
            }
            if (cache->getDecodedOnDraw() != before)
                for (const std::string& n : cache->lastDecodedOnDraw()) missed.push_back(n);
        }
        EXPECT_TRUE(missed.empty()) << "decoded when first drawn, not while the splash showed: " << joined(missed);
        EXPECT_EQ(cache->prefetchPending(), 0u);

        gametest::stopProcess();
        engine::Device::setLanguageOverride("");
        gametest::removeDataDir(dataDir);
    }
}
