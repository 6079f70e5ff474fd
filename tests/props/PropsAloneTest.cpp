// The props over a board's view on a plain layer, without the play layer: a model, the
// flags, an activity session and a bonus round of their own, and recording callbacks where
// the game saver would be told. Board taps are injected through the engine's dispatcher and
// frames stepped at 1/60 s as the play state steps the board.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "game/activity/ActivitySession.h"
#include "game/board/Block.h"
#include "game/board/BoardInput.h"
#include "game/board/BoardView.h"
#include "game/board/StageProgress.h"
#include "game/bonus/BonusRound.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/PropController.h"
#include "game/ui/AlertView.h"
#include "game/ui/PlayFlags.h"
#include "support/GameProcess.h"

namespace {

class PropsAlone : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = gametest::makeTempDataDir("glimzo-propsalone");
        ASSERT_FALSE(dataDir.empty());
        engine::setLogLevel(engine::LogLevel::Warn);
        gametest::startFreshProcess(dataDir);
        layer = gametest::runPlainLayer();
        step();

        // The board's questions about prop modes go to the props, as the play layer wires them.
        BoardEvents events;
        events.hammerMode = [this] { return props->modes().isHammerMode(); };
        events.brushMode = [this] { return props->modes().isColorMode(); };
        events.hammerTarget = [this] { return props->modes().hammerTarget(); };
        events.colorPanel = [this] { return props->modes().colorPanel(); };
        events.hammerTapped = [this](Block* block) { props->hammer().handleHammer(block); };
        events.boardTouched = [this] { props->idleHint().BeginAI(); };
        events.pointsAdded = [] {};
        view = std::make_unique<BoardView>(*layer, model, progress, flags, std::move(events));
        props = std::make_unique<PropController>(*layer, *view, model, flags,
                                                 PropEvents{
                                                     .hintArmed = [] {},
                                                     .starsSpent = [this] { ++starsSpent; },
                                                     .countsLoaded = [this] { props->inventory().setLuckyStars(20); },
                                                 });
        // No timed mode runs here: no clock.
        props->attach(activity, nullptr, bonus);
        ASSERT_TRUE(view->initBoard());
        view->input().enableBoardTouch();
        props->initProps();
    }
    void TearDown() override {
        props.reset();
        view.reset();
        gametest::stopProcess();
        gametest::removeDataDir(dataDir);
    }

    // Rows from the top (row 9) down; '.' is an empty cell, RGBYP the plain colours.
    void setBoard(const std::vector<std::string>& rows) {
        static const std::map<char, BlockColor> colours = {{'R', BlockColorRed},
                                                           {'G', BlockColorGreen},
                                                           {'B', BlockColorBlue},
                                                           {'Y', BlockColorYellow},
                                                           {'P', BlockColorPurple}};
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t col = 0; col < rows[i].size(); ++col)
                if (auto it = colours.find(rows[i][col]); it != colours.end())
                    view->createBlockAtRow(kBoardSize - 1 - static_cast<int>(i), static_cast<int>(col), it->second);
    }
    // What the model holds, cell by cell, with the sprite in each cell checked against it.
    std::multiset<std::pair<std::pair<int, int>, int>> occupied() const {
        std::multiset<std::pair<std::pair<int, int>, int>> cells;
        for (int row = 0; row < kBoardSize; ++row)
            for (int col = 0; col < kBoardSize; ++col) {
                Block* block = view->blockAt(row, col);
                const BlockColor colour = model.colorAt(row, col);
                EXPECT_EQ(block != nullptr, colour != BlockColorNone) << "cell " << row << "," << col;
                if (block == nullptr) continue;
                EXPECT_EQ(block->color, colour) << "cell " << row << "," << col;
                EXPECT_EQ(block->row, row);
                EXPECT_EQ(block->col, col);
                const engine::Vec2 at = BoardView::originBlockPositionAtRow(row, col);
                EXPECT_NEAR(block->getPositionX(), at.x, 1e-3);
                EXPECT_NEAR(block->getPositionY(), at.y, 1e-3);
                cells.insert({{row, col}, colour});
            }
        return cells;
    }
    static std::multiset<int> coloursOf(const std::multiset<std::pair<std::pair<int, int>, int>>& cells) {
        std::multiset<int> colours;
        for (const auto& cell : cells) colours.insert(cell.second);
        return colours;
    }
    static std::set<std::pair<int, int>> placesOf(const std::multiset<std::pair<std::pair<int, int>, int>>& cells) {
        std::set<std::pair<int, int>> places;
        for (const auto& cell : cells) places.insert(cell.first);
        return places;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::getInstance()->mainLoop();
            if (view) view->updateBlocks(1.f / 60.f);
        }
    }
    void tap(int row, int col) {
        auto* input = engine::Director::getInstance()->getEventDispatcher();
        const engine::Vec2 at = BoardView::originBlockPositionAtRow(row, col);
        input->dispatchTouchBegan(1, at);
        input->dispatchTouchEnded(1, at);
    }
    AlertView* question() const { return dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag)); }
    int stored(const std::string& key) const { return engine::UserDefault::getInstance()->getIntegerForKey(key, -1); }

    std::string dataDir;
    engine::Layer* layer = nullptr;
    BoardModel model;
    StageProgress progress;
    PlayFlags flags;
    ActivitySession activity;
    BonusRound bonus;
    std::unique_ptr<BoardView> view;
    std::unique_ptr<PropController> props;
    int starsSpent = 0;
};

