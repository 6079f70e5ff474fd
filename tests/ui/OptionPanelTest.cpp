// The options panel on the menu and during play: its buttons, switches, the pages stacked
// above it and the way back to the main menu.
#include "../flow/FlowFixture.h"
#include "engine/platform/UserDefault.h"
#include "game/content/LanguageUtil.h"
#include "game/content/SoundManager.h"
#include "game/online/GameConfig.h"

namespace {

// Except where a test presses a real key, buttons are reached by tag: item() finds one in the
// panel's menus, click() hands that node to the panel's own handler, and the test reads the
// outcome from the layer's dialogs and flags. No touch is simulated, so a button can be clicked
// here even while it is hidden.
class OptionPanelTest : public FlowFixture {
protected:
    // The panel's item with a tag, searched through its menus.
    engine::Node* item(int tag) const {
        // A closed panel and a missing button both give null, so a test that expects a button to
        // be absent must first establish that the panel is open.
        if (!layer->dialogs().optionPanel()) return nullptr;
        for (engine::Node* child : layer->dialogs().optionPanel()->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                if (engine::Node* found = menu->getChildByTag(tag)) return found;
        return nullptr;
    }
    void click(int tag) {
        engine::Node* node = item(tag);
        // ASSERT_NE leaves only click() itself: for a missing button the failure is recorded, the
        // handler is not called, and the calling test runs on.
        ASSERT_NE(node, nullptr) << "button " << tag;
        layer->dialogHost().optionPanel().onOptionButtonClicked(node);
    }
    void toPlay() {
        playStageWith(0);
        layer->boardView().createBlockAtRow(0, 0, BlockColorRed);
        layer->boardView().createBlockAtRow(0, 1, BlockColorRed);
        // Cleared by hand because the options button does nothing while the board is busy, as the
        // last test shows.
        layer->flags().setBoardBusy(false);
        step(1);
    }
    // The badge sits two levels down, as a label with tag 1 inside a child of the mode button. The
    // panel must be open, since the button is used at once; a button without such a label gives
    // "".
    std::string badge() const {
        auto* mode = item(4);
        for (engine::Node* child : mode->getChildren())
            if (auto* label = dynamic_cast<engine::LabelBMFont*>(child->getChildByTag(1))) return label->getString();
        return "";
    }
};

TEST_F(OptionPanelTest, OnTheMenuTheMainMenuButtonIsAbsentAndTheLegalButtonsPresent) {
    layer->dialogs().setOptionsFromMenu(true);
    layer->dialogHost().optionPanel().showOptionPanel();
    ASSERT_TRUE(layer->dialogs().isOptionsOpen());
    ASSERT_NE(item(1), nullptr);
    EXPECT_FALSE(item(1)->isVisible()) << "the main-menu button is hidden on the menu";
    // The hidden button keeps its place at the top of the column, which stands 72 above the
    // panel's centre: help is the second of four.
    engine::Node* help = item(2);
    ASSERT_NE(help, nullptr);
    const float pitch = help->getContentSize().height + 14;
    // Positions are relative to the parent, so the menu's offset is added to bring the button into
    // the panel's coordinates.
    const float helpY = help->getParent()->getPositionY() + help->getPositionY();
    // Four centres spaced one pitch apart lie 1.5, 0.5, -0.5 and -1.5 pitches from the column's
    // middle. With a button 60 high the pitch is 74, and help stands 72 + 37 = 109 above the
    // panel's centre.
    EXPECT_FLOAT_EQ(helpY, layer->dialogs().optionPanel()->getContentSize().height / 2 + 72 + pitch / 2)
        << "help button height in the panel";
    EXPECT_NE(item(101), nullptr);
    EXPECT_NE(item(102), nullptr);
    EXPECT_EQ(item(103), nullptr) << "only the huawei channel has four";
    click(101);
    EXPECT_EQ(host.messages.back().type, OptionButton1);
    // The same wait after which the test during play counts one advert, so a count of zero here
    // means that none was asked for.
    step(30);
    EXPECT_EQ(host.count(ShowInterstitial), 0) << "no advert for the panel opened from the menu";
}

// The desktop host has neither legal pages nor a store page to open: its options panel
// shows no legal buttons that would do nothing, and its support line names the help that
// comes with the program. A phone host's panel keeps both.
TEST_F(OptionPanelTest, OnTheDesktopNoDeadLegalButtonsAndDesktopSupportWording) {
    struct Case {
        const char* channel;
        bool legalRow;
        const char* supportKey;
    };
    // Both cases share one layer, so each pass has to close the panel before the next channel can
    // get a panel of its own.
    for (const Case c : {Case{"desktop", false, "ServiceLineDesktop"}, Case{"", true, "ServiceLine"}}) {
        SCOPED_TRACE(c.channel);
        GameConfig::GetInstance()->channel = c.channel;
        // Opened as a player opens it on the menu: the menu key.
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKeyPressed(engine::KeyCode::Menu);
        dispatcher->dispatchKeyReleased(engine::KeyCode::Menu);
        step(30);
        engine::Node* panel = layer->dialogs().optionPanel();
        ASSERT_NE(panel, nullptr);
        // A button that is absent and one that is merely hidden both count as not shown.
        EXPECT_EQ(item(101) != nullptr && item(101)->isVisible(), c.legalRow) << "Privacy";
        EXPECT_EQ(item(102) != nullptr && item(102)->isVisible(), c.legalRow) << "Terms";
        auto* support = dynamic_cast<engine::LabelBMFont*>(panel->getChildByName("support"));
        ASSERT_NE(support, nullptr);
        EXPECT_EQ(support->getString(), textForKey(c.supportKey));
        // Checks the wording as well as the key: the line may name the app store, in English or
        // Chinese, exactly when the legal row is there.
        EXPECT_EQ(support->getString().find("app store") != std::string::npos ||
                      support->getString().find("应用商店") != std::string::npos,
                  c.legalRow)
            << support->getString();
        click(5);
        step(40);
        ASSERT_FALSE(layer->dialogs().isOptionsOpen());
    }
    GameConfig::GetInstance()->channel.clear();
}

TEST_F(OptionPanelTest, DuringPlayTheMainMenuButtonSavesAndGoesBack) {
    toPlay();
    layer->dialogHost().optionPanel().onPressedOptionButton(nullptr);
    ASSERT_TRUE(layer->dialogs().isOptionsOpen());
    EXPECT_NE(item(1), nullptr);
    EXPECT_EQ(item(101), nullptr);
    step(30);
    EXPECT_EQ(host.count(ShowInterstitial), 1) << "the panel asks for an advert during play";
    click(1);
    EXPECT_EQ(state(), kStateMenu);
    EXPECT_TRUE(layer->gameSaver().savedGameExists());
    EXPECT_FALSE(layer->dialogs().isOptionsOpen());
    EXPECT_FALSE(layer->flags().isPopupShown());
}

TEST_F(OptionPanelTest, OpeningTwiceOnlyDimsAgain) {
    layer->dialogHost().optionPanel().showOptionPanel();
    engine::Node* panel = layer->dialogs().optionPanel();
    // Cleared by hand so that the last check proves something: only the second showOptionPanel()
    // can set the flag again. The equal pointers show that the open panel was kept and not built
    // anew.
    layer->flags().setPopupShown(false);
    layer->dialogHost().optionPanel().showOptionPanel();
    EXPECT_EQ(layer->dialogs().optionPanel(), panel);
    EXPECT_TRUE(layer->flags().isPopupShown());
}

TEST_F(OptionPanelTest, ModeSwitchStoresTheModeAndShowsItsBadgeAndNotice) {
    layer->dialogHost().optionPanel().showOptionPanel();
    EXPECT_EQ(badge(), "1");
    click(4);
    EXPECT_FALSE(layer->flags().isTouchMode());
    // The default passed here is true, so false can only come from a stored value; a switch that
    // forgot to store the mode would fail.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("touchmode", true));
    EXPECT_EQ(badge(), "2");
    EXPECT_TRUE(layer->dialogs().isNoticeShown());
    EXPECT_NE(layer->getChildByTag(202), nullptr);
    // The notice is dismissed first because the panel ignores its buttons while one is shown, and
    // the second click would not switch back.
    layer->dialogHost().popup().AlertOkClicked(nullptr);
    click(4);
    EXPECT_TRUE(layer->flags().isTouchMode());
    EXPECT_EQ(badge(), "1");
}

TEST_F(OptionPanelTest, SoundButtonSwitchesTheSound) {
    layer->dialogHost().optionPanel().showOptionPanel();
    ASSERT_TRUE(SoundManager::sharedManager()->getIsSoundOn());
    click(6);
    EXPECT_FALSE(SoundManager::sharedManager()->getIsSoundOn());
    auto* label = dynamic_cast<engine::LabelBMFont*>(layer->dialogs().soundStateLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), textForKey("MainLayerStr17"));
    EXPECT_EQ(layer->dialogs().soundTick(), nullptr);
    click(6);
    // Fetched again, since the click may have replaced the label read before.
    label = dynamic_cast<engine::LabelBMFont*>(layer->dialogs().soundStateLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), textForKey("MainLayerStr16"));
    EXPECT_NE(layer->dialogs().soundTick(), nullptr);
}

