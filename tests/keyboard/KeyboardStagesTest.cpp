// A whole game by keyboard only: from the menu, Tab and Enter start it, the arrows walk the
// cursor to the group a planning player picks and Enter takes it, and dialogs that
// come up between stages are answered with Tab and Enter; five stages are passed so. No
// touch is made: every input is a key event through the dispatcher, frames at 1/60 s.
#include <algorithm>
#include <array>
#include <vector>

#include "flow/FlowFixture.h"
#include "game/board/KeyboardCursor.h"

namespace {

// The player's plan: which group to take next. The built-in player's largest-group rule
// rarely passes five stages, so each group on the board is tried on a copy and the rest of
// the stage played out greedily, in two ways (largest group first, and smallest group first
// keeping the commonest colour for the end); the group with the best outcome, the clear
// bonus counted, is taken.
class Planner {
public:
    using Grid = std::array<int, 100>;  // row 0 first; -1 empty

    static Grid gridOf(const BoardModel& board) {
        Grid g{};
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                const BlockColor c = board.colorAt(row, col);
                g[static_cast<size_t>(row * 10 + col)] = c == BlockColorNone ? -1 : static_cast<int>(c);
            }
        return g;
    }
    static CellPos best(const Grid& g) {
        CellPos choice(-1, -1);
        long bestValue = -1;
        for (const auto& [cell, size] : groups(g)) {
            Grid next = g;
            const long gained = take(next, cell);
            const long value = gained + std::max(rollout(next, true), rollout(next, false));
            if (value > bestValue) bestValue = value, choice = cell;
            (void)size;
        }
        return choice;
    }

private:
    static int at(const Grid& g, int row, int col) { return g[static_cast<size_t>(row * 10 + col)]; }
    static std::vector<CellPos> groupOf(const Grid& g, CellPos start) {
        const int colour = at(g, start.first, start.second);
        std::vector<CellPos> out{start};
        std::array<bool, 100> seen{};
        seen[static_cast<size_t>(start.first * 10 + start.second)] = true;
        for (size_t i = 0; i < out.size(); ++i) {
            const auto [r, c] = out[i];
            const int dr[4] = {1, -1, 0, 0}, dc[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                const int nr = r + dr[k], nc = c + dc[k];
                if (nr < 0 || nr >= 10 || nc < 0 || nc >= 10) continue;
                const size_t idx = static_cast<size_t>(nr * 10 + nc);
                if (seen[idx] || g[idx] != colour) continue;
                seen[idx] = true;
                out.emplace_back(nr, nc);
            }
        }
        return out;
    }
    // One cell and the size of each group of two or more.
    static std::vector<std::pair<CellPos, int>> groups(const Grid& g) {
        std::vector<std::pair<CellPos, int>> out;
        std::array<bool, 100> seen{};
        for (int row = 9; row >= 0; --row)
            for (int col = 0; col < 10; ++col) {
                const size_t idx = static_cast<size_t>(row * 10 + col);
                if (seen[idx] || g[idx] < 0) continue;
                const std::vector<CellPos> group = groupOf(g, {row, col});
                for (const auto& [r, c] : group) seen[static_cast<size_t>(r * 10 + c)] = true;
                if (group.size() >= 2) out.push_back({{row, col}, static_cast<int>(group.size())});
            }
        return out;
    }
    // Removes the group, lets the columns fall and close up; the points it pays.
    static long take(Grid& g, CellPos cell) {
        const std::vector<CellPos> group = groupOf(g, cell);
        for (const auto& [r, c] : group) g[static_cast<size_t>(r * 10 + c)] = -1;
        Grid out;
        out.fill(-1);
        int toCol = 0;
        for (int col = 0; col < 10; ++col) {
            int toRow = 0;
            for (int row = 0; row < 10; ++row)
                if (at(g, row, col) >= 0) out[static_cast<size_t>(toRow++ * 10 + toCol)] = at(g, row, col);
            if (toRow > 0) ++toCol;
        }
        g = out;
        return BoardModel::getScore(static_cast<long>(group.size()));
    }
    static long rollout(Grid g, bool largestFirst) {
        long total = 0;
        for (;;) {
            const auto options = groups(g);
            if (options.empty()) break;
            std::array<int, 8> count{};
            for (int v : g)
                if (v >= 0 && v < 8) ++count[static_cast<size_t>(v)];
            const int common = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
            const std::pair<CellPos, int>* pick = &options.front();
            for (const auto& o : options) {
                const bool better = largestFirst ? o.second > pick->second : o.second < pick->second;
                const bool pickCommon = at(g, pick->first.first, pick->first.second) == common;
                const bool oCommon = at(g, o.first.first, o.first.second) == common;
                if ((!largestFirst && pickCommon && !oCommon) || (better && (largestFirst || pickCommon == oCommon))) pick = &o;
            }
            total += take(g, pick->first);
        }
        int left = 0;
        for (int v : g) left += v >= 0;
        return total + BoardModel::getBonus(left, false);
    }
};

