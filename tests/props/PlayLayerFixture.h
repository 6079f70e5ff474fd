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
#include "game/flow/PlayParts.h"
#include "game/progression/PersonalProfile.h"
#include "game/props/SharedRandom.h"
#include "game/ui/AlertView.h"
#include "support/GameProcess.h"
#include "support/PlayLayerDriver.h"

class PlayLayerFixture : public ::testing::Test, protected PlayLayerDriver {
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

    // What the menu's Continue does once its countdown ends.
    void continueSavedGame() {
        ASSERT_EQ(layer->getCurStateId(), kStateMenu);
        ASSERT_TRUE(layer->gameSaver().savedGameExists());
        layer->stageFlow().resetGame();
        layer->gameSaver().loadGame();
        layer->gameSaver().resumeGame();
    }

    // Everything a new run of the program starts from, on the kept data directory.
    void startProcess() {
        gametest::startFreshProcess(dataDir);
        auto* director = engine::Director::getInstance();
        scene = MainLayer::scene();
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        layer = MainLayer::findIn(scene);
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
        layer->flags().setPopupShown(false);
        layer->flags().setResumed(true);
        layer->changeState(kStatePlay);
        step(1);
        layer->flags().setPopupShown(false);
        clearBoard();
    }

    static std::string text(const char* key) { return textForKey(key); }
    std::string fileText(const std::string& name) const {
        return engine::FileUtils::getInstance()->getStringFromWritablePath(name);
    }
    std::string countLabel(engine::Node* button) const {
        auto* label = dynamic_cast<engine::LabelBMFont*>(button ? button->getChildByTag(PropBar::kCountLabelTag) : nullptr);
        return label ? label->getString() : std::string("<no label>");
    }
    std::string balanceLabel() const {
        engine::Node* menu = layer->getChildByTag(PropBar::kMenuTag);
        engine::Node* panel = menu ? menu->getChildByTag(PropBar::kLuckyStarPanelTag) : nullptr;
        auto* label = dynamic_cast<engine::LabelBMFont*>(panel ? panel->getChildByTag(PropBar::kLuckyStarLabelTag) : nullptr);
        return label ? label->getString() : std::string("<no label>");
    }
    int storedInt(const std::string& key, int def = 0) const {
        return engine::UserDefault::getInstance()->getIntegerForKey(key, def);
    }

    // The question dialog the layer shows, or null.
    AlertView* question() const { return dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag)); }
    // Answers it as its OK (yes) or cancel button would, and lets it go.
    void answer(bool yes) {
        AlertView* q = question();
        ASSERT_NE(q, nullptr) << "no question is up";
        if (yes) q->button1Callback(nullptr);
        else q->button2Callback(nullptr);
        step(2);
    }
    // Whether a label somewhere under the node shows the text.
    static bool showsText(const engine::Node* node, const std::string& wanted) {
        if (node == nullptr) return false;
        if (auto* label = dynamic_cast<const engine::LabelBMFont*>(node); label && label->getString() == wanted) return true;
        for (const engine::Node* child : node->getChildren())
            if (showsText(child, wanted)) return true;
        return false;
    }

    std::string dataDir;
    engine::Scene* scene = nullptr;
};