// One pair of reds at the bottom left; the purple above them is where a prop mode points
// first (a repaint to the blue above it would join the blue on its right).
const std::vector<std::string> kSmallBoard = {
    ".", ".", ".", ".", ".", ".", ".",
    "GB",
    "YPB",
    "RRGY",
};

TEST_F(PropsAlone, TheHammerSmashesTheBlockTappedTwice) {
    setBoard(kSmallBoard);
    props->shop().setProp(PROP_HAMMER, 1);
    props->hammer().OnHammerClicked(nullptr);
    ASSERT_TRUE(props->modes().isHammerMode());
    EXPECT_EQ(props->modes().hammerTarget(), view->blockAt(1, 1)) << "it points at the suggested block first";

    // The first tap on another block moves the mark; the second one on it smashes it.
    Block* yellow = view->blockAt(0, 3);
    tap(0, 3);
    EXPECT_EQ(props->modes().hammerTarget(), yellow);
    ASSERT_NE(view->blockBatch()->getChildByTag(PropHammer::kOverlayTag), nullptr);
    EXPECT_EQ(model.numberOfBlocks(), 9) << "a mark takes nothing";
    tap(0, 3);
    EXPECT_FALSE(props->modes().isHammerMode());
    EXPECT_EQ(view->blockBatch()->getChildByTag(PropHammer::kOverlayTag), nullptr) << "the mark goes with the mode";
    step(60);
    EXPECT_EQ(model.colorAt(0, 3), BlockColorNone);
    EXPECT_EQ(model.numberOfBlocks(), 8);
    EXPECT_EQ(model.colorAt(1, 1), BlockColorPurple) << "the block it first pointed at stays";
    EXPECT_EQ(progress.score(), 5);
    EXPECT_EQ(props->shop().getPropNum(PROP_HAMMER), 0);
    EXPECT_EQ(stored(keys::pack(PROP_HAMMER)), 0);
    EXPECT_EQ(stored(keys::kHammerCount), 1);
    EXPECT_EQ(starsSpent, 0) << "a hammer from stock costs no stars";
}

// The shuffle moves the blocks among the occupied cells; from stock, or bought with stars
// after the question (the balance then goes to the game saver).
struct ShuffleCase {
    const char* name;
    int stock;
    int starsLeft;
    int starsSpent;
};

void PrintTo(const ShuffleCase& c, std::ostream* os) { *os << c.name; }

class PropsAloneShuffle : public PropsAlone, public ::testing::WithParamInterface<ShuffleCase> {};

TEST_P(PropsAloneShuffle, KeepsTheCellsAndColoursAndLandsEverySprite) {
    const ShuffleCase& c = GetParam();
    setBoard(kSmallBoard);
    props->shop().setProp(PROP_SHUFFLE, c.stock);
    const auto before = occupied();
    props->shuffle().OnShuffleClicked(nullptr);
    if (c.stock == 0) {
        ASSERT_NE(question(), nullptr) << "stars are not spent without asking";
        EXPECT_FALSE(props->modes().isShuffling());
        question()->button1Callback(nullptr);
    }
    ASSERT_TRUE(props->modes().isShuffling());
    EXPECT_FALSE(view->input().touchListener()->isEnabled()) << "no taps while the blocks move";
    tap(0, 0);
    EXPECT_FALSE(flags.isBoardBusy()) << "a tap during the moves takes no group";
    step(19);  // the 0.3 s of moves
    EXPECT_FALSE(props->modes().isShuffling());
    EXPECT_TRUE(view->input().touchListener()->isEnabled());

    const auto after = occupied();
    EXPECT_EQ(placesOf(after), placesOf(before));
    EXPECT_EQ(coloursOf(after), coloursOf(before));
    EXPECT_EQ(props->shop().getPropNum(PROP_SHUFFLE), 0);
    EXPECT_EQ(props->inventory().luckyStars(), c.starsLeft);
    EXPECT_EQ(starsSpent, c.starsSpent);
    EXPECT_EQ(stored(keys::kShuffleCount), 1);
}

INSTANTIATE_TEST_SUITE_P(Payment, PropsAloneShuffle,
                         ::testing::Values(ShuffleCase{"fromStock", 1, 20, 0}, ShuffleCase{"withStars", 0, 10, 1}),
                         [](const ::testing::TestParamInfo<ShuffleCase>& param) { return std::string(param.param.name); });

}  // namespace
