#include "game/ui/SplashScene.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/ParticleSystem.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/ResourcePath.h"
#include "game/flow/MainLayer.h"
#include "game/online/GameConfig.h"

using namespace engine;

namespace {

// The pictures of the first screen (the menu, the play layer's backdrop behind it and the
// daily reward dialog), decoded while the splash shows so that the frame that builds that
// screen does not decode them all at once. tests/app/SplashPrefetchTest.cpp names any
// picture of that screen missing here.
const std::vector<std::string>& firstScreenPictures() {
    static const std::vector<std::string> names = {
        // the backdrops first: the largest
        "Images/background_layer0_fx.png", "Images/background_layer0.png",
        // the fonts' pages
        "fnt/wb_0.png", "fnt/gold_0.png", "fnt/db_0.png",
        // the menu
        "Images/title_glimzo.png", "Images/menu_start.png", "Images/menu_tone.png",
        "Images/attendance/menu_qiandao.png", "Images/bottom_5.png", "Images/light_red.png",
        "Images/light_green.png", "Images/light_pink.png", "Images/light_yellow.png", "Images/light_blue.png",
        "eff_click_star.png",
        // the level indicator
        "Images/bg_indicator.png", "Images/progress.png", "Images/progress_r.png", "Images/level_0.png",
        "Images/reddot.png",
        // the daily reward dialog
        "Images/bk_image_2.png", "Images/star_yellow.png", "Images/text100.png", "Images/bg_daileitem_0.png",
        "Images/bg_daileitem_1.png", "Images/title_image.png", "Images/text_meiri_jiangli.png",
        "Images/bg_button1.png", "Images/text_ok.png",
    };
    return names;
}

// What else the first screen reads at its start: its fonts and the block explosions'
// particle files, one a frame while the splash shows.
std::vector<std::function<void()>> firstScreenFiles() {
    std::vector<std::function<void()>> jobs;
    for (const char* font : {"wb.fnt", "gold.fnt", "db.fnt", "bs.fnt"})
        jobs.push_back([font] { BMFontConfiguration::getOrLoad(ResourcePath::makeFntPath(font)); });
    for (int colour = 0; colour < 5; ++colour)
        jobs.push_back([colour] {
            ParticleSystem::preloadFile(ResourcePath::makeResPath("eff_click_star_" + std::to_string(colour) + ".plist"));
        });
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
        TextureCache::getInstance()->prefetch(firstScreenPictures());
        warmUp_ = firstScreenFiles();
        schedule(
            [this](float) {
                if (warmed_ < warmUp_.size()) warmUp_[warmed_++]();
                if (warmed_ == warmUp_.size()) unschedule("warmUp");
            },
            "warmUp");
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
    // The splash's own pictures go; the first screen's, decoded meanwhile, stay for it.
    removeAllChildren();
    shown_ = nullptr;
    TextureCache* cache = TextureCache::getInstance();
    cache->removeUnusedTextures();
    Director::getInstance()->replaceScene(MainLayer::scene());
    cache->endPrefetch();
    if (GameConfig::GetInstance()->hasChannel("huawei")) PlatformMessage::getInstance()->sendMessage(SplashEnd, "");
}
