// A headless play layer in the activity mode, entered as a player enters it: the menu's
// activity button, the intro panel's start button, then the stage intro into play.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "flow/FlowFixture.h"
#include "game/activity/StartLayer.h"
#include "game/flow/AppDelegate.h"
#include "game/flow/LifeLayer.h"
#include "game/persistence/SettingsKeys.h"
#include "support/MenuSearch.h"

class ActivityFixture : public FlowFixture {
protected:
    startLayer* intro() const { return dynamic_cast<startLayer*>(layer->getChildByTag(ActivitySession::kPanelTag)); }
    LifeLayer* offer() const { return dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag)); }
    int timeLeft() const { return layer->activity().timeLeft(); }
    int storedLevel() const {
        return engine::UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
    }
    void storeLevel(int level) {
        engine::UserDefault::getInstance()->setIntegerForKey(keys::kActModeLevel, level);
        engine::UserDefault::getInstance()->flush();
    }
    // A menu button or panel button pressed where the player sees it.
    void press(engine::Node* item) {
        ASSERT_NE(item, nullptr);
        const engine::Size s = item->getContentSize();
        const engine::Vec2 at = item->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        tap(at.x, at.y);
    }
    // The menu's activity button, after its pop-in.
    void openIntro() {
        step(40);
        press(menu()->actModeItem);
        ASSERT_NE(intro(), nullptr) << "the activity button opens the intro panel";
        step(20);  // the panel scales in
    }
    // From the menu through the panel into play, the board at rest.
    void enterPlay() {
        openIntro();
        press(intro()->startButton());
        ASSERT_GE(stepUntil([&] { return state() == kStatePlay; }, 600), 0);
        ASSERT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }), 0);
    }
    // A full board of yellow and purple in a checker pattern (no group), with `paint`
    // cells given another colour; rows are given from the top (row 9) down.
    void layBoard(const std::vector<std::string>& rows) {
        layer->boardView().clearBoard();
        for (int i = 0; i < 10; ++i) {
            for (int col = 0; col < 10; ++col) {
                const int row = 9 - i;
                const char c = rows[static_cast<size_t>(i)][static_cast<size_t>(col)];
                BlockColor color = ((row + col) % 2) ? BlockColorYellow : BlockColorPurple;
                if (c == 'R') color = BlockColorRed;
                if (c == 'G') color = BlockColorGreen;
                if (c == 'B') color = BlockColorBlue;
                layer->boardView().createBlockAtRow(row, col, color);
            }
        }
    }
    // Red in the bottom `n` cells (row by row from the bottom left): one group of n.
    void layRedGroup(int n) {
        std::vector<std::string> rows(10, std::string(10, '.'));
        for (int k = 0; k < n; ++k) rows[static_cast<size_t>(9 - k / 10)][static_cast<size_t>(k % 10)] = 'R';
        layBoard(rows);
    }
    void tapCell(int row, int col) {
        const engine::Vec2 at = layer->convertToWorldSpace(BoardView::originBlockPositionAtRow(row, col));
        tap(at.x, at.y);
    }
    // The trace records of one kind.
    std::vector<Json::Value> records(const std::string& event) const {
        std::vector<Json::Value> out;
        for (const Json::Value& r : trace)
            if (r["event"].asString() == event) out.push_back(r);
        return out;
    }
    int tracked(const std::string& text) const {
        int n = 0;
        for (const RecordingHost::Message& m : host.messages) n += m.type == TrackEvent && m.text == text;
        return n;
    }
    // Runs the clock down to `seconds` left at once, then steps to the next tick.
    void runClockTo(int seconds) { layer->activity().setTimeLeft(seconds + 1); }
    static engine::MenuItem* findItem(engine::Node* root, const std::string& name) {
        return testsupport::findMenuItem(root, name);
    }
    static engine::MenuItem* findTag(engine::Node* root, int tag) { return testsupport::findMenuItem(root, tag); }
};
