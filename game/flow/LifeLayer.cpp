#include "game/flow/LifeLayer.h"

#include "game/board/Block.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/flow/GameStates.h"
#include "game/flow/GameTrace.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/online/ConfigManager.h"
#include "game/bridge/HostBridge.h"
#include "game/ui/Panels.h"

#include <algorithm>

using namespace engine;

// Not cleared when a dialog closes: the last price stays until the next init or resetShown.
int result_need = 0;
bool LifeLayer::isLifeShow = false;

void LifeLayer::resetShown() {
    isLifeShow = false;
    result_need = 0;
}

namespace {

constexpr float kW = 640.f;
constexpr float kH = 596.f;
constexpr int kPulseTag = 77;

// A picture that cannot be loaded becomes an empty node, so callers can place, scale and add the
// result without a null check.
Node* picture(const std::string& name) {
    Sprite* sprite = Sprite::create(ResourcePath::makeImagePath(name));
    return sprite ? static_cast<Node*>(sprite) : Node::create();
}

// A nine-slice picture with the same inset on the left/right and on the top/bottom.
Node* nineSlice(const std::string& name, float insetX, float insetY, const Size& size) {
    Scale9Sprite* sprite = Scale9Sprite::create(ResourcePath::makeImagePath(name));
    if (sprite == nullptr) return Node::create();
    const Size original = sprite->getOriginalSize();
    // Insets are set only if they leave a centre to stretch: with 48 on both axes, a 100 by 100
    // picture keeps a 4 by 4 centre, while one 96 wide keeps the sprite's default insets.
    if (original.width > 2 * insetX && original.height > 2 * insetY) {
        sprite->setCapInsets(Rect(insetX, insetY, original.width - 2 * insetX, original.height - 2 * insetY));
    }
    sprite->setContentSize(size);
    return sprite;
}

// A "common_button.png" button with a caption picture at its centre.
MenuItemSprite* captionButton(const std::string& caption, const MenuCallback& callback) {
    // The two faces need separate nodes, each with its own caption, because a node can have only
    // one parent.
    Node* normal = picture("common_button.png");
    Node* pressed = picture("common_button.png");
    for (Node* face : {normal, pressed}) {
        Node* text = picture(caption);
        const Size s = face->getContentSize();
        text->setPosition(s.width / 2, s.height / 2);
        face->addChild(text, 1);
    }
    return MenuItemSprite::create(normal, pressed, callback);
}

// The widest a line of the panel may be: the inner panel with a margin.
constexpr float kTextWidth = 520.f;

// A text in a bitmap font, scaled down to `maxWidth` when its language makes it longer.
LabelBMFont* fittedLabel(const std::string& text, const char* font, float maxWidth) {
    LabelBMFont* label = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath(font));
    if (label == nullptr) label = LabelBMFont::create();
    panels::fitWidth(label, maxWidth, 1.0f);
    return label;
}

void addAt(Node* parent, Node* child, float x, float y, int z = 1) {
    child->setPosition(x, y);
    parent->addChild(child, z);
}

}  // namespace

void LifeLayer::show(MainLayer& owner, int need, int type) {
    if (LifeLayer::isLifeShow) return;
    LifeLayer* dialog = LifeLayer::create(owner, need, type);
    if (dialog == nullptr) return;
    owner.dialogHost().popup().showPopup(true, false);
    owner.addChild(dialog, LifeLayer::kTag, LifeLayer::kTag);
}

