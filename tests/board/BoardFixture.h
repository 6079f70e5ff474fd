// A headless play layer for board tests: the real MainLayer in a running scene on the null
// renderer, with the generated assets, a fresh writable directory and the silent audio
// backend (which counts what was played). Boards are laid out cell by cell from text,
// frames are stepped at 1/60 s and touches are injected at cell centres.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/NullRenderer.h"
#include "game/board/Block.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/progression/PersonalProfile.h"
#include "support/GameProcess.h"
#include "support/PlayLayerDriver.h"

class BoardFixture : public ::testing::Test, protected PlayLayerDriver {
protected:
    void SetUp() override {
        dataDir = gametest::makeTempDataDir("glimzo-board");
        ASSERT_FALSE(dataDir.empty());
        engine::setLogLevel(engine::LogLevel::Warn);
        gametest::startFreshProcess(dataDir, makeRenderer());
        auto* director = engine::Director::getInstance();
        scene = MainLayer::scene();
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        layer = MainLayer::findIn(scene);
        ASSERT_NE(layer, nullptr);
        step(1);
        layer->flags().setPopupShown(false);
        // Play with an empty board: the kept-board flag makes the play state fill nothing.
        layer->flags().setResumed(true);
        layer->changeState(kStatePlay);
        step(1);
        layer->flags().setPopupShown(false);
        clearBoard();
        engine::AudioEngine::getInstance()->resetStats();
    }

    // The null renderer; screenshot tests draw real pixels instead.
    virtual std::unique_ptr<engine::Renderer> makeRenderer() { return std::make_unique<engine::NullRenderer>(); }

    void TearDown() override {
        gametest::stopProcess();
        gametest::removeDataDir(dataDir);
    }

    int plays(const std::string& sound) const {
        const auto& stats = engine::AudioEngine::getInstance()->getStats();
        auto it = stats.effectPlays.find("Sounds/" + sound);
        return it == stats.effectPlays.end() ? 0 : it->second;
    }

    int fireworkPlays() const { return plays("fireworks_01.mp3") + plays("fireworks_02.mp3"); }

    static std::string text(const char* key) {
        const char* t = LanguageUtil::getInstance() ? LanguageUtil::getInstance()->getStrByKey(key) : nullptr;
        return t ? t : "";
    }

    std::string dataDir;
    engine::Scene* scene = nullptr;
};
