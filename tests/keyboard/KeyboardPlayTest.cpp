// Keyboard play of the board: keys delivered through the event dispatcher as the desktop
// window delivers them, frames stepped at 1/60 s.
#include "game/board/KeyboardCursor.h"
#include "props/PlayLayerFixture.h"

using engine::KeyCode;

// Drives the play layer by keys alone and reads the outcome back from the layer: cursor cell,
// focus ring, prop modes, score and board text. SetUp leaves an empty board in play, so a test
// lays its own with setBoard before the first key. The first key after that only shows the cursor;
// walkTo therefore needs a cursor already shown, since it compares cells after each key. Effects
// that outlast one frame are waited for with step or settle before anything is checked.
class KeyboardPlay : public PlayLayerFixture {
protected:
    void SetUp() override {
        PlayLayerFixture::SetUp();
        enterPlayWithEmptyBoard();
    }
    // Press and release fall in the same frame, so one call is one stroke and never a held key.
    // The single frame afterwards lets the layer redraw before a test looks at it.
    void key(KeyCode code) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKeyPressed(code);
        dispatcher->dispatchKeyReleased(code);
        step(1);
    }
    // Arrows from where the cursor is to the cell, as a player walks there.
    void walkTo(CellPos target) {
        while (layer->boardKeys().keyCursor().cell().second < target.second) key(KeyCode::Right);
        while (layer->boardKeys().keyCursor().cell().second > target.second) key(KeyCode::Left);
        while (layer->boardKeys().keyCursor().cell().first < target.first) key(KeyCode::Up);
        while (layer->boardKeys().keyCursor().cell().first > target.first) key(KeyCode::Down);
    }
    // The cursor's state and its picture are checked apart: isShown can be right while the node is
    // missing, invisible or has nothing drawn in it. The node is looked up by tag on each call, so
    // no pointer is kept between frames.
    bool cursorDrawn() const {
        auto* node = dynamic_cast<engine::DrawNode*>(layer->getChildByTag(BoardKeys::kKeyCursorTag));
        return node != nullptr && node->isVisible() && node->getVertexCount() > 0;
    }
    // Reds: a pair at the bottom left, a row of four in row 5 from column 3.
    static std::vector<std::string> twoGroups() {
        // The four reds fill columns 3 to 6 of row 5. They must stay the one largest group, with
        // (5, 3) as the cell the cursor starts on, because the tests name that cell directly.
        auto rows = checker();
        paint(rows, 0, 0, 'R');
        paint(rows, 0, 1, 'R');
        for (int col = 3; col < 7; ++col) paint(rows, 5, col, 'R');
        return rows;
    }
};

TEST_F(KeyboardPlay, FirstKeyShowsTheCursorOnTheLargestGroupAndArrowsMoveItWithinTheBoard) {
    setBoard(twoGroups());
    EXPECT_FALSE(layer->boardKeys().keyCursor().isShown());
    EXPECT_FALSE(cursorDrawn());
    key(KeyCode::Down);
    ASSERT_TRUE(layer->boardKeys().keyCursor().isShown());
    EXPECT_EQ(layer->boardKeys().keyCursor().cell(), CellPos(5, 3)) << "the first key only shows it, on the group of four";
    EXPECT_TRUE(cursorDrawn());
    // Now that the cursor is shown, arrows move it: Down takes (5, 3) to (4, 3), then Right takes
    // it to (4, 4).
    key(KeyCode::Down);
    key(KeyCode::Right);
    EXPECT_EQ(layer->boardKeys().keyCursor().cell(), CellPos(4, 4));
    // Twelve strokes are more than the board is wide or high. From (4, 4) a cursor that stops ends
    // at row 9, column 0, while one that wrapped round ten cells would end at row 6, column 2.
    for (int i = 0; i < 12; ++i) key(KeyCode::Up);
    for (int i = 0; i < 12; ++i) key(KeyCode::Left);
    EXPECT_EQ(layer->boardKeys().keyCursor().cell(), CellPos(9, 0)) << "the cursor stops at the edges";
    EXPECT_EQ(boardText(), twoGroups()) << "moving taps nothing";
}

