// Drives a headless play layer the way a player does: frames stepped at 1/60 s, boards laid
// out cell by cell from text, touches at cell centres and on buttons. Fixtures that build
// the real MainLayer mix it in and set `layer`.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "support/BoardText.h"
#include "game/flow/PlayLayerProbe.h"

class PlayLayerDriver {
protected:
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    // Steps until `done` holds (checked before each frame); false when `limit` frames pass.
    bool stepUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Lets a removal settle completely: the play state clears boardBusy once all is calm.
    bool settle(int limit = 3000) {
        return stepUntil([&] { return !PlayLayerProbe(*layer).isBoardBusy(); }, limit);
    }

    void clearBoard() {
        for (int row = 0; row < kBoardSize; ++row)
            for (int col = 0; col < kBoardSize; ++col)
                if (Block* b = layer->boardView().blockAt(row, col)) {
                    b->removeFromParentAndCleanup(true);
                    layer->boardView().setBlockAtRow(row, col, nullptr);
                }
    }

    static BlockColor colorOf(char c) { return boardtext::colorOf(c); }
    static char letterOf(int color) { return boardtext::letterOf(color, '?'); }

    // Ten rows of ten characters, the top row (9) first: R G B Y P, '*' bomb, '@' rainbow,
    // '.' empty.
    void setBoard(const std::vector<std::string>& rows) {
        clearBoard();
        ASSERT_EQ(rows.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(rows[static_cast<size_t>(i)].size(), 10u) << "row " << 9 - i;
            const int row = 9 - i;
            for (int col = 0; col < 10; ++col) {
                const char c = rows[static_cast<size_t>(i)][static_cast<size_t>(col)];
                if (c == '.') continue;
                ASSERT_NE(layer->boardView().createBlockAtRow(row, col, colorOf(c)), nullptr) << "cell " << row << "," << col;
            }
        }
    }
    // The board as the same kind of text.
    std::vector<std::string> boardText() const {
        std::vector<std::string> rows;
        for (int row = 9; row >= 0; --row) {
            std::string r;
            for (int col = 0; col < 10; ++col) {
                const Block* b = layer->boardView().blockAt(row, col);
                r += b ? letterOf(b->color) : '.';
            }
            rows.push_back(r);
        }
        return rows;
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

    engine::Vec2 centre(int row, int col) const { return BoardView::originBlockPositionAtRow(row, col); }
    void touchAt(const engine::Vec2& p) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouchBegan(1, p);
        dispatcher->dispatchTouchEnded(1, p);
    }
    void tapAt(const engine::Vec2& p) { touchAt(p); }
    void tap(int row, int col) { touchAt(centre(row, col)); }
    // A player's press on a menu item: a touch at its centre on screen.
    void press(engine::Node* item) {
        ASSERT_NE(item, nullptr);
        const engine::Size s = item->getContentSize();
        touchAt(item->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }

    MainLayer* layer = nullptr;
};
