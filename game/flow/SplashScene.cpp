#include "game/flow/SplashScene.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/ResourcePath.h"
#include "game/content/ScreenPictures.h"
#include "game/flow/MainLayer.h"
#include "game/online/GameConfig.h"

using namespace engine;

namespace {

// What the first screen reads at its start besides its pictures: its fonts, the blocks'
// frame atlas, the block explosions' particle files and the HTTP library for its
// configuration request, one a frame while the splash shows.
std::vector<std::function<void()>> firstScreenFiles() {
    std::vector<std::function<void()>> jobs;
    jobs.push_back([] { HttpClient::startLibrary(); });
    jobs.push_back([] { SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ScreenPictures::blockAtlas()); });
    for (const std::string& font : ScreenPictures::firstScreenFonts())
        jobs.push_back([font] { BMFontConfiguration::getOrLoad(font); });
    for (const std::string& file : ScreenPictures::firstScreenParticleFiles())
        jobs.push_back([file] { ParticleSystem::preloadFile(file); });
    return jobs;
}

}  // namespace

Scene* SplashScene::scene() {
    Scene* scene = Scene::create();
    if (SplashScene* layer = SplashScene::create()) scene->addChild(layer);
    return scene;
}

SplashScene* SplashScene::create() { return createAutoreleased<SplashScene>(); }

bool SplashScene::init() {
    if (!Layer::init()) return false;
    PlatformMessage::getInstance()->sendMessage(VersionInfo, "", [](const char* reply) {
        engine::log("enter prms:%s", reply);
        GameConfig::GetInstance()->SetVersionInfo(reply);
    });
    // Only where frames are drawn: a run without pictures has nothing to gain.
    if (Director::getInstance()->getRenderer()->decodesPictures()) {
        // The splash picture first: its own first frame waits for it alone.
        std::vector<std::string> pictures = {ResourcePath::makeImagePath("splash.png")};
        const std::vector<std::string>& next = ScreenPictures::firstScreen();
        pictures.insert(pictures.end(), next.begin(), next.end());
        TextureCache::getInstance()->prefetch(pictures);
        warmUp_ = firstScreenFiles();
        // From the fourth frame: the first ones open the settings and show the splash.
        schedule(
            [this](float) {
                if (warmed_ < warmUp_.size()) warmUp_[warmed_++]();
                if (warmed_ == warmUp_.size()) unschedule("warmUp");
            },
            0.f, kRepeatForever, 3.f / 60.f, "warmUp");
    }
    // The splash never takes touches.
    Sprite* picture = Sprite::create(ResourcePath::makeImagePath("splash.png"));
    if (!picture) {
        splashChange(0);
        return true;
    }
    picture->setPosition(320, 480);
    addChild(picture);
    shown_ = picture;
    scheduleOnce([this](float dt) { splashChange(dt); }, 1.0f, "splashChange");
    return true;
}

void SplashScene::splashChange(float) {
    removeAllChildren();
    shown_ = nullptr;
    if (Sprite* logo = Sprite::create(ResourcePath::makeImagePath("vantor_logo.jpg"))) {
        logo->setPosition(320, 480);
        addChild(logo);
        shown_ = logo;
    }
    scheduleOnce([this](float dt) { splashEnd(dt); }, 1.0f, "splashEnd");
}

void SplashScene::splashEnd(float) {
    // A fixed trace line of the start-up, not a problem: info, like the other fixed texts.
    engine::logTagged(LogLevel::Info, "JNITag", "splashEnd::needWaiting : %s", HostBridge::isWaitingNeeded() ? "true" : "false");
    // The first screen takes the pictures decoded for it; the splash's own go, with any
    // the first screen does not show.
    removeAllChildren();
    shown_ = nullptr;
    Scene* next = MainLayer::scene();
    TextureCache* cache = TextureCache::getInstance();
    cache->endPrefetch();
    cache->removeUnusedTextures();
    Director::getInstance()->replaceScene(next);
    if (GameConfig::GetInstance()->hasChannel("huawei")) PlatformMessage::getInstance()->sendMessage(SplashEnd, "");
}
