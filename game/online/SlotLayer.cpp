// The slot machine's screen: its pictures and buttons, the price of each draw, the three
// reels stepped frame by frame, the prize and its tip, closing.
#include "game/online/SlotLayer.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Log.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/online/OnlineHost.h"
#include "game/ui/Panels.h"

using namespace engine;

bool SlotLayer::isShowPop = false;

namespace {
// Spin time is compared with this instead of 0, so a rounding rest after many subtracted frame
// times does not cost another frame.
constexpr float kEpsilon = 1e-4f;
constexpr int kWinSound = 17;
// Where the pieces sit, around the machine's centre.
constexpr float kWindowY = 30;
constexpr float kItemX = -110;
constexpr float kTensX = 48;
constexpr float kUnitsX = 108;
constexpr float kLabelWidth = 440;
}  // namespace

void SlotLayer::Reel::show() {
    // The strip stays in place and an 84 x 84 window moves over its texture; offset 168 shows the
    // third picture.
    if (strip) strip->setTextureRect(Rect(0, static_cast<float>(offset), kStep, kStep));
}

// The index doubles as the reel's stop: type 3 sits at index 1, so the reel halts at offset 84. An
// unlisted type gives 0, the same answer as type 1.
int SlotLayer::itemPosition(int type) {
    const int* found = std::find(std::begin(itemArr), std::end(itemArr), type);
    return found == std::end(itemArr) ? 0 : static_cast<int>(found - std::begin(itemArr));
}

SlotLayer* SlotLayer::create(OnlineHost& host, const Solts::SoltsData& data, int stage) {
    auto* layer = new SlotLayer();
    if (!layer->init(host, data, stage)) {
        delete layer;
        return nullptr;
    }
    // Autorelease comes only after a successful init; a failed layer is still owned here alone and
    // is deleted directly.
    layer->autorelease();
    return layer;
}

// Falls back to an empty sprite when the picture does not load, so init can position and add the
// result without checking it.
Sprite* SlotLayer::slotPicture(const char* name) {
    Sprite* sprite = Sprite::create(ResourcePath::makeImagePath("ui_slot", name));
    if (!sprite) sprite = Sprite::create();
    return sprite;
}