class KeyboardStages : public FlowFixture {
protected:
    void press(engine::KeyCode code) {
        key(code);
        step();
        ++keys;
    }
    // Tab until the focus ring is on the item (false when it never comes round).
    bool focusOn(engine::MenuItem* item) {
        for (int i = 0; i < 30; ++i) {
            if (layer->focusRing().focusedButton() == item) return true;
            press(engine::KeyCode::Tab);
        }
        return layer->focusRing().focusedButton() == item;
    }
    void walkTo(CellPos target) {
        const KeyboardCursor& cursor = layer->boardKeys().keyCursor();
        if (!cursor.isShown()) press(engine::KeyCode::Up);  // the first key only shows it
        for (int i = 0; i < 40 && cursor.cell() != target; ++i) {
            if (cursor.cell().second < target.second) press(engine::KeyCode::Right);
            else if (cursor.cell().second > target.second) press(engine::KeyCode::Left);
            else if (cursor.cell().first < target.first) press(engine::KeyCode::Up);
            else press(engine::KeyCode::Down);
        }
    }
    int keys = 0;
};

}  // namespace

TEST_F(KeyboardStages, FiveStagesFromTheMenuByKeysOnly) {
    layer->boardView().input().setTouchMode(true);
    step(70);  // the menu's buttons pop in
    ASSERT_EQ(state(), kStateMenu);
    ASSERT_TRUE(focusOn(menu()->startItem)) << "Tab reaches the start button";
    press(engine::KeyCode::Enter);
    const int touchesBefore = touchId;

    int moves = 0, dialogsAnswered = 0;
    for (int frame = 0; frame < 60 * 60 * 20 && layer->progress().stage() < 5; ++frame) {
        ASSERT_NE(state(), kStateGameOver) << "stage " << layer->progress().stage() + 1 << " was lost after " << moves
                                           << " moves";
        if (layer->flags().isPopupShown()) {
            // A dialog between stages (a level-up reward): its button by Tab and Enter.
            step(30);
            if (!layer->flags().isPopupShown()) continue;
            press(engine::KeyCode::Tab);
            ASSERT_NE(layer->focusRing().focusedButton(), nullptr) << "the dialog's button takes the focus";
            press(engine::KeyCode::Enter);
            step(30);
            ++dialogsAnswered;
            ASSERT_LT(dialogsAnswered, 20);
            continue;
        }
        if (state() != kStatePlay || layer->flags().isBoardBusy()) {
            step();
            continue;
        }
        const CellPos target = Planner::best(Planner::gridOf(layer->boardModel()));
        if (target.first < 0) {
            step();
            continue;
        }
        walkTo(target);
        ASSERT_EQ(layer->boardKeys().keyCursor().cell(), target);
        const int before = layer->progress().score();
        press(engine::KeyCode::Enter);
        ++moves;
        ASSERT_GE(stepUntil([&] { return !layer->flags().isBoardBusy(); }), 0);
        EXPECT_GT(layer->progress().score(), before) << "Enter took the group under the cursor (move " << moves << ")";
    }
    EXPECT_GE(layer->progress().stage(), 5) << "five stages passed in " << moves << " moves";
    EXPECT_EQ(touchId, touchesBefore) << "no touch was made";
    EXPECT_GT(keys, moves);
}
