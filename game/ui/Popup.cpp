// The dimming layers behind popups and the play layer's one-button notice.
#include "game/ui/Popup.h"

#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/ui/DialogState.h"
#include "game/ui/Panels.h"
#include "game/ui/PlayFlags.h"

using namespace engine;

// Darkens the play layer behind dialogs and shows a notice with a single OK button. showPopup
// handles two independent dimming layers, while showAlert only builds the notice, so a caller
// wanting the second layer lays it first. AlertOkClicked then clears that layer, the notice flag
// and the panel together.
Popup::Popup(Node& layer, PlayFlags& flags, DialogState& state) : layer_(layer), flags_(flags), state_(state) {}

void Popup::showPopup(bool show, bool second) {
    const int tag = second ? 202 : 100;
    if (!second) flags_.setPopupShown(show);
    // Removing first keeps a repeated show from stacking layers and darkening the screen further.
    // The tag doubles as drawing order: 100 lies under the options panel at 101, 202 over it and
    // under the notice at 1000.
    layer_.removeChildByTag(tag);
    if (show) {
        const Size win = Director::getInstance()->getWinSize();
        layer_.addChild(LayerColor::create(Color4B(0, 0, 0, 128), win.width, win.height), tag, tag);
    }
}

void Popup::showAlert(const std::string& /*title: the title picture is fixed*/, const std::string& message) {
    if (state_.isNoticeShown()) return;
    // Set before building, so a second alert is dropped, not queued, until OK is pressed.
    state_.setNoticeShown(true);
    const Size panelSize(562, 334);
    Scale9Sprite* panel = panels::panel(panelSize);
    panel->setPosition(320, 480);
    panel->addChild(panels::noticeTitleBar());
    auto* text = LabelBMFont::create(ResourcePath::G2U(message), ResourcePath::makeFntPath("bs.fnt"));
    text->setAnchorPoint(Vec2(0.5f, 1));
    text->setPosition(panelSize.width / 2, panelSize.height - 120);
    panel->addChild(text);
    MenuItemSprite* ok = panels::textButton("btn_long.png", textForKey("MainLayerStr21"), "bs.fnt",
                                            [this](Ref* sender) { AlertOkClicked(sender); });
    ok->setAnchorPoint(Vec2(0.5f, 0));
    ok->setPosition(panelSize.width / 2, 30);
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(ok);
    panel->addChild(menu);
    state_.setNoticePanel(panel);
    layer_.addChild(panel, 1000);
}

void Popup::AlertOkClicked(Ref*) {
    showPopup(false, true);
    state_.setNoticeShown(false);
    if (Node* panel = state_.takeNoticePanel()) {
        // Removed on the next frame: this runs inside the panel's own menu.
        panel->setVisible(false);
        panel->runAction(RemoveSelf::create());
    }
}
