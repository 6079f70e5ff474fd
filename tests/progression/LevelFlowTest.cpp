// Experience and level-ups on the real play layer: removals feed the profile, the indicator
// follows, rewarded levels open the level-up dialog whose button pays the stars; the level
// dialog opened from the indicator and its red dot.
#include "ProgressionFixture.h"
#include "game/bridge/HostBridge.h"
#include "game/progression/LevelIndicator.h"

#include <algorithm>

namespace {

// Drives the real play layer from a chosen level and experience through a removal to what follows
// it: the profile's new level, the indicator, and the stars paid by a dialog or at once. A test
// calls `startAt` first, because it restarts the process and replaces `layer`. `playWithRedRow`
// then lays out a known board and `removeRedRow` taps its red group away. The tests compare the
// profile singleton, the indicator, the popup flag and the settings store, which have to agree
// after each step.
class LevelFlow : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        skipDailyDialog();
    }
    // A start at a given level and experience.
    void startAt(unsigned level, unsigned exp) {
        // This replaces the hook that `skipDailyDialog` installed, so today's login date has to be
        // written here again. The values are captured by copy because the hook outlives this call:
        // each later `restartProcess` runs it again and puts the same level and experience back.
        beforeLayer = [level, exp] {
            auto* store = engine::UserDefault::getInstance();
            store->setIntegerForKey("last_login_time", static_cast<int>(DailyLoginRecoder::getLocalTime()));
            store->setIntegerForKey("profile_level", static_cast<int>(level));
            store->setIntegerForKey("profile_exp", static_cast<int>(exp));
        };
        restartProcess();
    }
    // Play on a board whose bottom row holds a red group of n (n <= 10) over a checker.
    void playWithRedRow(int n) {
        // The popup flag is cleared before the state change and again after its frame, so that
        // nothing raised on the way into play blocks the tap or upsets a later check of that flag.
        layer->flags().setPopupShown(false);
        layer->flags().setResumed(true);
        layer->changeState(kStatePlay);
        step();
        layer->flags().setPopupShown(false);
        for (int row = 0; row < kBoardSize; ++row)
            for (int col = 0; col < kBoardSize; ++col) {
                // The old block leaves both the node tree and its slot before a new one is created
                // in the same cell.
                if (Block* b = layer->boardView().blockAt(row, col)) {
                    b->removeFromParentAndCleanup(true);
                    layer->boardView().setBlockAtRow(row, col, nullptr);
                }
                const bool red = row == 0 && col < n;
                // In the checker, direct neighbours differ in colour, so the red cells form the
                // one group in the bottom row. With n = 3, columns 0 to 2 are red and column 3 is
                // yellow, since 0 + 3 is odd.
                const BlockColor color = red ? BlockColorRed : ((row + col) % 2 ? BlockColorYellow : BlockColorPurple);
                // A fatal assertion in a helper leaves just the helper; the calling test carries
                // on with a half-filled board.
                ASSERT_NE(layer->boardView().createBlockAtRow(row, col, color), nullptr);
            }
        // A pair that survives so the stage goes on.
        layer->boardView().blockAt(9, 9)->removeFromParentAndCleanup(true);
        layer->boardView().setBlockAtRow(9, 9, nullptr);
        layer->boardView().createBlockAtRow(9, 9, BlockColorGreen);
        layer->boardView().blockAt(9, 8)->removeFromParentAndCleanup(true);
        layer->boardView().setBlockAtRow(9, 8, nullptr);
        layer->boardView().createBlockAtRow(9, 8, BlockColorGreen);
    }
    void removeRedRow() {
        // The tap lands on row 0, column 0, which is red for any n of at least 1. The wait is
        // capped at 600 frames, so a board that stays busy fails the checks instead of hanging the
        // run.
        touchAt(BoardView::originBlockPositionAtRow(0, 0));
        for (int i = 0; i < 600 && layer->flags().isBoardBusy(); ++i) step();
        step();
    }
    LevelIndicator* indicator() const { return layer->progression().levelListeners().levelIndicator(); }
    engine::Node* levelUpDialog() const { return layer->getChildByTag(LevelUpAward::kTag); }
};

