// The bonus stage's gift box: it drops in once both goals are met, shakes, opens by itself
// and shows three hammers; its button flies the hammers to the hammer button, pays them and
// sweeps the rest of the board.
#include "game/bonus/BonusGift.h"

#include "engine/base/Log.h"
#include "game/board/Block.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardView.h"
#include "game/board/FireworksPool.h"
#include "game/bonus/BonusRound.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/props/PropController.h"
#include "game/persistence/PropType.h"
#include "game/ui/Panels.h"
#include "game/ui/Popup.h"

using namespace engine;

namespace {
// Later steps find these children of the box by tag, since only the box itself is kept between
// calls; the four values must stay distinct.
constexpr int kGiftHintTag = 10;    // on the box until it has been opened (the touch handler looks)
constexpr int kGiftHammerTag = 20;  // the hammer picture that flies to the hammer button
constexpr int kGiftLidTag = 11;
constexpr int kGiftMenuTag = 12;
constexpr int kGiftAmount = 3;
}  // namespace

BonusGift::BonusGift(BonusRound& round, Node& root, BoardView& board, Popup& popup, PropController& props)
    : round_(round), root_(root), board_(board), popup_(popup), props_(props) {}

void BonusGift::popNewYearGift() {
    if (round_.giftBox()) return;
    board_.fireworks().createFireworks(8, 1);
    popup_.showPopup(true, false);
    round_.setGiftPopupOpen(true);
    Sprite* box = panels::image("bonus/bg_bonus.png");
    box->setScale(Block::s_scale.width, Block::s_scale.height);
    const Size size = box->getContentSize();
    box->setPosition(320, size.height + 960);
    root_.addChild(box, 100);
    round_.setGiftBox(box);

    Sprite* lid = panels::image("bonus/bouns_top.png");
    lid->setAnchorPoint(Vec2(0.5f, 1));
    lid->setPosition(size.width / 2, size.height);
    box->addChild(lid, 2, kGiftLidTag);
    Sprite* hint = panels::image("bonus/bonus_tips.png");
    hint->setPosition(size.width / 2, size.height / 2 - 30);
    box->addChild(hint, 3, kGiftHintTag);

    box->runAction(Sequence::create(JumpTo::create(1.0f, Vec2(320, 480), 480, 1), JumpBy::create(0.5f, Vec2(0, 0), 240, 1),
                                    JumpBy::create(0.25f, Vec2(0, 0), 120, 1),
                                    CallFunc::create([this] { popNewYearGiftDone(); }), nullptr));
}

void BonusGift::popNewYearGiftDone() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->setAccelerometerInterval(0.3f);
    dispatcher->setAccelerometerEnabled(true);
    showBonusGiftAnim();
}

void BonusGift::showBonusGiftAnim() {
    Director::getInstance()->getEventDispatcher()->setAccelerometerEnabled(false);
    Sprite* box = round_.giftBox();
    if (!box || round_.isGiftOpening()) return;
    round_.setGiftOpening(true);
    box->runAction(Sequence::create(board_.effects().makeShakeAnim(), DelayTime::create(0.8f), board_.effects().makeShakeAnim(),
                                    DelayTime::create(0.3f),
                                    CallFunc::create([this] { openNewYearGift(); }), nullptr));
}

void BonusGift::openNewYearGift() {
    Sprite* box = round_.giftBox();
    round_.setGiftOpening(false);
    if (!box) return;
    const Size size = box->getContentSize();
    const float w = size.width / 2;
    const float h = size.height / 2;
    box->removeChildByTag(kGiftLidTag);
    box->removeChildByTag(kGiftHintTag);
    round_.setGiftOpened(true);

    // Three rows on the open box, none over another: the wish at the top, what the gift
    // holds ("You win", the hammer, "× 3") in the middle, the Continue button at the bottom.
    Sprite* lucky = panels::image(stringFormat("bonus/bonus_lucky%d.png", std::rand() % 10));
    lucky->setPosition(w, h + 75);
    box->addChild(lucky, 1);
    auto* button = MenuItemSprite::create(panels::image("btn_continue.png"), panels::image("btn_continue.png"),
                                          [this](Ref* sender) { closeBonusGiftClicked(sender); });
    button->setPosition(w, h - 85);
    Menu* menu = Menu::createWithItem(button);
    menu->setPosition(0, 0);
    box->addChild(menu, 4, kGiftMenuTag);

    round_.setGift(PROP_HAMMER, kGiftAmount);
    Sprite* hammer = panels::image("hammer.png");
    hammer->setScale(0.9f);
    LabelAtlas* amount =
        LabelAtlas::create(std::to_string(kGiftAmount), ResourcePath::makeImagePath("num_text_yellow.png"), 37, 36, '0');
    panels::addRow(box, {panels::image("bonus/bonus_text.png"), hammer, panels::image("text_chen1.png"), amount}, w, h + 5);
    hammer->setTag(kGiftHammerTag);
}

void BonusGift::closeBonusGiftClicked(Ref*) {
    Sprite* box = round_.giftBox();
    if (!box) return;
    Node* hammer = box->getChildByTag(kGiftHammerTag);
    if (!round_.isGiftOpened()) return;
    // One press: the menu goes, so a second press cannot pay twice.
    round_.setGiftOpened(false);
    if (Node* menu = box->getChildByTag(kGiftMenuTag)) menu->setVisible(false);
    if (!hammer) {
        addGift(nullptr);
        return;
    }
    const Vec2 target = box->convertToNodeSpace(root_.convertToWorldSpace(Vec2(594, 832)));
    hammer->runAction(Sequence::create(MoveTo::create(0.5f, target), CallFunc::create([this, hammer] { addGift(hammer); }),
                                       nullptr));
}

void BonusGift::addGift(Node*) {
    Sprite* box = round_.giftBox();
    if (!box) return;
    props_.shop().addProp(static_cast<PROPTYPE>(round_.giftType()), round_.giftAmount());
    box->removeFromParentAndCleanup(true);
    round_.setGiftBox(nullptr);
    round_.setGiftPopupOpen(false);
    popup_.showPopup(false, false);
    root_.scheduleOnce([this](float dt) { board_.stageOver(dt); }, 0.5f, "bonusStageOver");
}
