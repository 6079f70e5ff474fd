#include "game/ui/SplashScene.h"

#include "engine/base/Log.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/ResourcePath.h"
#include "game/flow/MainLayer.h"
#include "game/online/GameConfig.h"

using namespace engine;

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
    TextureCache::getInstance()->removeAllTextures();
    Director::getInstance()->replaceScene(MainLayer::scene());
    if (GameConfig::GetInstance()->hasChannel("huawei")) PlatformMessage::getInstance()->sendMessage(SplashEnd, "");
}
