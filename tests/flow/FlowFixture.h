// A headless play layer for the game-flow and dialog tests: the real MainLayer in a running scene on
// the null renderer, with the generated assets, a fresh writable directory, the silent
// audio backend, a recording host behind the message channel and a recording trace.
// Frames are stepped at 1/60 s; touches and keys are injected as a player would make them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "engine/Engine.h"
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
#include "game/flow/GameStates.h"
#include "game/flow/GameTrace.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/flow/MenuState.h"
#include "game/flow/PlayLayerProbe.h"
#include "game/online/GameConfig.h"
#include "game/progression/PersonalProfile.h"
#include "support/GameProcess.h"

// Keeps every message the game sends to the host.
class RecordingHost : public PlatformHost {
public:
    struct Message {
        int type;
        std::string text;
    };
    void receivePlatformMessage(const std::string& text, int type, int) override { messages.push_back({type, text}); }
    int count(int type) const {
        int n = 0;
        for (const Message& m : messages) n += m.type == type;
        return n;
    }
    std::vector<Message> messages;
};

// The engine set up as the game runs it, without a scene yet: the null renderer, the
// generated assets, a fresh writable directory, the silent audio backend, fresh managers and
// the recording host behind the message channel.
class GameEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = gametest::makeTempDataDir("glimzo-flow");
        ASSERT_FALSE(dataDir.empty());
        gametest::startFreshProcess(dataDir);
        PlatformMessage::setHost(&host);
    }

    void TearDown() override {
        PlatformMessage::setHost(nullptr);
        gametest::stopProcess();
        gametest::removeDataDir(dataDir);
    }

    RecordingHost host;
    std::string dataDir;
};

class FlowFixture : public GameEnvironment {
protected:
    void SetUp() override {
        GameEnvironment::SetUp();
        if (HasFatalFailure()) return;
        BoardView::setLastLandingFrame(-100);  // no landing heard just before the test
        MainLayer::setFixedSeed(7);
        GameTrace::setSink([this](const Json::Value& record) { trace.push_back(record); });
        beforeLayer();
        scene = MainLayer::scene();
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->runWithScene(scene);
        layer = MainLayer::findIn(scene);
        ASSERT_NE(layer, nullptr);
        step(1);
    }

    void TearDown() override {
        GameTrace::setSink(nullptr);
        GameEnvironment::TearDown();
    }

    // Runs before the play layer is built (tests prepare files and settings here).
    virtual void beforeLayer() {}

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    // Steps until `done` holds (checked before each frame); returns the frames stepped, or
    // -1 when `limit` frames pass first.
    int stepUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            step();
        }
        return done() ? limit : -1;
    }
    int frames() const { return static_cast<int>(engine::Director::getInstance()->getTotalFrames()); }
    PlayLayerProbe probe() const { return PlayLayerProbe(*layer); }
    int state() const { return probe().state(); }
    MenuState* menu() const { return probe().menu(); }
    ResultState* result() const { return probe().result(); }

    void tap(float x, float y) {
        auto* input = engine::Director::getInstance()->getEventDispatcher();
        input->dispatchTouchBegan(touchId, engine::Vec2(x, y));
        input->dispatchTouchEnded(touchId, engine::Vec2(x, y));
        ++touchId;
    }
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
        tap(at.x, at.y);
    }
    // On the game-over screen: waits until its buttons take presses, then taps "retry" or
    // "menu" where the player sees it.
    void chooseOnGameOver(const std::string& button) {
        auto* over = static_cast<GameOverState*>(layer->stateMachine()->getState(kStateGameOver));
        ASSERT_NE(over, nullptr);
        ASSERT_GE(stepUntil([&] { return over->choicesEnabled(); }, 120), 0) << "the game-over buttons";
        tapNode(over->choice(button));
        step();
    }
    void key(engine::KeyCode code) {
        auto* input = engine::Director::getInstance()->getEventDispatcher();
        input->dispatchKeyPressed(code);
        input->dispatchKeyReleased(code);
    }

    // The "state" trace records as (frame, to).
    std::vector<std::pair<int, int>> stateChanges() const {
        std::vector<std::pair<int, int>> out;
        for (const Json::Value& r : trace)
            if (r["event"].asString() == "state") out.emplace_back(r["frame"].asInt(), r["to"].asInt());
        return out;
    }

    void clearBoard() { layer->boardView().clearBoard(); }
    // Blocks of alternating colours that never form a group, `count` of them from the
    // bottom-left cell, row by row.
    void placeLoneBlocks(int count) {
        clearBoard();
        for (int k = 0; k < count; ++k) {
            const int row = k / 10, col = k % 10;
            layer->boardView().createBlockAtRow(row, col, static_cast<BlockColor>((row + col) % 2 == 0 ? BlockColorYellow : BlockColorPurple));
        }
    }
    // From the menu into play with the board replaced by `count` lone blocks: the next
    // settle finds no move, so the result state follows.
    void playStageWith(int count) {
        layer->changeState(kStateStage);
        layer->flags().setResumed(true);  // play keeps the (empty) board; the test lays out its own
        ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }), 0);
        placeLoneBlocks(count);
        layer->flags().setBoardBusy(true);
    }

    std::vector<Json::Value> trace;
    engine::Scene* scene = nullptr;
    MainLayer* layer = nullptr;
    int touchId = 1;
};
