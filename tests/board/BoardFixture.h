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
#include "game/progression/PersonalProfile.h"
#include "support/GameProcess.h"

class BoardFixture : public ::testing::Test {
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
        layer = MainLayer::getInstance();
        ASSERT_NE(layer, nullptr);
        step(1);
        layer->popupShown = false;
        // Play with an empty board: the kept-board flag makes the play state fill nothing.
        layer->resumed = true;
        layer->changeState(kStatePlay);
        step(1);
        layer->popupShown = false;
        clearBoard();
        engine::AudioEngine::getInstance()->resetStats();
    }

    // The null renderer; screenshot tests draw real pixels instead.
    virtual std::unique_ptr<engine::Renderer> makeRenderer() { return std::make_unique<engine::NullRenderer>(); }

    void TearDown() override {
        gametest::stopProcess();
        gametest::removeDataDir(dataDir);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    // Steps until `done` holds (checked before each frame); false when `limit` frames pass.
    bool stepUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Lets a removal settle completely: the play state clears boardBusy once all is calm.
    bool settle(int limit = 2000) {
        return stepUntil([&] { return !layer->boardBusy; }, limit);
    }

    void clearBoard() {
        for (int row = 0; row < kBoardSize; ++row)
            for (int col = 0; col < kBoardSize; ++col)
                if (Block* b = layer->blockAt(row, col)) {
                    layer->blockBatch->removeChild(b, true);
                    layer->setBlockAtRow(row, col, nullptr);
                }
    }

    static BlockColor colorOf(char c) {
        switch (c) {
            case 'R': return BlockColorRed;
            case 'G': return BlockColorGreen;
            case 'B': return BlockColorBlue;
            case 'Y': return BlockColorYellow;
            case 'P': return BlockColorPurple;
            case '*': return BlockColorBoom;
            case '@': return BlockColorRgb;
            default: return BlockColorNone;
        }
    }

    // Ten rows of ten characters, the top row (9) first: R G B Y P, '*' bomb, '@' rainbow,
    // '.' empty.
    void setBoard(const std::vector<std::string>& rows) {
        clearBoard();
        ASSERT_EQ(rows.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(rows[static_cast<size_t>(i)].size(), 10u) << "row " << 9 - i;
            int row = 9 - i;
            for (int col = 0; col < 10; ++col) {
                char c = rows[static_cast<size_t>(i)][static_cast<size_t>(col)];
                if (c == '.') continue;
                ASSERT_NE(layer->createBlockAtRow(row, col, colorOf(c)), nullptr) << "cell " << row << "," << col;
            }
        }
    }

    // A full board of yellow and purple in a checker pattern (no group anywhere), on which
    // tests paint their groups.
    static std::vector<std::string> checker() {
        std::vector<std::string> rows;
        for (int i = 0; i < 10; ++i) {
            std::string r;
            for (int col = 0; col < 10; ++col) r += ((9 - i + col) % 2) ? 'Y' : 'P';
            rows.push_back(r);
        }
        return rows;
    }
    static void paint(std::vector<std::string>& rows, int row, int col, char c) {
        rows[static_cast<size_t>(9 - row)][static_cast<size_t>(col)] = c;
    }

    engine::Vec2 centre(int row, int col) const { return layer->originBlockPositionAtRow(row, col); }

    void tapAt(const engine::Vec2& p) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouchBegan(1, p);
        dispatcher->dispatchTouchEnded(1, p);
    }
    void tap(int row, int col) { tapAt(centre(row, col)); }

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
    MainLayer* layer = nullptr;
};
