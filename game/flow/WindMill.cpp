// The windmill meter: fills a quarter per large removal in stages 11 to 20 and, when full,
// blows the cloud off the board.
#include "game/board/Block.h"
#include "game/content/ResourcePath.h"
#include "game/flow/Hud.h"
#include "game/flow/MainLayer.h"

using namespace engine;

void MainLayer::createWindMill() {
    auto* menu = dynamic_cast<Menu*>(getChildByTag(kPropMenuTag));
    // The menu is found by its tag and made, hidden, only when absent, so the windmill joins a
    // menu that is already there.
    if (!menu) {
        menu = Menu::create();
        menu->setPosition(0, 0);
        menu->setVisible(false);
        addChild(menu, 0, kPropMenuTag);
    }
    hud_.buildWindMill(*menu, [this](Ref* sender) { OnWindMillClicked(sender); });
}

void Hud::buildWindMill(Menu& propMenu, const MenuCallback& onClick) {
    const Size& scale = Block::s_scale;
    // A missing picture gives an empty sprite, so the calls below that set positions and add
    // children never meet a null.
    auto image = [](const char* name) {
        Sprite* sprite = Sprite::create(ResourcePath::makeImagePath(name));
        return sprite ? sprite : Sprite::create();
    };
    Sprite* normal = image("windMillbkBG.png");
    Sprite* selected = image("windMillbkBG.png");
    MenuItemSprite* windMillButton = MenuItemSprite::create(normal, selected, onClick);
    windMillButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    windMillButton->setPosition(64 * scale.width, 782);
    windMillButton->setScale(scale.width, scale.height);
    const Size size = windMillButton->getContentSize();
    Sprite* windMillWheel = image("windmillBg.png");
    windMillWheel->setAnchorPoint(Vec2(0.5f, 0.5f));
    windMillWheel->setPosition(size.width / 2, size.height / 2);
    windMillButton->addChild(windMillWheel);
    ProgressTimer* windMillBar = ProgressTimer::create(image("windMillMk.png"));
    windMillBar->setType(ProgressTimer::Type::Radial);
    const Size wheelSize = windMillWheel->getContentSize();
    windMillBar->setPosition(wheelSize.width / 2, wheelSize.height / 2);
    windMillBar->setPercentage(0);
    // The bar hangs on the wheel, not on the button, so the rotation started by runMillCall turns
    // both together.
    windMillWheel->addChild(windMillBar);
    propMenu.addChild(windMillButton);
    windMillButton_ = windMillButton;
    windMillWheel_ = windMillWheel;
    windMillBar_ = windMillBar;
}

bool MainLayer::getMillSure() const {
    // The stage index is 0-based: 10 to 19 are the stages shown as 11 to 20.
    return !activity_.isActive() && progress_.stage() >= 10 && progress_.stage() <= 19;
}

void MainLayer::updateWindMill() {
    if (!getMillSure()) return;
    // The count stops at 4. Once full, further calls return here and start no new fill or spin.
    if (hud_.millCount() + 1 > 4) {
        hud_.setMillCount(4);
        return;
    }
    hud_.setMillCount(hud_.millCount() + 1);
    ProgressTimer* windMillBar = hud_.windMillBar();
    if (!windMillBar) return;
    // The count is raised before the bar moves, so the target is the new quarter: a count going
    // from 2 to 3 fills to 75 percent within a second.
    FiniteTimeAction* fill = ProgressTo::create(1.0f, static_cast<float>(hud_.millCount()) * 25.0f);
    if (hud_.millCount() == 4) {
        // The spin waits for the end of the last fill.
        windMillBar->runAction(Sequence::create(fill, CallFunc::create([this] { runMillCall(); }), nullptr));
    } else {
        windMillBar->runAction(fill);
    }
}

void MainLayer::runMillCall() {
    Sprite* windMillWheel = hud_.windMillWheel();
    if (!windMillWheel) return;
    // A spin already running is stopped first, so repeated calls don't add up to a faster wheel.
    windMillWheel->stopAllActions();
    windMillWheel->setRotation(0);
    windMillWheel->runAction(RepeatForever::create(RotateBy::create(5.0f, 360)));
}

void MainLayer::setMillPercentage() {
    ProgressTimer* windMillBar = hud_.windMillBar();
    if (!windMillBar) return;
    // Stopping a fill under way also drops the callback that would start the spin, which is why
    // the full case is checked again below.
    windMillBar->stopAllActions();
    windMillBar->setPercentage(static_cast<float>(hud_.millCount()) * 25.0f);
    if (getMillSure() && windMillBar->getPercentage() >= 100.0f) runMillCall();
}

void MainLayer::OnWindMillClicked(Ref*) {
    if (flags_.isPopupShown() || isShuffling() || bonus_.isGiftPopupOpen() || flags_.isBoardBusy()) return;
    // Hammer and colour mode end on this click even when the mill turns out not to be ready.
    if (isHammerMode()) endHammer();
    if (isColorMode()) EndColorClicked();
    StopAI();
    ProgressTimer* windMillBar = hud_.windMillBar();
    // The test reads the bar, not the count: during the last fill the count is already 4, but the
    // click is refused until the bar reaches 100.
    if (!getMillSure() || !getChildByTag(kCloudTag) || !windMillBar || windMillBar->getPercentage() < 100.0f) return;
    removeChildByTag(kCloudTag);
    windMillBar->setPercentage(0);
    hud_.setMillCount(0);
    if (Sprite* windMillWheel = hud_.windMillWheel()) {
        windMillWheel->stopAllActions();
        windMillWheel->setRotation(0);
    }
}
