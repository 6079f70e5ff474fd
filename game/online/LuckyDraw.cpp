// The card-draw dialog: its layout, the start after the faces have been seen, the on-screen
// shuffle, the reward popup and closing.
#include "game/online/LuckyDraw.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/online/Card.h"
#include "game/online/OnlineHost.h"
#include "game/persistence/SettingsKeys.h"
#include "game/ui/Panels.h"

using namespace engine;

// This table, itemType and draw_prob are parallel: one index describes one card. Index 0 is value
// 4 of type 2, index 8 is value 60 of type 0. An entry added or moved in one has to be added or
// moved in the others.
const int LuckyDraw::star_value[kCards] = {4, 4, 4, 4, 5, 3, 30, 50, 60};
const int LuckyDraw::itemType[kCards] = {2, 1, 3, 5, 2, 3, 0, 0, 0};
// The nine entries add up to 1.0, so raising one means lowering another.
const float LuckyDraw::draw_prob[kCards] = {0.1f,    0.4833f, 0.3667f, 0.01f,  0.0185f,
                                            0.0092f, 0.0092f, 0.0017f, 0.0014f};
bool LuckyDraw::isFree = false;

namespace {
constexpr int kMoveActionTag = 20266;
constexpr float kColumnX[3] = {132, 252, 372};
constexpr float kRowY[3] = {362, 242, 122};  // row 0 at the top
constexpr int kCentreCard = 4;
// Below this a timer counts as run out (float steps of 1/60 s leave a remainder).
constexpr float kTimerEpsilon = 1e-4f;

// Slots count from the top left, row by row, in the background's coordinates: slot 5 is column 2,
// row 1, at (372, 242).
Vec2 slotPosition(int slot) {
    return Vec2(kColumnX[slot % 3], kRowY[slot / 3]);
}

// A point within 100 units of `centre` on each axis.
Vec2 jitter(const Vec2& centre) {
    // rand() % 200 gives 0 to 199, so the offset runs from -100 to 99.
    const float dx = static_cast<float>(std::rand() % 200 - 100);
    const float dy = static_cast<float>(std::rand() % 200 - 100);
    return Vec2(centre.x + dx, centre.y + dy);
}

// The same permutation the C++ library's random_shuffle made with rand(): each element in
// turn swaps with one of those before it or itself.
void shuffleWithRand(std::vector<Vec2>& items) {
    for (size_t i = 1; i < items.size(); ++i) {
        const size_t j = static_cast<size_t>(std::rand()) % (i + 1);
        if (i != j) std::swap(items[i], items[j]);
    }
}

// Dialogs of the play layer that are layers over the dimming (the dimming layers are not).
bool isDialogLayer(const Node* node) {
    return node->getLocalZOrder() >= 201 && node->getTag() != 202 && dynamic_cast<const Layer*>(node) != nullptr;
}
}  // namespace

