// Escape (the back key) closes the topmost dialog through its own close or cancel action,
// one dialog per press, and only with no dialog left does it do what it does on the bare
// screen; F1/M open the options on the menu as in play.
#include "flow/FlowFixture.h"
#include "game/flow/LifeLayer.h"
#include "game/progression/AttendanceBook.h"
#include "game/ui/AlertView.h"
#include "game/ui/HelpLayer.h"
#include "support/MenuSearch.h"

namespace {

class BackKeyDialogs : public FlowFixture {
protected:
    // The options panel's button with this tag (1 menu, 2 help, 3 about, 4 mode, 5 close).
    engine::MenuItem* optionButton(int tag) const { return findItem(layer->dialogs().optionPanel(), tag); }
    static engine::MenuItem* findItem(engine::Node* root, int tag) { return testsupport::findMenuItem(root, tag); }
    bool helpShown() const {
        for (engine::Node* child : layer->getChildren())
            if (dynamic_cast<HelpLayer*>(child)) return true;
        return false;
    }
    void openOptionsOnTheMenu() {
        step(40);
        key(engine::KeyCode::Menu);
        ASSERT_TRUE(layer->dialogs().isOptionsOpen()) << "F1/M open the options on the menu";
        EXPECT_TRUE(layer->dialogs().isOptionsFromMenu()) << "no advert after a panel opened on the menu";
        step(30);
    }
    void back() {
        key(engine::KeyCode::Back);
        step(30);
    }
};

TEST_F(BackKeyDialogs, OptionsOnTheMenuCloseAndTheNextBackAsksToQuit) {
    openOptionsOnTheMenu();
    back();
    EXPECT_FALSE(layer->dialogs().isOptionsOpen());
    EXPECT_EQ(layer->dialogs().optionPanel(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(state(), kStateMenu);
    EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr) << "one dialog per press";
    back();
    EXPECT_NE(layer->getChildByTag(AlertView::kTag), nullptr) << "with no dialog, the exit question";
}

// Pages stacked over the options close one by one, top first.
TEST_F(BackKeyDialogs, PagesOverTheOptionsCloseTopFirst) {
    struct Case {
        const char* page;
        int button;
    };
    for (const Case c : {Case{"about", 3}, Case{"help", 2}, Case{"notice", 4}}) {
        SCOPED_TRACE(c.page);
        openOptionsOnTheMenu();
        ASSERT_NE(optionButton(c.button), nullptr);
        optionButton(c.button)->activate();
        step(2);
        const bool pageUp = layer->dialogs().aboutPanel() || helpShown() || layer->dialogs().noticePanel();
        ASSERT_TRUE(pageUp);
        back();
        EXPECT_EQ(layer->dialogs().aboutPanel(), nullptr);
        EXPECT_FALSE(helpShown());
        EXPECT_EQ(layer->dialogs().noticePanel(), nullptr);
        EXPECT_FALSE(layer->dialogs().isNoticeShown());
        EXPECT_TRUE(layer->dialogs().isOptionsOpen()) << "the options stay under the page";
        back();
        EXPECT_FALSE(layer->dialogs().isOptionsOpen());
        EXPECT_FALSE(layer->flags().isPopupShown());
    }
}

TEST_F(BackKeyDialogs, TheAttendanceBookClosesAsItsCloseButtonClosesIt) {
    step(70);
    tapNode(menu()->signInItem);
    auto* book = dynamic_cast<AttendanceBook*>(layer->getChildByTag(AttendanceBook::kTag));
    ASSERT_NE(book, nullptr);
    PlatformMessage::getInstance()->receiveMessage(NetTime, "{\"date\":1798000000}");
    for (int i = 0; i < 200 && book->getAlert(); ++i) step();
    back();
    EXPECT_EQ(layer->getChildByTag(AttendanceBook::kTag), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(state(), kStateMenu);
}

TEST_F(BackKeyDialogs, TheReviveOfferStaysForItsButtons) {
    playStageWith(30);  // thirty lone blocks: no bonus, the stage fails below its target
    ASSERT_GE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }), 0)
        << "the revive offer of a failed stage";
    step(20);
    key(engine::KeyCode::Back);
    step(2);
    EXPECT_NE(layer->getChildByTag(LifeLayer::kTag), nullptr) << "declining would end the run: a stray key does not";
    EXPECT_EQ(state(), kStateResult);
}

}  // namespace