LifeLayer* LifeLayer::create(MainLayer& owner, int need, int type) {
    auto* layer = new (std::nothrow) LifeLayer(owner);
    if (layer && layer->init(need, type)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LifeLayer::init(int need, int dialogType) {
    if (!Layer::init()) return false;
    type = dialogType;
    result_need = need;
    isLifeShow = true;

    panel = nineSlice("bg_blue6.png", 48, 48, Size(kW, kH));
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(320, 500);
    panel->setScale(Block::s_scale.width, Block::s_scale.height);
    addChild(panel, 1);

    addAt(panel, nineSlice("bg_blue8.png", 26, 26, Size(550, 440)), 320, 360);
    addAt(panel, nineSlice("title_image-violet.png", 26, 10, Size(382, 74)), 320, 582);
    addAt(panel, picture("test_ningsi_violet.png"), 320, 582, 2);
    Node* stars = picture("bg_task_stars.png");
    stars->setScale(1.1f);
    addAt(panel, stars, 320, type == 1 ? 388 : 348);

    if (type == 1) {
        // What went wrong and what a revive gives: the stage is played again from the score
        // it began with, its clearing bonus larger.
        const int target = owner_.boardView().getClearScore();
        const int missed = std::max(0, target - owner_.progress().score());
        addAt(panel, fittedLabel(formatKey("ReviveMissedBy", missed), "db.fnt", kTextWidth), 320, 520);
        addAt(panel, fittedLabel(formatKey("ReviveRestartsAt", owner_.progress().scoreOnBegin()), "wb.fnt", kTextWidth),
              320, 462);
        Node* star = picture("star5.png");
        star->setScale(0.7f);
        addAt(panel, star, 320, 392);
        addAt(panel, picture("text_award_106.png"), 300, 322);
        if (auto* bonus = LabelBMFont::create("2500", ResourcePath::makeFntPath("db.fnt"))) addAt(panel, bonus, 459, 321);
    } else {
        if (auto* text = LabelBMFont::create(ResourcePath::G2U(textForKey("MainLayerStr39")),
                                             ResourcePath::makeFntPath("wb.fnt")))
            addAt(panel, text, 320, 509);
        addAt(panel, picture("item_addtime.png"), 200, 380);
        Node* star = picture("star5.png");
        star->setScale(0.9f);
        addAt(panel, star, 380, 380);
    }

    // The price and the balance, each with the lucky-star icon, so the player sees at once
    // whether the stars are enough.
    Node* priceRow = Node::create();
    panels::addRow(priceRow,
                   {fittedLabel(textForKey("ReviveCost"), "db.fnt", 200), panels::image("lucky_star.png"),
                    fittedLabel(formatKey("ActiveItemStr1", need), "db.fnt", 200)},
                   0, 0);
    addAt(panel, priceRow, 320, 248);
    balanceRow_ = Node::create();
    addAt(panel, balanceRow_, 320, 190);
    refreshBalance();
    schedule([this](float) { watchBalance(); }, "watchBalance");
    // Empty until a press finds too few stars.
    shortNote_ = LabelBMFont::create(" ", ResourcePath::makeFntPath("wb.fnt"));
    if (shortNote_) {
        shortNote_->setColor(Color3B(255, 120, 90));
        addAt(panel, shortNote_, 320, 122, 2);
    }

    payButton = captionButton("text_jixu.png", [this](Ref* s) { onLifeConsume(s); });
    videoButton = captionButton("pop/text_relife.png", [this](Ref* s) { onLifeVideo(s); });
    auto* close = MenuItemImage::create(ResourcePath::makeImagePath("quit_button.png"),
                                        ResourcePath::makeImagePath("quit_button.png"),
                                        [this](Ref* s) { onLifeCancel(s); });
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    if (payButton) {
        payButton->setPosition(kW / 2, 60);
        Action* pulse = RepeatForever::create(Sequence::create(ScaleTo::create(0.7f, 0.8f), ScaleTo::create(0.7f, 1.0f), nullptr));
        pulse->setTag(kPulseTag);
        payButton->runAction(pulse);
        menu->addChild(payButton);
    }
    if (videoButton) {
        videoButton->setPosition(kW / 2, 60);
        videoButton->setVisible(false);
        menu->addChild(videoButton);
    }
    if (close) {
        close->setPosition(kW - 48, kH - 20);
        menu->addChild(close);
    }
    panel->addChild(menu, 5);

    // Ask the host whether a rewarded video is ready; the answer may come after we are gone.
    std::weak_ptr<void> alive = weakToken();
    PlatformMessage::getInstance()->sendMessage(ButtonClick, "GetVideo", [this, alive](const char* answer) {
        if (alive.expired()) return;
        onVideoAnswer(answer);
    });
    return true;
}

void LifeLayer::refreshBalance() {
    shownBalance_ = owner_.props().luckyStars();
    if (balanceRow_ == nullptr) return;
    balanceRow_->removeAllChildren();
    panels::addRow(balanceRow_,
                   {fittedLabel(textForKey("ReviveBalance"), "wb.fnt", 300), panels::image("lucky_star.png"),
                    fittedLabel(std::to_string(shownBalance_), "wb.fnt", 200)},
                   0, 0);
}

void LifeLayer::showShortfall(int missing) {
    refreshBalance();
    shortShown_ = true;
    if (shortNote_) shortNote_->setString(ResourcePath::G2U(formatKey("PropStarsMissing", missing)));
    panels::fitWidth(shortNote_, kTextWidth, 1.0f);
    // The price cannot be paid: the button is greyed and ignored until the balance moves,
    // so the same refused offer is not made again by a second press.
    if (payButton) {
        payButton->stopActionByTag(kPulseTag);
        payButton->setEnabled(false);
        payButton->setColor(Color3B(128, 128, 128));
        payButton->setCascadeColorEnabled(true);
    }
}

void LifeLayer::watchBalance() {
    if (owner_.props().luckyStars() == shownBalance_) return;
    // Stars arrived (a grant from the host) or went: the balance is shown anew and a
    // refused offer may be taken again.
    refreshBalance();
    if (!shortShown_) return;
    shortShown_ = false;
    if (shortNote_) shortNote_->setString(" ");
    if (payButton) {
        payButton->setEnabled(true);
        payButton->setColor(Color3B(255, 255, 255));
    }
}

bool LifeLayer::onBackKey() {
    // Declining ends the run, and a stray back press must not lose it: the key is taken
    // and the offer stays until one of its buttons answers it.
    return true;
}

// The video is offered only if the host answers exactly "1" and the configuration allows it;
// otherwise the pay button stays alone in the centre.
void LifeLayer::onVideoAnswer(const char* answer) {
    const bool mediaPrepared = answer != nullptr && std::string(answer) == "1";
    const bool videoLife = ConfigManager::GetInstance()->isVideoLife;
    engine::log("isVideoLife == %d,isMediaPrepared == %d", videoLife ? 1 : 0, mediaPrepared ? 1 : 0);
    if (!mediaPrepared || !videoLife || videoButton == nullptr || payButton == nullptr) return;
    videoButton->setVisible(true);
    // With kW at 640 the video button lands at x 456.7 and the pay button at 183.3, both shrunk to
    // fit side by side.
    videoButton->setPosition(2 * kW / 3 + 30, 60);
    videoButton->setScale(0.85f);
    // A running pulse would keep overwriting the 0.85 scale set below.
    payButton->stopActionByTag(kPulseTag);
    payButton->setPosition(kW / 3 - 30, 60);
    payButton->setScale(0.85f);
}

void LifeLayer::onEnter() {
    Layer::onEnter();
    setScale(0.f);
    runAction(ScaleTo::create(0.3f, 1.0f));
}

void LifeLayer::onExit() {
    // Cleared here for whichever way the dialog leaves the scene, so the handlers need not do it.
    isLifeShow = false;
    Layer::onExit();
}

namespace {
// The "actcontinue" trace record: how the activity mode's continue offer was answered.
void traceContinue(const char* answer) {
    if (!GameTrace::enabled()) return;
    Json::Value f;
    f["answer"] = answer;
    // The price offered, recorded for "video" and "declined" too, where no stars are spent.
    f["price"] = result_need;
    GameTrace::emit("actcontinue", f);
}
}  // namespace

// Adds a reference that the autorelease pool gives back later; it must be taken before any call
// that may remove the dialog.
void LifeLayer::keepAliveThisFrame() {
    // The handlers remove this dialog from inside its own menu's touch handling.
    retain();
    autorelease();
}

void LifeLayer::onLifeConsume(Ref*) {
    MainLayer* layer = &owner_;
    const int stars = layer->props().luckyStars();
    if (stars < result_need) {
        showShortfall(result_need - stars);
        return;
    }
    keepAliveThisFrame();
    if (type == 1) {
        if (ResultState* result = ResultState::getResultState()) result->completeStarRevive(nullptr);
        return;
    }
    traceContinue("stars");
    layer->props().countUse(PropUse::ActLife);
    layer->propController().shop().saveActLifeUsedCount();
    layer->activityMode().clock().continueActmode();
    layer->propController().shop().spendLuckyStars(result_need);
    layer->dialogHost().popup().showPopup(false, false);
    removeFromParent();
}

void LifeLayer::onLifeVideo(Ref*) {
    std::weak_ptr<void> alive = weakToken();
    // The callback holds only a weak token, so a pending video does not keep the dialog alive.
    PlatformMessage::getInstance()->sendMessage(PlayVideo, "", [this, alive](const char*) {
        if (alive.expired()) return;
        // The video's end is handled one frame later, on the main loop.
        scheduleOnce([this](float dt) { onVideoCompleted(dt); }, 0.f, "onVideoCompleted");
    });
}

void LifeLayer::onVideoCompleted(float) {
    MainLayer* layer = &owner_;
    keepAliveThisFrame();
    if (type == 1) {
        HostBridge::setMessage(823);
        return;
    }
    traceContinue("video");
    layer->activityMode().clock().continueActmode();
    layer->dialogHost().popup().showPopup(false, false);
    removeFromParent();
}

void LifeLayer::onLifeCancel(Ref*) {
    MainLayer* layer = &owner_;
    keepAliveThisFrame();
    layer->dialogHost().popup().showPopup(false, false);
    if (type == 2) {
        traceContinue("declined");
        layer->activityMode().clock().endCurActmode();
        removeFromParent();
        return;
    }
    PlatformMessage::getInstance()->sendMessage(ShowInterstitial, "");
    if (ResultState* result = ResultState::getResultState()) {
        result->testGameOver(nullptr);
    } else {
        removeFromParent();
    }
}
