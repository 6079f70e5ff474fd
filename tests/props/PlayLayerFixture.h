// A headless play layer for prop and save-game tests: the real MainLayer in a running scene
// on the null renderer with the generated assets and a fresh writable directory. Frames are
// stepped at 1/60 s; touches are injected at cell centres and on buttons. `restartProcess`
// tears everything down and starts the layer again on the same data, as a new run would.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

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
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"
#include "game/progression/PersonalProfile.h"
#include "game/props/SharedRandom.h"
#include "support/GameProcess.h"

class PlayLayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = gametest::makeTempDataDir("glimzo-props");
        ASSERT_FALSE(dataDir.empty());
        startProcess();
    }

    void TearDown() override {
        stopProcess();
        gametest::removeDataDir(dataDir);
    }

    // Everything a new run of the program starts from, on the kept data directory.
    void startProcess() {
        gametest::startFreshProcess(dataDir);
        auto* director = engine::Director::getInstance();
        scene = MainLayer::scene();
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        layer = MainLayer::getInstance();
        ASSERT_NE(layer, nullptr);
        step(1);
    }

    void stopProcess() {
        gametest::stopProcess();
        layer = nullptr;
    }

    void restartProcess() {
        stopProcess();
        startProcess();
    }

    // Play with an empty board (the kept-board flag makes the play state fill nothing).
    void enterPlayWithEmptyBoard() {
        layer->popupShown = false;
        layer->resumed = true;
        layer->changeState(kStatePlay);
        step(1);
        layer->popupShown = false;
        clearBoard();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    bool stepUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    bool settle(int limit = 3000) {
        return stepUntil([&] { return !layer->boardBusy; }, limit);
    }

    void clearBoard() {
        for (int row = 0; row < kBoardSize; ++row)
            for (int col = 0; col < kBoardSize; ++col)
                if (Block* b = layer->blockAt(row, col)) {
                    b->removeFromParentAndCleanup(true);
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
    static char letterOf(int color) {
        switch (color) {
            case BlockColorRed: return 'R';
            case BlockColorGreen: return 'G';
            case BlockColorBlue: return 'B';
            case BlockColorYellow: return 'Y';
            case BlockColorPurple: return 'P';
            case BlockColorBoom: return '*';
            case BlockColorRgb: return '@';
            default: return '?';
        }
    }

    // Ten rows of ten characters, the top row (9) first: R G B Y P, '*' bomb, '@' rainbow, '.'.
    void setBoard(const std::vector<std::string>& rows) {
        clearBoard();
        ASSERT_EQ(rows.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(rows[static_cast<size_t>(i)].size(), 10u) << "row " << 9 - i;
            for (int col = 0; col < 10; ++col) {
                const char c = rows[static_cast<size_t>(i)][static_cast<size_t>(col)];
                if (c == '.') continue;
                ASSERT_NE(layer->createBlockAtRow(9 - i, col, colorOf(c)), nullptr);
            }
        }
    }
    // The board as the same kind of text.
    std::vector<std::string> boardText() const {
        std::vector<std::string> rows;
        for (int row = 9; row >= 0; --row) {
            std::string r;
            for (int col = 0; col < 10; ++col) {
                const Block* b = layer->blockAt(row, col);
                r += b ? letterOf(b->color) : '.';
            }
            rows.push_back(r);
        }
        return rows;
    }

    // Yellow and purple in a checker pattern: no group anywhere.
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
    void touchAt(const engine::Vec2& p) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouchBegan(1, p);
        dispatcher->dispatchTouchEnded(1, p);
    }
    void tap(int row, int col) { touchAt(centre(row, col)); }
    // A player's press on a menu item: a touch at its centre on screen.
    void press(engine::Node* item) {
        ASSERT_NE(item, nullptr);
        const engine::Size s = item->getContentSize();
        touchAt(item->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }

    static std::string text(const char* key) { return textForKey(key); }
    std::string fileText(const std::string& name) const {
        return engine::FileUtils::getInstance()->getStringFromWritablePath(name);
    }
    std::string countLabel(engine::Node* button) const {
        auto* label = dynamic_cast<engine::LabelBMFont*>(button ? button->getChildByTag(MainLayer::kPropCountLabelTag) : nullptr);
        return label ? label->getString() : std::string("<no label>");
    }
    std::string balanceLabel() const {
        engine::Node* menu = layer->getChildByTag(MainLayer::kPropMenuTag);
        engine::Node* panel = menu ? menu->getChildByTag(MainLayer::kLuckyStarPanelTag) : nullptr;
        auto* label = dynamic_cast<engine::LabelBMFont*>(panel ? panel->getChildByTag(MainLayer::kLuckyStarLabelTag) : nullptr);
        return label ? label->getString() : std::string("<no label>");
    }
    int storedInt(const std::string& key, int def = 0) const {
        return engine::UserDefault::getInstance()->getIntegerForKey(key, def);
    }

    std::string dataDir;
    engine::Scene* scene = nullptr;
    MainLayer* layer = nullptr;
};
