// The layout check itself on small scenes built by hand: what it must report and what it
// must let pass, so that a clean screen means something.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/content/ResourcePath.h"
#include "game/ui/Panels.h"
#include "support/GameProcess.h"
#include "support/TextLayoutCheck.h"

namespace {

// Builds small scenes under a bare root node and runs the layout check on them, comparing the
// problems it returns with the fault planted. Most tests first show a sound scene passing, then
// change one thing and look for its message, and some repair it again to see the message go. The
// game process must be started before any node is made and stopped only after the root is
// released.
class TextLayoutCheck : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = gametest::makeTempDataDir("glimzo-textcheck");
        ASSERT_FALSE(dataDir.empty());
        gametest::startFreshProcess(dataDir);
        root = engine::Node::create();
        // The root hangs in no scene, so the fixture keeps its own reference; TearDown gives it
        // back.
        root->retain();
    }
    void TearDown() override {
        root->release();
        gametest::stopProcess();
        gametest::removeDataDir(dataDir);
    }
    // The position is in the parent's own space: (150, 100) is the middle of a 300 by 200 panel,
    // while without a parent it is a point on the screen.
    engine::LabelBMFont* label(const std::string& text, float x, float y, engine::Node* parent = nullptr) {
        auto* l = engine::LabelBMFont::create(text, ResourcePath::makeFntPath("wb.fnt"));
        l->setPosition(x, y);
        (parent ? parent : root)->addChild(l);
        return l;
    }
    // The scene is read afresh on each call, so a test can move or rewrite a text and simply ask
    // again.
    std::vector<std::string> problems(bool english = false) const {
        return textcheck::checkTextLayout(root, "case", english).problems;
    }
    std::string dataDir;
    engine::Node* root = nullptr;
};

TEST_F(TextLayoutCheck, NeighboursApartPassAndOverlappingOnesAreReported) {
    label("Stage 5", 120, 500);
    label("Target 10000", 420, 500);
    EXPECT_TRUE(problems().empty());
    label("Bonus", 160, 500);
    // One overlap gives one problem, not one from each side; the message names both texts.
    ASSERT_EQ(problems().size(), 1u);
    EXPECT_NE(problems()[0].find("\"Stage 5\""), std::string::npos) << problems()[0];
    EXPECT_NE(problems()[0].find("overlaps \"Bonus\""), std::string::npos) << problems()[0];
}

TEST_F(TextLayoutCheck, HiddenFadedAndParkedTextsAreNotRead) {
    label("Stage 5", 120, 500);
    label("Stage 5", 120, 500)->setVisible(false);
    label("Stage 5", 120, 500)->setOpacity(0);
    label("Stage 5", 120, 1100);  // above the screen, waiting to slide in
    EXPECT_TRUE(problems().empty());
    // The count shows that the other three were skipped altogether, not read and found harmless:
    // two of them stand exactly on the first text and the last is above the 960 high screen.
    EXPECT_EQ(textcheck::checkTextLayout(root, "case", false).texts.size(), 1u);
}

TEST_F(TextLayoutCheck, ATextMustStayOnItsPanelAndOnTheScreen) {
    engine::Scale9Sprite* panel = panels::panel(engine::Size(300, 200));
    panel->setPosition(320, 480);
    root->addChild(panel);
    engine::LabelBMFont* inside = label("Level up", 150, 100, panel);
    EXPECT_TRUE(problems().empty());
    inside->setString("Congratulations on the new level");
    ASSERT_EQ(problems().size(), 1u);
    EXPECT_NE(problems()[0].find("leaves its panel"), std::string::npos) << problems()[0];
    // A width of 280 leaves 20 of the panel's 300 free. The text itself stays the long one, so
    // only its scale clears the fault.
    panels::fitWidth(inside, 280, 1.f);
    EXPECT_TRUE(problems().empty()) << "shrunk to the panel";
    // This one hangs on the root, so no panel bounds it; near the right edge of a 640 wide screen
    // it can only break the screen rule.
    label("Best: 123456789", 620, 100);
    ASSERT_EQ(problems().size(), 1u);
    EXPECT_NE(problems()[0].find("leaves the screen"), std::string::npos) << problems()[0];
}

// A title picture stands on a ribbon at least as tall as its words.
TEST_F(TextLayoutCheck, ATitleMustNotBeTallerThanItsBar) {
    engine::Scale9Sprite* panel = panels::panel(engine::Size(440, 320));
    panel->setPosition(320, 480);
    root->addChild(panel);
    engine::Scale9Sprite* low = panels::titleBar(engine::Size(191, 26), "text_tishi.png");
    low->setPosition(220, 316);
    panel->addChild(low);
    ASSERT_EQ(problems().size(), 1u);
    EXPECT_NE(problems()[0].find("taller than its bar"), std::string::npos) << problems()[0];
    low->setContentSize(engine::Size(220, 52));
    // The words go to the middle of the enlarged bar, half of 220 by 52, so that only the height
    // is being judged.
    low->getChildren().front()->setPosition(110, 26);
    EXPECT_TRUE(problems().empty());
}

