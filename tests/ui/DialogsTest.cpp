// The dimming layers, the two-button question and the one-button notice.
#include "../flow/FlowFixture.h"
#include "game/ui/AlertView.h"

namespace {

using DialogsTest = FlowFixture;

// The second argument of showPopup picks the dimming layer: false works on the child with tag 100,
// true on the one with tag 202, and each sits at a z order equal to its tag. Only the lower layer
// drives the popup flag, so the flag must still be up after the upper layer is taken away.
TEST_F(DialogsTest, PopupDimsWithTag100AndTheSecondLayerLeavesTheFlagAlone) {
    layer->dialogHost().popup().showPopup(true, false);
    EXPECT_TRUE(layer->flags().isPopupShown());
    ASSERT_NE(layer->getChildByTag(100), nullptr);
    EXPECT_EQ(layer->getChildByTag(100)->getLocalZOrder(), 100);
    layer->dialogHost().popup().showPopup(true, true);
    ASSERT_NE(layer->getChildByTag(202), nullptr);
    EXPECT_EQ(layer->getChildByTag(202)->getLocalZOrder(), 202);
    layer->dialogHost().popup().showPopup(false, true);
    EXPECT_EQ(layer->getChildByTag(202), nullptr);
    EXPECT_TRUE(layer->flags().isPopupShown()) << "the upper layer does not touch the flag";
    layer->dialogHost().popup().showPopup(true, false);  // again: still one dimming layer
    int dims = 0;
    // Counts the children because getChildByTag returns a single match and could not reveal a
    // duplicate; each match adds 1.
    for (engine::Node* child : layer->getChildren()) dims += child->getTag() == 100;
    EXPECT_EQ(dims, 1);
    // Shows are not counted: the lower layer was asked for twice, yet one hide removes it and
    // clears the flag.
    layer->dialogHost().popup().showPopup(false, false);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(layer->getChildByTag(100), nullptr);
}

// While the flag is up create returns null, so a caller must check the result before adding it. A
// refusal is not an answer either: the callback stays uncalled.
TEST_F(DialogsTest, QuestionIsRefusedWhileAnotherPopupDims) {
    layer->dialogHost().popup().showPopup(true, false);
    int calls = 0;
    AlertView* alert = AlertView::create("t", "m", "ok", "cancel", layer, [&](engine::Ref*) { ++calls; }, nullptr);
    EXPECT_EQ(alert, nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(DialogsTest, LeftButtonRunsOnlyItsCallbackWhileDimmedThenTheDialogGoes) {
    int ok = 0, cancel = 0;
    bool dimmedDuringCallback = false;
    engine::Ref* seen = nullptr;
    AlertView* alert = AlertView::create(
        "t", "m", "ok", "cancel", layer,
        [&](engine::Ref* target) {
            ++ok;
            seen = target;
            // Sampled inside the callback because flag and dialog are both gone by the end of the
            // test; it shows that the callback runs before the teardown.
            dimmedDuringCallback = layer->flags().isPopupShown() && layer->getChildByTag(AlertView::kTag) != nullptr;
        },
        [&](engine::Ref*) { ++cancel; });
    ASSERT_NE(alert, nullptr);
    layer->addChild(alert, 100, AlertView::kTag);
    EXPECT_TRUE(layer->flags().isPopupShown());
    step(20);  // the panel has popped in
    alert->button1Callback(nullptr);
    // No frame passes between the two calls, so the dialog itself has to ignore the second one; ok
    // stays at 1.
    alert->button1Callback(nullptr);  // a second tap before it is gone
    step(2);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    // The callback receives the layer handed to create, not the null sender given to
    // button1Callback.
    EXPECT_EQ(seen, layer);
    EXPECT_TRUE(dimmedDuringCallback);
    EXPECT_EQ(layer->getChildByTag(AlertView::kTag), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
    // Now a new question may be asked.
    EXPECT_NE(AlertView::create("t", "m", "ok", "cancel", layer, nullptr, nullptr), nullptr);
}

TEST_F(DialogsTest, QuestionSwallowsTouchesBelowIt) {
    step(40);
    AlertView* alert = AlertView::create("t", "m", "ok", "cancel", layer, nullptr, nullptr);
    ASSERT_NE(alert, nullptr);
    layer->addChild(alert, 100, AlertView::kTag);
    layer->flags().setPopupShown(false);  // even without the flag, the dialog itself takes the touch
    // The start button lies under the dialog, so a tap that got through would set `starting`.
    tapNode(menu()->startItem);
    EXPECT_FALSE(menu()->starting);
}

TEST_F(DialogsTest, NoticeShowsOnceUntilItsOkAndUsesTheUpperDimming) {
    layer->dialogHost().popup().showPopup(true, true);
    layer->dialogHost().popup().showAlert("ignored", "first");
    engine::Node* first = layer->dialogs().noticePanel();
    ASSERT_NE(first, nullptr);
    layer->dialogHost().popup().showAlert("ignored", "second");
    // Compares node addresses, so a second notice replacing the first would fail here as well.
    EXPECT_EQ(layer->dialogs().noticePanel(), first) << "one notice at a time";
    layer->dialogHost().popup().AlertOkClicked(nullptr);
    step(1);
    EXPECT_EQ(layer->getChildByTag(202), nullptr);
    EXPECT_FALSE(layer->dialogs().isNoticeShown());
    // `first` may already be destroyed, so its address is only compared and never followed.
    for (engine::Node* child : layer->getChildren()) EXPECT_NE(child, first) << "the notice is gone";
    layer->dialogHost().popup().showAlert("ignored", "third");
    EXPECT_NE(layer->dialogs().noticePanel(), nullptr);
}

}  // namespace
