// The card's face and back, its turn and its pick: the prize label and icon on the face,
// the width squeezed to nothing and back around the change of side, and the payment of a
// pick (free once a day, otherwise a fixed price in lucky stars).
#include "game/online/Card.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/online/LuckyDraw.h"
#include "game/online/OnlineHost.h"
#include "game/persistence/SettingsKeys.h"
#include "game/persistence/PropType.h"
#include "game/ui/Panels.h"

using namespace engine;

bool Card::isCanClick = false;

namespace {
constexpr int kTurnActionTag = 20265;
constexpr float kHalfTurn = 0.3f;
// Used when the face picture is missing, so the card keeps its place and can be picked.
const Size kFallbackSize(108, 116);
}  // namespace

Card* Card::create(LuckyDraw* owner) {
    auto* card = new Card();
    if (!card->initWithOwner(owner)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

bool Card::initWithOwner(LuckyDraw* owner) {
    owner_ = owner;
    if (!initWithFile(ResourcePath::makeImagePath("year/face.png"))) {
        log("card: picture year/face.png missing");
        if (!Sprite::init()) return false;
        setContentSize(kFallbackSize);
    }
    back_ = panels::image("year/back.png");
    back_->setAnchorPoint(Vec2(0, 0));
    back_->setPosition(0, 0);
    back_->setVisible(false);
    addChild(back_, 10);
    return true;
}

Sprite* Card::prizeIcon(int prizeType) {
    switch (prizeType) {
        case PROP_LUCKY_STAR: {
            Sprite* star = panels::image("lucky_star.png");
            star->setScale(0.8f);
            return star;
        }
        case PROP_HAMMER: return panels::image("hammer.png");
        case PROP_SHUFFLE: return panels::image("item_shuffle.png");
        case PROP_PENCIL: return panels::image("item_color.png");
        case PROP_ADDTIME: return panels::image("item_addtime.png");
        default:
            log("card: no picture for prize type %d", prizeType);
            return Sprite::create();
    }
}

void Card::setValue(int prizeValue, int prizeType) {
    value = prizeValue;
    type = prizeType;
    showValue();
}

void Card::showValue() {
    if (prize_) prize_->removeFromParentAndCleanup(true);
    const Size size = getContentSize();
    prize_ = Node::create();
    addChild(prize_, 1);
    Sprite* icon = prizeIcon(type);
    icon->setPosition(size.width / 2, size.height / 2 + 14);
    prize_->addChild(icon);
    LabelBMFont* label = LabelBMFont::create(stringFormat("x%d", value), ResourcePath::makeFntPath("bs.fnt"));
    if (!label) label = LabelBMFont::create();
    label->setColor(Color3B(255, 243, 150));
    label->setAnchorPoint(Vec2(0.5f, 0));
    label->setPosition(size.width / 2, 10);
    prize_->addChild(label);
}

bool Card::isTurning() const { return getActionByTag(kTurnActionTag) != nullptr; }

void Card::showCard(int side) {
    if (side == surface) return;
    // A turn still under way is finished at once, so two turns never squeeze one card.
    if (Action* running = getActionByTag(kTurnActionTag)) {
        stopAction(running);
        setScale(1.0f, getScaleY());
        back_->setVisible(surface == kBack);
    }
    surface = side;
    auto* turn = Sequence::create(ScaleTo::create(kHalfTurn, 0.0f, 1.0f),
                                  CallFunc::create([this] { back_->setVisible(surface == kBack); }),
                                  ScaleTo::create(kHalfTurn, 1.0f, 1.0f), CallFunc::create([this] { finishTurn(); }),
                                  nullptr);
    turn->setTag(kTurnActionTag);
    runAction(turn);
}

void Card::finishTurn() {
    if (!justPicked_) return;
    justPicked_ = false;
    owner_->popReward(type, value);
    owner_->overDraw();
}

bool Card::handleTouch(const Vec2& point) {
    if (!getBoundingBox().containsPoint(point)) return false;
    OnlineHost& host = owner_->host();
    if (!isCanClick || owner_->isRewardShown() || host.levelUpDialogShown()) return true;
    const bool free = LuckyDraw::isFree;
    if (!free && host.luckyStars() < kPickPrice) return true;

    isCanClick = false;
    log("TOUCH CARD!!!!!! %d", getTag());
    showCard(kFace);
    host.addProp(static_cast<PROPTYPE>(type), value);
    if (!free) {
        host.addProp(PROP_LUCKY_STAR, -kPickPrice);
    } else {
        auto* store = UserDefault::getInstance();
        store->setBoolForKey(keys::kFreeLuckyDrawIsReset, false);
        LuckyDraw::isFree = false;
        // Seconds since the epoch in 64 bits, as the login time, so 2038 does not wrap it.
        const long long now = Clock::nowSeconds();
        if (store->getInteger64ForKey(keys::kFreeLuckyDrawLastTime, 0) < now)
            store->setInteger64ForKey(keys::kFreeLuckyDrawLastTime, now);
        store->flush();
        owner_->refreshTip();
    }
    host.cardPicked(type, value, free ? 0 : kPickPrice);
    justPicked_ = true;
    host.requestPropRefresh();
    return true;
}
