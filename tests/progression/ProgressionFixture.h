// A headless play layer for the progression panels: the real MainLayer on the null renderer
// with the generated assets, a fresh writable directory, the clock fixed at a chosen local
// time, and a host that records messages so tests can answer the network-time request.
// `restartProcess` starts a new run (a new day check) on the same data.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/Scratch.h"
#include "engine/Engine.h"
#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/NullRenderer.h"
#include "game/board/Block.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformHost.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/progression/DailyLogin.h"
#include "game/progression/PersonalProfile.h"
#include "game/progression/RewardDialogs.h"
#include "game/props/SharedRandom.h"
#include "support/GameProcess.h"

// Records what the game sends to the host.
class RecordingHost : public PlatformHost {
public:
    void receivePlatformMessage(const std::string& text, int type, int) override { messages.push_back({type, text}); }
    int count(int type) const {
        int n = 0;
        for (const auto& m : messages) n += m.first == type;
        return n;
    }
    std::vector<std::pair<int, std::string>> messages;
};

class ProgressionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "CST-8", 1);
        tzset();
        dataDir = gametest::makeTempDataDir("glimzo-prog");
        ASSERT_FALSE(dataDir.empty());
        engine::Clock::setFixed(static_cast<double>(localTime(2026, 3, 10, 12, 0)));
        startProcess();
    }
    void TearDown() override {
        stopProcess();
        engine::Clock::useSystemClock();
        gametest::removeDataDir(dataDir);
    }

    // Epoch seconds of a wall-clock time in UTC+8 (the test process runs in that zone).
    static long long localTime(int year, int month, int day, int hour, int minute, int second = 0) {
        return testsupport::localTime(year, month, day, hour, minute, second);
    }
    void setNow(long long epoch) { engine::Clock::setFixed(static_cast<double>(epoch)); }

    virtual std::unique_ptr<engine::Renderer> makeRenderer() { return std::make_unique<engine::NullRenderer>(); }

    // Called after the settings store is ready and before the play layer is built.
    std::function<void()> beforeLayer;

    void startProcess() {
        // The daily login is what these tests are about: the store keeps its own date.
        gametest::startFreshProcess(dataDir, makeRenderer(), /*loggedInToday=*/false);
        auto* director = engine::Director::getInstance();
        PlatformMessage::setHost(&host);
        MainLayer::setFixedSeed(7);
        if (beforeLayer) beforeLayer();
        scene = MainLayer::scene();
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        layer = MainLayer::findIn(scene);
        ASSERT_NE(layer, nullptr);
        step(1);
    }
    void stopProcess() {
        PlatformMessage::setHost(nullptr);
        gametest::stopProcess();
        layer = nullptr;
    }
    void restartProcess() {
        stopProcess();
        startProcess();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    void touchAt(const engine::Vec2& p) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouchBegan(1, p);
        dispatcher->dispatchTouchEnded(1, p);
    }
    engine::Vec2 centreOf(engine::Node* node) const {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    // A player's tap on the middle of a node (a button, a tile, a cell).
    void press(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        touchAt(centreOf(node));
        step();
    }
    // The first node of that name under `root` (depth first).
    static engine::Node* findNamed(engine::Node* root, const std::string& name) {
        if (!root) return nullptr;
        for (engine::Node* child : root->getChildren()) {
            if (child->getName() == name) return child;
            if (engine::Node* found = findNamed(child, name)) return found;
        }
        return nullptr;
    }
    int stored(const std::string& key, int def = 0) const {
        return engine::UserDefault::getInstance()->getIntegerForKey(key, def);
    }
    void storeInt(const std::string& key, int value) {
        engine::UserDefault::getInstance()->setIntegerForKey(key, value);
        engine::UserDefault::getInstance()->flush();
    }
    // Marks today's login as done so the run starts without the daily dialog.
    void skipDailyDialog() {
        beforeLayer = [] {
            engine::UserDefault::getInstance()->setIntegerForKey(
                "last_login_time", static_cast<int>(DailyLoginRecoder::getLocalTime()));
            engine::UserDefault::getInstance()->flush();
        };
        restartProcess();
    }

    std::string dataDir;
    RecordingHost host;
    engine::Scene* scene = nullptr;
    MainLayer* layer = nullptr;
};