bool SlotLayer::init(OnlineHost& host, const Solts::SoltsData& data, int stage) {
    host_ = &host;
    if (!Layer::init()) return false;
    // Only an offer with no opening counted yet gives a free draw. The opening is counted at the
    // end of init, after this value was read.
    isFree_ = data.complete == 0;
    price_ = data.stars;
    isDouble_ = data.isDouble;
    stage_ = stage;
    isShowPop = true;

    // Everything hangs under one node at the centre, which grows in when the layer enters.
    root_ = Node::create();
    root_->setPosition(320, 500);
    addChild(root_);
    root_->addChild(slotPicture("img_layer.png"));
    // The machine says what it is: a title bar on its top edge (the panel is 500 x 380).
    Scale9Sprite* title = panels::titleBar(Size(300, 56), "ui_slot/text_title.png");
    title->setName("title");
    title->setPosition(0, 196);
    root_->addChild(title, 3);

    Node* itemBack = slotPicture("img_bg.png");
    itemBack->setPosition(kItemX, kWindowY);
    root_->addChild(itemBack, 1);
    // The second window holds both digit reels.
    Scale9Sprite* digitBack = Scale9Sprite::create(ResourcePath::makeImagePath("ui_slot", "img_bg.png"), Rect(24, 24, 52, 52));
    if (digitBack) {
        // 108 - 48 + 100 = 160 wide, which leaves 50 units outside each digit's centre.
        digitBack->setContentSize(Size(kUnitsX - kTensX + 100, 100));
        digitBack->setPosition((kTensX + kUnitsX) / 2, kWindowY);
        root_->addChild(digitBack, 1);
    }
    LabelBMFont* times = LabelBMFont::create("x", ResourcePath::makeFntPath("wb.fnt"));
    if (times) {
        times->setPosition((kItemX + kTensX) / 2 + 4, kWindowY);
        root_->addChild(times, 2);
    }

    const char* strips[3] = {"img_spItem.png", "img_Num.png", "img_Num.png"};
    const float xs[3] = {kItemX, kTensX, kUnitsX};
    for (int i = 0; i < 3; ++i) {
        Reel& reel = reels_[i];
        reel.strip = Sprite::create(ResourcePath::makeImagePath("ui_slot", strips[i]));
        if (!reel.strip) reel.strip = Sprite::create();
        // Each wrap is one step short of the strip's repeated first picture: 4 * 84 - 14 = 322 for
        // the items, 10 * 84 - 14 = 826 for the digits.
        reel.wrap = i == 0 ? kItemWrap : kDigitWrap;
        reel.offset = i == 0 ? kItemStart : kDigitStart;
        reel.strip->setPosition(xs[i], kWindowY);
        root_->addChild(reel.strip, 2);
        reel.show();
    }

    getSprite_ = (slotPicture("img_get.png"));
    getSprite_->setPosition(0, 128);
    getSprite_->setVisible(false);
    root_->addChild(getSprite_, 3);
    Sprite* doubled = (slotPicture("img_double.png"));
    doubled->setPosition(-178, 150);
    doubled->setRotation(-12);
    doubled->setVisible(isDouble_);
    root_->addChild(doubled, 3);

    priceLabel_ = LabelBMFont::create("", ResourcePath::makeFntPath("wb.fnt"));
    if (!priceLabel_) priceLabel_ = LabelBMFont::create();
    priceLabel_->setPosition(0, -52);
    priceLabel_->setVisible(!isFree_);
    root_->addChild(priceLabel_, 3);
    refreshPrice();

    auto* draw = panels::textButton("ui_slot/bg_button1.png", textForKey("SlotLayerStr2"), "wb.fnt",
                                    [this](Ref* s) { onDrawBtn(s); });
    draw->setPosition(0, -128);
    drawButton_ = draw;
    auto* close = panels::imageButton("ui_slot/quit_button.png", [this](Ref* s) { onslotCancel(s); });
    close->setPosition(232, 172);
    closeButton_ = close;
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(draw);
    menu->addChild(close);
    root_->addChild(menu, 4);
    freeSprite_ = (slotPicture("img_get_free.png"));
    freeSprite_->setPosition(98, -96);
    freeSprite_->setVisible(isFree_);
    root_->addChild(freeSprite_, 5);

    tip_ = (slotPicture("img_tip.png"));
    tip_->setPosition(0, -250);
    tip_->setOpacity(0);
    root_->addChild(tip_, 5);

    // Modal: nothing under the machine takes a touch.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Swallowing works only on a touch the listener claims, hence the constant true.
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);

    scheduleUpdate();
    // Opening the machine uses one of the offer's openings.
    Solts::getInstance()->finishOnce(stage_);
    return true;
}

void SlotLayer::onEnter() {
    Layer::onEnter();
    root_->setScale(0);
    root_->runAction(ScaleTo::create(0.3f, 1));
}

// Closing is barred as well as drawing, so a draw already charged reaches its payout before the
// button can remove the layer.
bool SlotLayer::isBusy() const { return drawing_ || tipShowing_; }

// A price of 0 in the offer selects the rising list: after two paid draws the next costs
// priceArr[2], 22. A free draw does not move along the list.
int SlotLayer::currentPrice() const { return price_ != 0 ? price_ : priceArr[drawCount_]; }

void SlotLayer::refreshPrice() {
    priceLabel_->setString(formatKey("SlotLayerStr1", currentPrice()));
    // The English sentence is longer: it is made smaller to stay inside the frame.
    const float width = priceLabel_->getContentSize().width;
    // Up to 550 units (440 / 0.8) the text keeps scale 0.8; a 600 unit text gets 440 / 600, about
    // 0.73, and fills exactly 440.
    priceLabel_->setScale(width > kLabelWidth / 0.8f ? kLabelWidth / width : 0.8f);
}

