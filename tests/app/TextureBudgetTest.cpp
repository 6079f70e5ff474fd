// The texture cache's budget, on real pixels (the software renderer): pictures a left
// scene no longer uses are let go, longest undrawn first, once they exceed the budget;
// pictures on screen are never let go, whatever the budget.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/SdlRenderer.h"
#include "support/GameProcess.h"

using namespace engine;

namespace {

class TextureBudget : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = gametest::makeTempDataDir("texture-budget");
        gametest::startFreshProcess(dataDir_, SdlRenderer::createOffscreen(64, 96));
    }
    void TearDown() override {
        gametest::stopProcess();
        gametest::removeDataDir(dataDir_);
    }
    // A scene showing the named pictures, stepped (and drawn) for `frames` frames.
    void show(std::initializer_list<const char*> names, unsigned frames) {
        Scene* scene = Scene::create();
        for (const char* name : names) scene->addChild(Sprite::create(name));
        Director::getInstance()->runWithScene(scene);
        for (unsigned i = 0; i < frames; ++i) Director::getInstance()->stepFrame(true);
    }
    static bool cached(const char* name) { return TextureCache::getInstance()->getTextureForKey(name) != nullptr; }
    std::string dataDir_;
};

const char* const kA = "Images/bottom_4.png";   // 90 x 90
const char* const kB = "Images/bottom_5.png";   // 90 x 90
const char* const kC = "Images/star_yellow.png";
const char* const kOnScreen = "Images/shop.png";

}  // namespace

TEST_F(TextureBudget, LetsGoOfTheLongestUndrawnUnusedPicturesBeyondTheBudget) {
    auto* cache = TextureCache::getInstance();
    show({kA}, 10);
    show({kB}, 10);
    show({kC}, 10);
    ASSERT_TRUE(cached(kA) && cached(kB) && cached(kC));
    const size_t bytesB = cache->getTextureForKey(kB)->getMemoryBytes();
    const size_t bytesC = cache->getTextureForKey(kC)->getMemoryBytes();
    ASSERT_GT(bytesB, 0u);
    cache->setBudget(bytesB + bytesC);
    // A scene without them, drawn long enough for the cache to look.
    show({kOnScreen}, TextureCache::kSweepFrames + 2);
    EXPECT_FALSE(cached(kA)) << "drawn longest ago, past the budget";
    EXPECT_TRUE(cached(kB));
    EXPECT_TRUE(cached(kC));
    EXPECT_TRUE(cached(kOnScreen));
    EXPECT_LE(cache->getUnusedBytes(), cache->getBudget());
    // Coming back loads the picture again.
    show({kA}, 1);
    EXPECT_TRUE(cached(kA));
}

TEST_F(TextureBudget, KeepsWhatIsOnScreenEvenWithNoBudget) {
    auto* cache = TextureCache::getInstance();
    cache->setBudget(0);
    show({kA}, 5);
    show({kOnScreen, kB}, TextureCache::kSweepFrames + 2);
    EXPECT_FALSE(cached(kA));
    EXPECT_TRUE(cached(kOnScreen));
    EXPECT_TRUE(cached(kB));
    EXPECT_EQ(cache->getUnusedBytes(), 0u);
}