TEST_F(KeyboardPlay, EnterAndSpaceTapAsATouchInBothTapModes) {
    struct Mode {
        const char* name;
        bool oneTap;
        KeyCode press;
    };
    for (const Mode mode : {Mode{"one tap, Enter", true, KeyCode::Enter}, Mode{"two taps, Space", false, KeyCode::Space}}) {
        SCOPED_TRACE(mode.name);
        // Both rounds share one layer, so score, tap mode and board are set anew; otherwise the
        // second round would add to the first one's points.
        layer->progress().setScore(0);
        layer->boardView().input().setTouchMode(mode.oneTap);
        setBoard(twoGroups());
        // The second round may find the cursor still shown, and then this key would move it
        // instead of showing it.
        if (!layer->boardKeys().keyCursor().isShown()) key(KeyCode::Up);  // shows it on the group of four
        walkTo(CellPos(5, 3));
        ASSERT_EQ(layer->boardKeys().keyCursor().cell(), CellPos(5, 3));
        if (!mode.oneTap) {
            key(mode.press);
            // Half a second gives a wrongly started removal time to change the board, so an
            // unchanged board means something.
            step(30);
            EXPECT_EQ(boardText(), twoGroups()) << "the first press only previews";
            EXPECT_EQ(layer->progress().score(), 0);
        }
        key(mode.press);
        ASSERT_TRUE(settle());
        EXPECT_EQ(layer->progress().score(), BoardModel::getScore(4)) << "a group of four pays as a tap on it";
        // Each of these columns loses one block of ten, so nine remain in rows 0 to 8 and row 5 is
        // filled again from row 6.
        for (int col = 3; col < 7; ++col) EXPECT_NE(layer->boardView().blockAt(5, col), nullptr) << "the column above fell in";
        EXPECT_EQ(layer->boardView().blockAt(0, 0)->color, BlockColorRed) << "the pair is left alone";
    }
}

TEST_F(KeyboardPlay, ATouchHidesTheCursorUntilTheNextKey) {
    setBoard(twoGroups());
    key(KeyCode::Left);
    // The first Left only shows the cursor on (5, 3); this one moves it off the group. Without
    // that step, coming back to (5, 3) later could not be told from a remembered position.
    key(KeyCode::Left);
    ASSERT_EQ(layer->boardKeys().keyCursor().cell(), CellPos(5, 2));
    tap(9, 9);  // a lone block: the tap takes nothing
    step(1);
    EXPECT_FALSE(layer->boardKeys().keyCursor().isShown());
    EXPECT_FALSE(cursorDrawn());
    // Enter is the first key after the touch, so it is spent on showing the cursor, just as an
    // arrow would be.
    key(KeyCode::Enter);
    EXPECT_TRUE(layer->boardKeys().keyCursor().isShown());
    EXPECT_EQ(layer->boardKeys().keyCursor().cell(), CellPos(5, 3)) << "back on the largest group, and nothing tapped";
    EXPECT_EQ(boardText(), twoGroups());
}

TEST_F(KeyboardPlay, LettersPressThePropButtons) {
    setBoard(twoGroups());
    // One of each prop is enough for the buttons to act at once; with none left, S raises a
    // question instead.
    for (PROPTYPE type : {PROP_HAMMER, PROP_SHUFFLE, PROP_PENCIL}) layer->propController().shop().setProp(type, 1);
    key(KeyCode::H);
    EXPECT_TRUE(layer->propController().modes().isHammerMode());
    key(KeyCode::H);
    EXPECT_FALSE(layer->propController().modes().isHammerMode()) << "a second H ends it, as the button does";
    key(KeyCode::B);
    EXPECT_TRUE(layer->propController().modes().isColorMode());
    key(KeyCode::B);
    EXPECT_FALSE(layer->propController().modes().isColorMode());
    // Unlike the hammer and colour modes, which wait for a second press to end, a shuffle runs out
    // by itself, here within 30 frames, and uses up the one in stock.
    key(KeyCode::S);
    EXPECT_TRUE(layer->propController().modes().isShuffling());
    step(30);
    EXPECT_FALSE(layer->propController().modes().isShuffling());
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_SHUFFLE), 0);
}

TEST_F(KeyboardPlay, KeysLeaveTheBoardAloneWhileAQuestionIsUp) {
    setBoard(twoGroups());
    // No shuffle in stock but 20 stars to pay with: S then asks before spending, which puts the
    // dialog up.
    layer->propController().shop().setProp(PROP_SHUFFLE, 0);
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 20);
    key(KeyCode::S);
    ASSERT_NE(question(), nullptr);
    // On a free board this key would show the cursor, so a cursor still hidden afterwards tells
    // that the keys did not get through to the board.
    key(KeyCode::Up);
    key(KeyCode::Enter);
    EXPECT_FALSE(layer->boardKeys().keyCursor().isShown());
    EXPECT_EQ(boardText(), twoGroups());
    answer(false);
    EXPECT_EQ(layer->props().luckyStars(), 20);
}