TEST_F(OptionPanelTest, WhileHelpOrAboutIsOpenOtherButtonsAreIgnoredSilently) {
    layer->dialogHost().optionPanel().showOptionPanel();
    click(2);
    EXPECT_TRUE(layer->dialogs().isNoticeShown());
    // Drops whatever the click on help played, so the count covers the ignored click alone.
    engine::AudioEngine::getInstance()->resetStats();
    click(6);
    EXPECT_TRUE(SoundManager::sharedManager()->getIsSoundOn()) << "ignored under the help page";
    EXPECT_EQ(engine::AudioEngine::getInstance()->getStats().effectsPlayed, 0);
    // Ends the help page's hold on the panel without going through its close button, so that the
    // next click is accepted.
    layer->dialogs().setNoticeShown(false);
    click(3);
    ASSERT_NE(layer->dialogs().aboutPanel(), nullptr);
    // The panel is hidden but still exists, which is why click(5) below can still find its close
    // button.
    EXPECT_FALSE(layer->dialogs().optionPanel()->isVisible());
    click(5);
    EXPECT_TRUE(layer->dialogs().isOptionsOpen()) << "close is ignored under the about page";
    engine::Node* close = nullptr;
    // The about page's close button hangs in that page's own menu, where item() does not look, yet
    // the options panel's handler serves it too.
    for (engine::Node* child : layer->dialogs().aboutPanel()->getChildren())
        if (auto* menu = dynamic_cast<engine::Menu*>(child)) close = menu->getChildByTag(7);
    ASSERT_NE(close, nullptr);
    layer->dialogHost().optionPanel().onOptionButtonClicked(close);
    EXPECT_FALSE(layer->dialogs().isNoticeShown());
    EXPECT_EQ(layer->dialogs().aboutPanel(), nullptr);
    click(5);
    EXPECT_FALSE(layer->dialogs().isOptionsOpen());
    // The open flag drops with the click; the node and the popup flag are checked only after the
    // closing has had time to run.
    step(20);
    EXPECT_EQ(layer->dialogs().optionPanel(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
}

TEST_F(OptionPanelTest, OptionsButtonIsIgnoredInPropModesAndWhileTheBoardSettles) {
    toPlay();
    // Hammer mode is tried with the board at rest and the busy board without hammer mode, so each
    // condition has to block the button alone. One check at the end covers both, as a panel opened
    // by either press would still be open.
    layer->propController().modes().setHammerMode(true);
    layer->dialogHost().optionPanel().onPressedOptionButton(nullptr);
    layer->propController().modes().setHammerMode(false);
    layer->flags().setBoardBusy(true);
    layer->dialogHost().optionPanel().onPressedOptionButton(nullptr);
    layer->flags().setBoardBusy(false);
    EXPECT_FALSE(layer->dialogs().isOptionsOpen());
    // Tag 3 is looked up among the layer's own children here; within the panel the same tag
    // belongs to the about button.
    EXPECT_NE(layer->getChildByTag(3), nullptr) << "the play screen's options button";
}

}  // namespace
