// The windmill meter: fills a quarter per large removal in stages 11 to 20 and, when full,
// blows the cloud off the board.
#include "game/board/Block.h"
#include "game/content/ResourcePath.h"
#include "game/flow/MainLayer.h"

using namespace engine;

void MainLayer::createWindMill() {
    auto* menu = dynamic_cast<Menu*>(getChildByTag(kPropMenuTag));
    if (!menu) {
        menu = Menu::create();
        menu->setPosition(0, 0);
        menu->setVisible(false);
        addChild(menu, 0, kPropMenuTag);
    }
    const Size& scale = Block::s_scale;
    auto image = [](const char* name) {
        Sprite* sprite = Sprite::create(ResourcePath::makeImagePath(name));
        return sprite ? sprite : Sprite::create();
    };
    Sprite* normal = image("windMillbkBG.png");
    Sprite* selected = image("windMillbkBG.png");
    windMillButton = MenuItemSprite::create(normal, selected, [this](Ref* sender) { OnWindMillClicked(sender); });
    windMillButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    windMillButton->setPosition(64 * scale.width, 782);
    windMillButton->setScale(scale.width, scale.height);
    const Size size = windMillButton->getContentSize();
    windMillWheel = image("windmillBg.png");
    windMillWheel->setAnchorPoint(Vec2(0.5f, 0.5f));
    windMillWheel->setPosition(size.width / 2, size.height / 2);
    windMillButton->addChild(windMillWheel);
    windMillBar = ProgressTimer::create(image("windMillMk.png"));
    windMillBar->setType(ProgressTimer::Type::Radial);
    const Size wheelSize = windMillWheel->getContentSize();
    windMillBar->setPosition(wheelSize.width / 2, wheelSize.height / 2);
    windMillBar->setPercentage(0);
    windMillWheel->addChild(windMillBar);
    menu->addChild(windMillButton);
}

bool MainLayer::getMillSure() const { return !actMode && stage >= 10 && stage <= 19; }

void MainLayer::updateWindMill() {
    if (!getMillSure()) return;
    if (millCount + 1 > 4) {
        millCount = 4;
        return;
    }
    millCount += 1;
    if (!windMillBar) return;
    FiniteTimeAction* fill = ProgressTo::create(1.0f, float(millCount) * 25.0f);
    if (millCount == 4) {
        windMillBar->runAction(Sequence::create(fill, CallFunc::create([this] { runMillCall(); }), nullptr));
    } else {
        windMillBar->runAction(fill);
    }
}

void MainLayer::runMillCall() {
    if (!windMillWheel) return;
    windMillWheel->stopAllActions();
    windMillWheel->setRotation(0);
    windMillWheel->runAction(RepeatForever::create(RotateBy::create(5.0f, 360)));
}

void MainLayer::setMillPercentage() {
    if (!windMillBar) return;
    windMillBar->stopAllActions();
    windMillBar->setPercentage(float(millCount) * 25.0f);
    if (getMillSure() && windMillBar->getPercentage() >= 100.0f) runMillCall();
}

void MainLayer::OnWindMillClicked(Ref*) {
    if (popupShown || shuffleRunning || giftPopupOpen || boardBusy) return;
    if (isHammerMode()) endHammer();
    if (isColorMode()) EndColorClicked();
    StopAI();
    if (!getMillSure() || !getChildByTag(kCloudTag) || !windMillBar || windMillBar->getPercentage() < 100.0f) return;
    removeChildByTag(kCloudTag);
    windMillBar->setPercentage(0);
    millCount = 0;
    if (windMillWheel) {
        windMillWheel->stopAllActions();
        windMillWheel->setRotation(0);
    }
}