TEST_F(TextLayoutCheck, ChineseIsAFaultOnlyInEnglish) {
    label("关卡：5", 320, 500);
    EXPECT_TRUE(problems(false).empty());
    ASSERT_EQ(problems(true).size(), 1u);
    EXPECT_NE(problems(true)[0].find("Chinese text"), std::string::npos);
    EXPECT_TRUE(textcheck::hasChinese("目标：1000"));
    // A full-width exclamation mark is enough to count as Chinese, while the next line's × and é
    // are not, so being outside ASCII does not decide it.
    EXPECT_TRUE(textcheck::hasChinese("OK！"));
    EXPECT_FALSE(textcheck::hasChinese("Lucky ×20, café"));
}

// A plate (a pill under a task's words) holds its text; an icon beside a text keeps a gap;
// with onePanel a row standing below the dialog's panel is off the dialog though each of its
// texts sits on the row's own background.
TEST_F(TextLayoutCheck, PlatesIconsAndTheOneDialogPanel) {
    // Looks for the message anywhere in the list, since one bad placement may break several rules
    // at once.
    auto has = [](const std::vector<std::string>& found, const std::string& what) {
        for (const std::string& p : found)
            if (p.find(what) != std::string::npos) return true;
        return false;
    };
    engine::Sprite* plate = panels::image("bg_title_rect.png");  // 180 x 44
    plate->setPosition(320, 700);
    root->addChild(plate);
    engine::LabelBMFont* goal = label("Reach 8", 320, 700);
    goal->setScale(0.6f);
    EXPECT_TRUE(problems().empty());
    goal->setString("Log in today for a reward");
    // The shift of 20 to the right makes the longer words run past that end of the plate.
    goal->setPositionX(340);
    EXPECT_TRUE(has(problems(), "spills out of its plate")) << "the words run past the pill's end";
    panels::fitWidth(goal, 160, 0.6f);
    goal->setPositionX(320);
    EXPECT_TRUE(problems().empty()) << "fitted to the pill";

    engine::Sprite* star = panels::image("lucky_star.png");
    star->setPosition(320, 500);
    root->addChild(star);
    engine::LabelBMFont* target = label("Target 10000", 0, 500);
    // Anchored at its right edge, the text ends exactly at the x it is given: 30 short of the star
    // leaves a gap, and 6 past its left side makes them touch.
    target->setAnchorPoint(engine::Vec2(1, 0.5f));
    target->setPositionX(star->getBoundingBox().getMinX() - 30);
    EXPECT_TRUE(problems().empty()) << "apart";
    target->setPositionX(star->getBoundingBox().getMinX() + 6);
    EXPECT_TRUE(has(problems(), "touches the picture lucky_star.png"));
    target->removeFromParent();

    // The dialog: a layer of its own holding its panel and a row.
    engine::Node* dialog = engine::Node::create();
    // The dialog sits at the root's origin, so its children keep screen coordinates, and it can be
    // checked by itself.
    root->addChild(dialog);
    engine::Scale9Sprite* panel = panels::panel(engine::Size(300, 200));
    panel->setPosition(320, 250);
    dialog->addChild(panel);
    engine::Sprite* row = panels::image("bg_shopitem.png");  // 420 x 100, larger than the text
    row->setScale(0.6f);
    row->setPosition(320, 200);
    dialog->addChild(row);
    engine::LabelBMFont* rowText = label("Pass stage 3", 320, 200, dialog);
    rowText->setScale(0.5f);
    textcheck::CheckOptions onePanel;
    onePanel.onePanel = true;
    auto dialogProblems = [&] { return textcheck::checkTextLayout(dialog, "case", false, onePanel).problems; };
    EXPECT_FALSE(has(problems(), "off its dialog")) << "only asked of one dialog";
    EXPECT_TRUE(dialogProblems().empty()) << "the row on the panel: " << (dialogProblems().empty() ? "" : dialogProblems()[0]);
    // The panel is 200 high around y 250 and reaches down to 150. The scaled row is 60 high:
    // around 200 it covers 170 to 230, on the panel, but around 120 it covers 90 to 150, wholly
    // beneath it.
    row->setPositionY(120);
    rowText->setPositionY(120);
    EXPECT_TRUE(has(dialogProblems(), "lies off its dialog")) << "the row below the panel's edge";
}

}  // namespace
