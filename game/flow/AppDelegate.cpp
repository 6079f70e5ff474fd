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

Scene* AppDelegate::applicationDidFinishLaunching() {
    auto* director = Director::getInstance();
    director->setDesignResolutionSize(640, 960);
    // The design area is never stretched (the renderer letterboxes it), so a 64 x 64 cell is
    // square as drawn: blocks and the pictures sized with them take no per-axis correction.
    Block::s_scale = Size(1, 1);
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