LuckyDraw* LuckyDraw::create(OnlineHost& host) {
    auto* dialog = new LuckyDraw();
    if (!dialog->initWithHost(host)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool LuckyDraw::initWithHost(OnlineHost& host) {
    host_ = &host;
    if (!Layer::init()) return false;
    auto* store = UserDefault::getInstance();
    isFree = store->getBoolForKey(keys::kFreeLuckyDrawIsReset, true) &&
             store->getInteger64ForKey(keys::kFreeLuckyDrawLastTime, 0) < Clock::nowSeconds();
    Card::isCanClick = false;

    const Size win = Director::getInstance()->getWinSize();
    bg_ = panels::image("year/bg.png");
    bg_->setPosition(320, 500);
    addChild(bg_);

    auto* close = panels::imageButton("year/btnClose.png", [this](Ref* sender) { onClickClose(sender); });
    close->setScale(1.5f);
    close->setPosition(win.width - 52, win.height - 170);
    close->setName("close");
    closeButton_ = close;
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(close);
    // Above the prize popup: a shown prize never hides the way out.
    addChild(menu, kCloseZOrder);

    tip_ = panels::image("year/tip0.png");
    tip_->setPosition(bg_->getContentSize().width / 2, 30);
    bg_->addChild(tip_, 2);
    refreshTip();

    for (int i = 0; i < kCards; ++i) {
        Card* card = Card::create(this);
        if (!card) return false;
        card->setTag(i);
        card->setValue(star_value[i], itemType[i]);
        card->setPosition(slotPosition(i));
        bg_->addChild(card, 1);
        cards_.push_back(card);
        homes_.push_back(card->getPosition());
    }
    centre_ = homes_[kCentreCard];

    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);  // modal: the board and buttons below get nothing
    touches->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    scheduleUpdate();
    return true;
}

void LuckyDraw::refreshTip() {
    // Changes in one direction only: the picture set in init() stays while the draw is free, and
    // nothing here switches it back.
    if (!isFree) tip_->setTexture(ResourcePath::makeImagePath("year/tip1.png"));
}

// Works from the fixed grid and not from homes_, so a shuffle does not change the result.
Vec2 LuckyDraw::homeOnScreen(int slot) const { return bg_->convertToWorldSpace(slotPosition(slot)); }

MenuItem* LuckyDraw::continueButton() const {
    // The popup exists only between popReward and the next round or closing; outside that time the
    // result is null.
    Node* popup = getChildByTag(kPopupTag);
    if (!popup) return nullptr;
    for (Node* child : popup->getChildren())
        if (dynamic_cast<Menu*>(child))
            for (Node* item : child->getChildren())
                if (auto* button = dynamic_cast<MenuItem*>(item)) return button;
    return nullptr;
}

bool LuckyDraw::isCovered() const {
    const Node* parent = getParent();
    if (!parent) return false;
    if (parent == &host_->playNode()) {
        if (host_->noticeShown() || host_->levelUpDialogShown()) return true;
    }
    for (const Node* sibling : parent->getChildren()) {
        if (sibling == this || !sibling->isVisible() || !isDialogLayer(sibling)) continue;
        const bool above = sibling->getLocalZOrder() > getLocalZOrder() ||
                           (sibling->getLocalZOrder() == getLocalZOrder() &&
                            sibling->getOrderOfArrival() > getOrderOfArrival());
        if (above) return true;
    }
    return false;
}

void LuckyDraw::refreshPickAgain() {
    // Without the stars for it the button is greyed: closing is what is left to do.
    MenuItem* again = continueButton();
    if (!again) return;
    const bool affordable = host_->luckyStars() >= Card::kPickPrice;
    if (again->isEnabled() == affordable) return;
    again->setEnabled(affordable);
    again->setColor(affordable ? Color3B(255, 255, 255) : Color3B(128, 128, 128));
}

void LuckyDraw::update(float dt) {
    refreshPickAgain();  // the balance may change while the prize is shown
    // Another dialog closing may have lifted the modal flag while this one is still up.
    if (getParent() == &host_->playNode() && !host_->isPopupShown()) host_->showPopup(true, false);
    if (started_ || isCovered()) return;
    startTimer_ -= dt;
    if (startTimer_ > kTimerEpsilon) return;
    started_ = true;
    onPressedDraw();
}

bool LuckyDraw::onTouchBegan(Touch* touch) {
    if (isCovered()) return true;
    if (Node* popup = getChildByTag(kPopupTag)) {
        // A tap beside the prize and its button leaves the draw, as the close button does.
        if (!prizeArea().containsPoint(popup->convertToNodeSpace(touch->getLocation())))
            scheduleOnce([this](float) { onClickClose(nullptr); }, 0.0f, "closeOutside");
        return true;
    }
    const Vec2 at = bg_->convertToNodeSpace(touch->getLocation());
    for (Card* card : cards_)
        if (card->handleTouch(at)) break;
    return true;
}

// Starts a round, called by update() for the first one and by the reward popup's continue button
// for later ones. Clicks are blocked and the cards turned to their backs before the shuffle, so no
// card can be picked while it moves.
void LuckyDraw::onPressedDraw() {
    started_ = true;
    Card::isCanClick = false;
    removeChildByTag(kPopupTag);
    refreshTip();
    for (Card* card : cards_) card->showCard(Card::kBack);
    // A start still waiting is cancelled first, so pressing twice gives one shuffle, one second
    // after the last press.
    unschedule("beginDraw");
    scheduleOnce([this](float) { beginDraw(); }, 1.0f, "beginDraw");
}

void LuckyDraw::beginDraw() {
    // The homes are shuffled, not the cards: afterwards homes_[i] is the place where card i ends
    // up, while its tag and prize stay the same.
    shuffleWithRand(homes_);
    for (size_t i = 0; i < cards_.size(); ++i) {
        Card* card = cards_[i];
        // Stops a shuffle still running on this card, which would otherwise pull it towards its
        // old home.
        card->stopActionByTag(kMoveActionTag);
        std::vector<FiniteTimeAction*> moves;
        moves.push_back(MoveTo::create(0.2f, centre_));
        for (int k = 0; k < 3; ++k) {
            moves.push_back(MoveTo::create(0.1f, jitter(centre_)));
            moves.push_back(MoveTo::create(0.1f, centre_));
        }
        // The whole run lasts 0.2 + 3 * (0.1 + 0.1) + 0.2 = 1.0 second for each card, so they all
        // arrive together.
        moves.push_back(MoveTo::create(0.2f, homes_[i]));
        // Runs once per card; the repeats do no harm because drawEnd only sets a flag.
        moves.push_back(CallFunc::create([this] { drawEnd(); }));
        Action* run = Sequence::create(moves);
        run->setTag(kMoveActionTag);
        card->runAction(run);
    }
}

void LuckyDraw::drawEnd() { Card::isCanClick = true; }

void LuckyDraw::overDraw() {
    for (Card* card : cards_) card->showCard(Card::kFace);
}

void LuckyDraw::popReward(int type, int value) {
    removeChildByTag(kPopupTag);
    const Size win = Director::getInstance()->getWinSize();
    auto* popup = LayerColor::create(Color4B(0, 0, 0, 188), win.width, win.height);
    addChild(popup, 100, kPopupTag);

    Sprite* face = panels::image("year/face.png");
    face->setPosition(320, 520);
    popup->addChild(face);
    const Size size = face->getContentSize();
    Sprite* icon = Card::prizeIcon(type);
    icon->setPosition(size.width / 2, size.height / 2 + 14);
    face->addChild(icon);
    LabelBMFont* label = LabelBMFont::create(stringFormat("x%d", value), ResourcePath::makeFntPath("db.fnt"));
    if (!label) label = LabelBMFont::create();
    label->setAnchorPoint(Vec2(0.5f, 0));
    label->setPosition(size.width / 2, 8);
    face->addChild(label);

    // "Pick again" names what the next pick costs: the star and the price beside the words.
    auto* next = panels::imageButton("year/continue.png", [this](Ref*) { onPressedDraw(); });
    next->setPosition(320, 400);
    next->setName("continue");
    const Size button = next->getContentSize();
    Sprite* star = panels::image("lucky_star.png");
    star->setScale(0.55f);
    star->setPosition(button.width - 66, button.height / 2 + 3);
    next->addChild(star, 1);
    LabelBMFont* price = LabelBMFont::create(stringFormat("%d", Card::kPickPrice), ResourcePath::makeFntPath("bs.fnt"));
    if (!price) price = LabelBMFont::create();
    price->setName("price");
    price->setAnchorPoint(Vec2(0, 0.5f));
    price->setPosition(button.width - 48, button.height / 2 + 3);
    panels::fitWidth(price, 40, 1.0f);
    next->addChild(price, 1);
    refreshPickAgain();
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(next);
    popup->addChild(menu);
}

Rect LuckyDraw::prizeArea() const {
    // The prize face (centred at 320, 520) down to the 260 x 76 button at (320, 400).
    return Rect(188, 360, 264, 222);
}

void LuckyDraw::onClickClose(Ref*) {
    if (isCovered() || !getParent()) return;
    Card::isCanClick = false;
    // The dimming stays for a dialog still open beside this one.
    if (Node* parent = getParent()) {
        bool otherDialog = false;
        for (const Node* sibling : parent->getChildren())
            if (sibling != this && isDialogLayer(sibling)) otherDialog = true;
        if (!otherDialog)
            if (parent == &host_->playNode()) host_->showPopup(false, false);
    }
    removeFromParentAndCleanup(true);
}
