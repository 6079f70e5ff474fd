/*
 * Builds a modal two-button question and carries one answer back to the caller. The create step
 * refuses while the installed dimming reports on; otherwise it builds the node and turns the
 * dimming on. A button press runs its callback, then queues the cleanup, which turns the dimming
 * off and removes the node. The dimming hooks are static, so they outlast a single dialog and are
 * shared by them all.
 */
#include "game/ui/AlertView.h"

#include "game/content/ResourcePath.h"
#include "game/ui/Panels.h"

using namespace engine;

AlertView::Dimming AlertView::s_dimming;
const void* AlertView::s_dimmingOwner = nullptr;

void AlertView::setDimming(const void* owner, Dimming dimming) {
    s_dimmingOwner = owner;
    s_dimming = std::move(dimming);
}

void AlertView::clearDimming(const void* owner) {
    // A call from an owner that has been replaced changes nothing: if scene B calls setDimming
    // before scene A calls clearDimming, B's hooks stay in place.
    if (owner != s_dimmingOwner) return;
    s_dimmingOwner = nullptr;
    s_dimming = {};
}

AlertView* AlertView::create(const std::string& title, const std::string& message, const std::string& okText,
                             const std::string& cancelText, Ref* target, Callback okCallback, Callback cancelCallback) {
    // The hook is tested first because calling an empty std::function throws. A refusal happens
    // before anything is allocated, and neither callback runs.
    if (s_dimming.isOn && s_dimming.isOn()) return nullptr;
    auto* view = new AlertView();
    if (!view->initWith(title, message, okText, cancelText, target, std::move(okCallback), std::move(cancelCallback))) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    // Dimming goes on only after initWith has succeeded, so a failed build leaves the screen as it
    // was.
    if (s_dimming.set) s_dimming.set(true);
    return view;
}

bool AlertView::initWith(const std::string& title, const std::string& message, const std::string& okText,
                         const std::string& cancelText, Ref* targetObject, Callback ok, Callback cancel) {
    if (!Layer::init()) return false;
    target_ = targetObject;
    okCallback_ = std::move(ok);
    cancelCallback_ = std::move(cancel);

    // Nothing below the dialog can be touched while it is up.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);

    const Size win = Director::getInstance()->getWinSize();
    auto* veil = LayerColor::create(Color4B(0, 0, 0, 0), win.width, win.height);
    veil->runAction(FadeTo::create(0.1f, 150));
    addChild(veil, 1000);

    const Size panelSize(562, 334);
    Scale9Sprite* panel = panels::panel(panelSize);
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 1001);
    panel->addChild(panels::noticeTitleBar());

    const std::string font = ResourcePath::makeFntPath("bs.fnt");
    auto* titleLabel = LabelBMFont::create(ResourcePath::G2U(title), font);
    // Offsets count down from the panel's top edge: with a height of 334 the title sits at y 234
    // and the message at 174.
    titleLabel->setPosition(panelSize.width / 2, panelSize.height - 100);
    panel->addChild(titleLabel);
    auto* messageLabel = LabelBMFont::create(ResourcePath::G2U(message), font);
    messageLabel->setPosition(panelSize.width / 2, panelSize.height - 160);
    panel->addChild(messageLabel);

    MenuItemSprite* okItem = panels::textButton("btn_long.png", okText, "bs.fnt", [this](Ref* s) { button1Callback(s); });
    MenuItemSprite* cancelItem =
        panels::textButton("btn_long.png", cancelText, "bs.fnt", [this](Ref* s) { button2Callback(s); });
    Menu* buttons = Menu::create();
    buttons->addChild(okItem);
    buttons->addChild(cancelItem);
    buttons->alignItemsHorizontallyWithPadding(25);
    buttons->setPosition(panelSize.width / 2, okItem->getContentSize().height / 2 + 40);
    panel->addChild(buttons);

    panel->runAction(panels::popIn());
    return true;
}

void AlertView::button1Callback(Ref*) {
    // The dialog stays up until its queued action runs, so another press can still arrive. Both
    // buttons share this flag, so only the first press is answered.
    if (answered_) return;
    answered_ = true;
    // The callback runs while the dialog is still up and the screen dimmed.
    if (okCallback_) okCallback_(target_);
    finishSoon();
}

void AlertView::button2Callback(Ref*) {
    if (answered_) return;
    answered_ = true;
    if (cancelCallback_) cancelCallback_(target_);
    finishSoon();
}

void AlertView::finishSoon() {
    // The dialog goes on the next frame, outside the menu's touch handling that called us;
    // as its own action it simply goes with the tree if the tree goes first.
    runAction(CallFunc::create([this] { cleanUpCallback(); }));
}

void AlertView::cleanUpCallback() {
    if (s_dimming.set) s_dimming.set(false);
    // Removal comes last because it may release the final reference and destroy this object; no
    // member may be used after it.
    removeFromParentAndCleanup(true);
}
