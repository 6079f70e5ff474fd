// The windmill meter: fills a quarter per large removal in stages 11 to 20 and, when full,
// blows the cloud off the board.
#include "game/flow/WindMill.h"

#include "engine/Engine.h"
#include "game/flow/Hud.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"

using namespace engine;

// The menu is looked up by tag first, so an existing one is shared; one made here starts hidden.
// The button's callback holds this object, which must therefore outlive the button.
void WindMill::createWindMill() {
    auto* menu = dynamic_cast<Menu*>(layer_.getChildByTag(PropBar::kMenuTag));
    if (!menu) {
        menu = Menu::create();
        menu->setPosition(0, 0);
        menu->setVisible(false);
        layer_.addChild(menu, 0, PropBar::kMenuTag);
    }
    layer_.hud().buildWindMill(*menu, [this](Ref* sender) { OnWindMillClicked(sender); });
}

bool WindMill::getMillSure() const {
    // stage() counts from zero here, so 10 to 19 are the stages shown as 11 to 20.
    return !layer_.activity().isActive() && layer_.progress().stage() >= 10 && layer_.progress().stage() <= 19;
}

void WindMill::updateWindMill() {
    if (!getMillSure()) return;
    // A full meter stays at 4 and returns early, so no further fill is started and the wheel's
    // turn is not restarted.
    if (layer_.hud().millCount() + 1 > 4) {
        layer_.hud().setMillCount(4);
        return;
    }
    layer_.hud().setMillCount(layer_.hud().millCount() + 1);
    ProgressTimer* windMillBar = layer_.hud().windMillBar();
    if (!windMillBar) return;
    // The count jumps at once while the bar takes a second to follow: a count of 3 runs it to 75.
    // Clicks test the bar, so a fourth quarter can't be spent until it has filled.
    FiniteTimeAction* fill = ProgressTo::create(1.0f, static_cast<float>(layer_.hud().millCount()) * 25.0f);
    if (layer_.hud().millCount() == 4) {
        windMillBar->runAction(Sequence::create(fill, CallFunc::create([this] { runMillCall(); }), nullptr));
    } else {
        windMillBar->runAction(fill);
    }
}

void WindMill::runMillCall() {
    Sprite* windMillWheel = layer_.hud().windMillWheel();
    if (!windMillWheel) return;
    // Without this, a second call would add another endless rotation on top of the first.
    windMillWheel->stopAllActions();
    windMillWheel->setRotation(0);
    windMillWheel->runAction(RepeatForever::create(RotateBy::create(5.0f, 360)));
}

void WindMill::setMillPercentage() {
    ProgressTimer* windMillBar = layer_.hud().windMillBar();
    if (!windMillBar) return;
    // Stopping a running fill also drops the wheel start queued behind it, so a full bar starts
    // the wheel below.
    windMillBar->stopAllActions();
    windMillBar->setPercentage(static_cast<float>(layer_.hud().millCount()) * 25.0f);
    if (getMillSure() && windMillBar->getPercentage() >= 100.0f) runMillCall();
}

void WindMill::OnWindMillClicked(Ref*) {
    if (layer_.flags().isPopupShown() || layer_.propController().modes().isShuffling() || layer_.bonus().isGiftPopupOpen() || layer_.flags().isBoardBusy()) return;
    // Hammer and colour modes end even if the meter turns out not to be ready.
    if (layer_.propController().modes().isHammerMode()) layer_.propController().hammer().endHammer();
    if (layer_.propController().modes().isColorMode()) layer_.propController().colorBrush().EndColorClicked();
    layer_.propController().idleHint().StopAI();
    ProgressTimer* windMillBar = layer_.hud().windMillBar();
    // With no cloud on the board a full meter is kept for later.
    if (!getMillSure() || !layer_.getChildByTag(BoardView::kCloudTag) || !windMillBar || windMillBar->getPercentage() < 100.0f) return;
    layer_.removeChildByTag(BoardView::kCloudTag);
    windMillBar->setPercentage(0);
    layer_.hud().setMillCount(0);
    if (Sprite* windMillWheel = layer_.hud().windMillWheel()) {
        windMillWheel->stopAllActions();
        windMillWheel->setRotation(0);
    }
}
