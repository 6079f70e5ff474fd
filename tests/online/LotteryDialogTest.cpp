// The activity dialog of the menu's activity button: its three task markers follow the
// task keys, the draw button asks for the telephone number only when all three are done,
// and closing it frees the menu again.
#include "engine/platform/UserDefault.h"
#include "flow/FlowFixture.h"
#include "game/online/ConfigManager.h"
#include "game/online/LotteryDialog.h"

namespace {

// Drives the dialog through the menu's own handler and judges the outcome by the layer's child,
// its popup flag and the messages the host received.
class LotteryDialogTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // checked before the layer is used.
        if (HasFatalFailure()) return;
        // The manager is shared between tests and one of them leaves 2 here, so the type is set
        // again each time.
        ConfigManager::getInstance()->actType = 0;
        ASSERT_GE(stepUntil([&] { return menu() && !menu()->coolDown && !layer->flags().isPopupShown(); }), 0);
    }
    LotteryDialog* dialog() const { return dynamic_cast<LotteryDialog*>(layer->getChildByTag(LotteryDialog::kTag)); }
    // May return null, since a function with a result can only record the failure; callers assert
    // before using the pointer.
    LotteryDialog* openFromTheMenu() {
        menu()->onMenuiphone(nullptr);
        LotteryDialog* d = dialog();
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(layer->flags().isPopupShown());
        return d;
    }
    // Counts over all messages the host has recorded so far, so a second draw adds to the first
    // one's total.
    int messages(int type, const std::string& text) const {
        int n = 0;
        for (const auto& m : host.messages) n += m.type == type && m.text == text;
        return n;
    }
};

TEST_F(LotteryDialogTest, TheDrawAsksForTheTelephoneNumberOnlyWhenAllThreeTasksAreDone) {
    // The first task, logging in, was done by this start's daily login.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("act_task1", false));
    engine::UserDefault::getInstance()->setBoolForKey("act_task2", true);
    LotteryDialog* d = openFromTheMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->doneTasks(), 2);
    d->drawButton()->activate();
    EXPECT_EQ(messages(ShowMessage, textForKey("LotteryTasksFirst")), 1) << "the reason, in the player's language";
    EXPECT_EQ(messages(ButtonClick, "showInputPhone"), 0);
    d->closeButton()->activate();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());

    engine::UserDefault::getInstance()->setBoolForKey("act_task3", true);
    ASSERT_GE(stepUntil([&] { return !menu()->coolDown; }), 0);
    d = openFromTheMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->doneTasks(), 3);
    d->drawButton()->activate();
    EXPECT_EQ(messages(ButtonClick, "showInputPhone"), 1);
}

TEST_F(LotteryDialogTest, ATypeThisBuildLacksOpensNothing) {
    ConfigManager::getInstance()->actType = 2;
    // Called directly because openFromTheMenu expects a dialog. A popup flag left set here would
    // have no dialog whose closing could clear it.
    menu()->onMenuiphone(nullptr);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
}

}  // namespace
