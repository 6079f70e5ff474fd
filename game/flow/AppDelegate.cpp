#include "game/flow/AppDelegate.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/platform/FileUtils.h"
#include "game/board/Block.h"
#include "game/bridge/HostBridge.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/flow/SplashScene.h"
#include "game/persistence/SaveNotice.h"

using namespace engine;

AppDelegate* AppDelegate::getInstance() {
    static AppDelegate instance;
    return &instance;
}

Size AppDelegate::blockScaleFor(const Size& frame) {
    if (frame.width <= 0 || frame.height <= 0) return Size(1, 1);
    const float designRatio = 960.0f / 640.0f;
    const float r = frame.height / frame.width;
    if (designRatio < r) return Size(1, designRatio / r);
    return Size(r / designRatio, 1);
}

Scene* AppDelegate::applicationDidFinishLaunching(const Size& frameSize) {
    auto* director = Director::getInstance();
    // The design area is stretched over the whole frame (no borders, aspect not kept).
    director->setDesignResolutionSize(640, 960);
    Block::s_scale = blockScaleFor(frameSize);
    HostBridge::setBannerOffset(90);
    auto* files = FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    if (std::find(paths.begin(), paths.end(), "res") == paths.end()) files->addSearchPath("res");
    // A disk that takes no saves is said on screen once.
    save::watchForUnsavableStore();
    return SplashScene::scene();
}

namespace {
void saveRunningGame() {
    MainLayer* layer = MainLayer::findIn(Director::getInstance()->getRunningScene());
    if (layer && layer->getParent()) layer->quitSave().saveOnQuit();
}
}  // namespace

void AppDelegate::applicationDidEnterBackground() {
    saveRunningGame();
    Director::getInstance()->stopAnimation();
    // The activity clock must not run on while the game is away.
    MainLayer* layer = MainLayer::findIn(Director::getInstance()->getRunningScene());
    if (layer && layer->activity().isActive()) layer->activityMode().clock().pause_act();
}

void AppDelegate::applicationWillTerminate() { saveRunningGame(); }

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    // An open options panel keeps the clock paused until it closes.
    MainLayer* layer = MainLayer::findIn(Director::getInstance()->getRunningScene());
    if (layer && layer->activity().isActive() && !layer->dialogs().isOptionsOpen()) layer->activityMode().clock().resume_act();
}