void SlotLayer::onDrawBtn(Ref*) {
    if (isBusy()) return;
    paidFree_ = isFree_;
    paid_ = 0;
    if (!isFree_) {
        // Read before the counter moves, because the counter selects the price.
        const int price = currentPrice();
        if (host_->luckyStars() < price) return;
        // Stops at 3, the last index of priceArr, so every later draw costs 25 when the list
        // applies.
        if (drawCount_ <= 2) ++drawCount_;
        host_->spendLuckyStars(price);
        host_->requestPropRefresh();
        paid_ = price;
    }
    // The result is settled before the reels move; the spin only plays it out. An empty award
    // table gives type 0 and number 0, which stops at 00 and pays nothing.
    award_ = Solts::getInstance()->getAward();
    reels_[0].target = itemPosition(award_.type);
    // A number of 37 gives targets 3 and 7, offsets 252 and 588. The reels show the number before
    // any doubling.
    reels_[1].target = tensOf(award_.number);
    reels_[2].target = unitsOf(award_.number);
    isFree_ = false;
    ++draws_;
    startReels();
}

// Offsets are left alone, so each reel starts from the picture it last stopped on.
void SlotLayer::startReels() {
    drawing_ = true;
    for (int i = 0; i < 3; ++i) {
        reels_[i].moving = true;
        reels_[i].stopping = false;
        reels_[i].spinLeft = i == 0 ? kItemSpin : kDigitSpin;
    }
}

void SlotLayer::update(float dt) {
    if (!drawing_) return;
    bool anyMoving = false;
    for (Reel& reel : reels_) {
        if (!reel.moving) continue;
        if (!reel.stopping) {
            reel.spinLeft -= dt;
            if (reel.spinLeft <= kEpsilon) reel.stopping = true;
        }
        reel.offset -= kSpeed;
        // Below 0 the item reel jumps from -14 to 322, the same view one strip length (336)
        // further on, so no jump is seen.
        if (reel.offset < 0) reel.offset = reel.wrap;
        reel.show();
        // The exact match relies on kSpeed dividing kStep (84 / 14 = 6 frames a picture) and on
        // start and wrap being multiples of 14. With another speed a reel could step past its
        // target forever. Once stopping, an item reel needs at most 24 frames, a digit reel 60.
        if (reel.stopping && reel.offset == reel.target * kStep) reel.moving = false;
        anyMoving = anyMoving || reel.moving;
    }
    if (!anyMoving) finishDraw();
}

void SlotLayer::finishDraw() {
    // Cleared so that update does not come back here and pay the prize again next frame.
    drawing_ = false;
    const int number = isDouble_ ? award_.number * 2 : award_.number;
    // Stored back so that lastAward reports what was paid: a drawn 60 becomes 120 when doubled,
    // though the reels still show 60.
    award_.number = number;
    if (number > 0) {
        host_->addProp(static_cast<PROPTYPE>(award_.type), number);
        host_->requestPropRefresh();
    }
    host_->slotDrawn(award_.type, number, paid_, paidFree_);
    getSprite_->setVisible(true);
    freeSprite_->setVisible(false);
    priceLabel_->setVisible(true);
    SoundManager::sharedManager()->playSound(kWinSound);
    // The label changes only now, so during the spin it still shows the price of the running draw.
    refreshPrice();

    // Takes over from drawing_ within the same call, leaving no gap in isBusy. The last action of
    // the sequence clears it after 3.3 seconds, so cutting that sequence short would leave both
    // buttons dead.
    tipShowing_ = true;
    tip_->stopAllActions();
    tip_->setOpacity(0);
    tip_->runAction(Sequence::create(DelayTime::create(0.3f), FadeIn::create(0.5f), DelayTime::create(2.0f),
                                     FadeOut::create(0.5f), CallFunc::create([this] { tipShowing_ = false; }),
                                     nullptr));
}

void SlotLayer::onslotCancel(Ref*) {
    if (isBusy()) return;
    host_->showPopup(false, secondOverlay_);
    isShowPop = false;
    // Must stay last: removal can free this layer, and no member may be used after it.
    removeFromParentAndCleanup(true);
}