// Texts of every bitmap label under a node, in tree order.
void collectTexts(engine::Node* node, std::vector<std::string>& out) {
    // The node itself comes before its children, which gives tree order. Labels of other types are
    // skipped.
    if (auto* l = dynamic_cast<engine::LabelBMFont*>(node)) out.push_back(l->getString());
    for (engine::Node* child : node->getChildren()) collectTexts(child, out);
}
// The whole string has to match: looking for "5" does not find "×5".
bool hasText(engine::Node* node, const std::string& text) {
    std::vector<std::string> texts;
    collectTexts(node, texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

TEST_F(LevelFlow, IndicatorShowsTheStoredLevelAndItsProgressAtTheMenuPlace) {
    startAt(7, 482);  // half of the 965 needed at level 7
    ASSERT_NE(indicator(), nullptr);
    EXPECT_EQ(indicator()->getParent(), layer);
    EXPECT_EQ(indicator()->getLocalZOrder(), 4);
    EXPECT_EQ(indicator()->getPosition(), engine::Vec2(40, 894));
    EXPECT_EQ(indicator()->getLevelLabel()->getString(), formatKey("LevelIndicatorStr1", 7));
    EXPECT_NEAR(indicator()->getProgress(), 482.f / 965.f, 1e-4);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("act_task3", false)) << "level 5 reached";
    layer->progression().setIndicatorOnTop(false);
    EXPECT_EQ(indicator()->getPosition(), engine::Vec2(40, 825));
    // Zero experience at level 99 would be an empty bar by the plain ratio, so the full bar shows
    // that the last level is handled apart.
    startAt(99, 0);
    EXPECT_FLOAT_EQ(indicator()->getProgress(), 1.f) << "the last level shows a full bar";
}

TEST_F(LevelFlow, RemovalsGainExperienceAndARewardedLevelPaysOnlyThroughItsButton) {
    startAt(1, 190);
    const int starsBefore = layer->props().luckyStars();
    playWithRedRow(10);  // 10 blocks: 12 experience
    removeRedRow();
    PersonalProfile* profile = PersonalProfile::getInstance();
    // 190 + 12 = 202; level 1 takes 200, and the surplus of 2 carries over into level 2, which
    // needs 260.
    EXPECT_EQ(profile->getLevel(), 2u);
    EXPECT_EQ(profile->getExp(), 2u);
    EXPECT_NEAR(indicator()->getProgress(), 2.f / 260.f, 1e-5);
    EXPECT_EQ(indicator()->getLevelLabel()->getString(), formatKey("LevelIndicatorStr1", 2));
    EXPECT_STREQ(HostBridge::eventString(), "升到2级");

    engine::Node* dialog = levelUpDialog();
    ASSERT_NE(dialog, nullptr) << "level 2 carries 2 stars";
    EXPECT_TRUE(layer->flags().isPopupShown());
    EXPECT_TRUE(hasText(dialog, "×2")) << "this level's reward";
    EXPECT_TRUE(hasText(dialog, "5")) << "next rewarded level";
    EXPECT_TRUE(hasText(dialog, "×3")) << "and its reward";
    EXPECT_EQ(layer->props().luckyStars(), starsBefore) << "nothing is paid before the button";

    // The press has to do three things together: remove the dialog, release the popup flag, and
    // pay the 2 stars into both the live count and the store.
    press(findNamed(dialog, "get"));
    EXPECT_EQ(levelUpDialog(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(layer->props().luckyStars(), starsBefore + 2);
    EXPECT_EQ(stored("luckystars"), starsBefore + 2);
}

TEST_F(LevelFlow, WithoutTheAutomaticDialogsALevelsStarsArePaidAtOnce) {
    // One short of the 200 needed, so even a group of two crosses the limit.
    startAt(1, 199);
    RewardDialogs::autoOpen = false;
    const int stars = layer->props().luckyStars();
    playWithRedRow(2);
    removeRedRow();
    EXPECT_EQ(PersonalProfile::getInstance()->getLevel(), 2u);
    EXPECT_EQ(levelUpDialog(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(layer->props().luckyStars(), stars + 2);
    EXPECT_EQ(stored("luckystars"), stars + 2);
}

TEST_F(LevelFlow, LevelsWithoutRewardOpenNoDialogAndTheTimedModeGainsNothing) {
    startAt(2, 255);
    playWithRedRow(5);  // 7 experience, 260 needed
    removeRedRow();
    // 255 + 7 = 262, which passes the 260 of level 2 and leaves 2. Level 3 has a reward of 0,
    // hence no dialog.
    EXPECT_EQ(PersonalProfile::getInstance()->getLevel(), 3u);
    EXPECT_EQ(PersonalProfile::getInstance()->getExp(), 2u);
    EXPECT_EQ(levelUpDialog(), nullptr);

    const unsigned expBefore = PersonalProfile::getInstance()->getExp();
    layer->activity().setActive(true);
    // The profile is called directly, without the board, so the refusal comes from the gain
    // itself. Outside the timed mode 31 blocks would be worth 81.
    PersonalProfile::getInstance()->AddExpByBlocks(31);
    EXPECT_EQ(PersonalProfile::getInstance()->getExp(), expBefore);
}

TEST_F(LevelFlow, RewardTableAndNextRewardedLevel) {
    // The next rewarded level lies strictly after the given one: level 2 has its own reward but
    // answers 5. Level 99 has nothing after it and answers itself with its own 40.
    const struct { int level, reward, next, nextReward; } cases[] = {
        {1, 0, 2, 2}, {2, 2, 5, 3}, {3, 0, 5, 3}, {45, 16, 48, 17}, {58, 22, 60, 23}, {95, 35, 99, 40}, {99, 40, 99, 40}};
    for (const auto& c : cases) {
        EXPECT_EQ(LevelUpAwardController::GetAwardBylevel(c.level), c.reward) << "level " << c.level;
        const auto next = LevelUpAwardController::GetNextLevelAware(c.level);
        EXPECT_EQ(next.first, c.next) << "after level " << c.level;
        EXPECT_EQ(next.second, c.nextReward) << "after level " << c.level;
    }
}

TEST_F(LevelFlow, LevelDialogFromTheIndicatorClearsTheRedDotForGood) {
    startAt(99, 0);
    // This is already the third start on the same data, after two in the set-up, so restarting
    // alone does not clear the dot.
    ASSERT_TRUE(indicator()->isDotShown()) << "a fresh install shows the dot";
    for (int i = 0; i < 70; ++i) step();  // past the menu's start
    press(indicator()->getTapArea());
    engine::Node* dialog = layer->getChildByTag(LevelIndicator::kDialogTag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(layer->flags().isPopupShown());
    EXPECT_STREQ(HostBridge::eventString(), "点击主界面等级按钮");
    // One spelling of a level everywhere: the dialog's as the indicator's ("Lv.99").
    EXPECT_TRUE(hasText(dialog, formatKey("LevelIndicatorStr1", 99))) << "level 99 names itself as the next rewarded level";
    EXPECT_FALSE(hasText(dialog, "LV:99"));
    EXPECT_FALSE(indicator()->isDotShown());
    for (int i = 0; i < 20; ++i) step();  // the pop-in
    press(findNamed(dialog, "close"));
    EXPECT_EQ(layer->getChildByTag(LevelIndicator::kDialogTag), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());

    // The hook rewrites the login date, level and experience but nothing about the dot, so its
    // absence has to come from what the earlier run stored.
    restartProcess();
    EXPECT_FALSE(indicator()->isDotShown()) << "the dot stays gone in later runs";
    EXPECT_EQ(indicator()->getChildByTag(LevelIndicator::kDotTag), nullptr);
}