TEST_F(KeyboardPlay, AWholeStagePlayedByKeysPaysEachGroupAsATapAndEndsTheStage) {
    layer->boardView().input().setTouchMode(true);
    layer->progress().setScore(0);
    setBoard(twoGroups());
    key(KeyCode::Right);  // shows the cursor
    int moves = 0;
    // A move takes at least two of the 100 blocks, so 50 moves are the most a stage can have; the
    // limit of 100 only stops a loop that makes no progress.
    while (layer->getCurStateId() == kStatePlay && moves < 100) {
        const CellPos target = KeyboardCursor::largestGroup(layer->boardModel());
        // The size has to be read before Enter, because the blocks are gone once the board
        // settles. The target is likewise sought anew on each pass, as falling blocks form new
        // groups.
        const int size = layer->boardModel().groupSizeAt(target.first, target.second);
        ASSERT_GE(size, 2) << "play goes on only while a group is left";
        walkTo(target);
        ASSERT_EQ(layer->boardKeys().keyCursor().cell(), target);
        const long before = layer->progress().score();
        key(KeyCode::Enter);
        ASSERT_TRUE(settle());
        ++moves;
        // The move that ends the stage is left out of the comparison, since by then the score may
        // hold more than the group's own points.
        if (layer->getCurStateId() == kStatePlay) {
            EXPECT_EQ(layer->progress().score() - before, BoardModel::getScore(size)) << "move " << moves;
        }
    }
    // Only two groups were painted, so more than two moves means that others on the board were
    // played too.
    EXPECT_GT(moves, 2);
    EXPECT_EQ(layer->getCurStateId(), kStateResult) << "the stage ends when no group is left";
}

TEST_F(KeyboardPlay, TabWalksTheQuestionsButtonsOnlyAndEnterPressesTheFocusedOne) {
    setBoard(twoGroups());
    layer->propController().shop().setProp(PROP_SHUFFLE, 0);
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 20);
    key(KeyCode::S);
    ASSERT_NE(question(), nullptr);
    std::vector<engine::MenuItem*> seen;
    // With two buttons A and B, four Tabs give A, B, A, B. The ring then stands on B, so BackTab
    // returns to A and the next Tab reaches B, the cancel button.
    for (int i = 0; i < 4; ++i) {
        key(KeyCode::Tab);
        engine::MenuItem* focused = layer->focusRing().focusedButton();
        ASSERT_NE(focused, nullptr);
        bool inQuestion = false;
        // Climbs from the button through its parents to the root; the button belongs to the dialog
        // if the question is met on the way.
        for (const engine::Node* n = focused; n != nullptr; n = n->getParent()) inQuestion = inQuestion || n == question();
        EXPECT_TRUE(inQuestion) << "only the dialog's buttons take the focus";
        seen.push_back(focused);
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]) << "two buttons, the ring goes round";
    key(KeyCode::BackTab);
    EXPECT_EQ(layer->focusRing().focusedButton(), seen[0]);
    key(KeyCode::Tab);  // the right-hand one: cancel
    key(KeyCode::Enter);
    step(2);
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(layer->propController().modes().isShuffling());
    EXPECT_EQ(layer->props().luckyStars(), 20) << "the cancel button was pressed";
    EXPECT_EQ(boardText(), twoGroups()) << "Enter pressed the button, not the board";
}

TEST_F(KeyboardPlay, TabOnThePlayScreenFocusesAPropButtonThatEnterPresses) {
    setBoard(twoGroups());
    layer->propController().shop().setProp(PROP_HAMMER, 1);
    engine::Node* hammer = layer->propController().bar().button(PROP_HAMMER);
    // The place of the hammer in the ring is not assumed: Tab is pressed until it comes up, and
    // after 20 tries the assertion below fails instead of the loop running on.
    for (int i = 0; i < 20 && layer->focusRing().focusedButton() != hammer; ++i) key(KeyCode::Tab);
    ASSERT_EQ(layer->focusRing().focusedButton(), hammer);
    // With a button focused, Space goes to the button and not to the cell under the cursor.
    key(KeyCode::Space);
    EXPECT_TRUE(layer->propController().modes().isHammerMode());
    tap(9, 9);
    EXPECT_EQ(layer->focusRing().focusedButton(), nullptr) << "a touch hides the ring";
}
