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

using namespace engine;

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

Node* picture(const std::string& name) {
    Sprite* sprite = Sprite::create(ResourcePath::makeImagePath(name));
    return sprite ? static_cast<Node*>(sprite) : Node::create();
}

// A nine-slice picture with the same inset on the left/right and on the top/bottom.
Node* nineSlice(const std::string& name, float insetX, float insetY, const Size& size) {
    Scale9Sprite* sprite = Scale9Sprite::create(ResourcePath::makeImagePath(name));
    if (sprite == nullptr) return Node::create();
    const Size original = sprite->getOriginalSize();
    if (original.width > 2 * insetX && original.height > 2 * insetY) {
        sprite->setCapInsets(Rect(insetX, insetY, original.width - 2 * insetX, original.height - 2 * insetY));
    }
    sprite->setContentSize(size);
    return sprite;
}

// A "common_button.png" button with a caption picture at its centre.
MenuItemSprite* captionButton(const std::string& caption, const MenuCallback& callback) {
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
    addAt(panel, stars, 320, 348);

    if (type == 1) {
        // The larger clearing bonus of a revived stage.
        addAt(panel, picture("text_award_106.png"), 320, 510);
        if (auto* bonus = LabelBMFont::create("2500", ResourcePath::makeFntPath("db.fnt"))) addAt(panel, bonus, 459, 509);
    } else {
        if (auto* text = LabelBMFont::create(ResourcePath::G2U(textForKey("MainLayerStr39")),
                                             ResourcePath::makeFntPath("wb.fnt")))
            addAt(panel, text, 320, 509);
        addAt(panel, picture("item_addtime.png"), 160, 200);
    }

    Node* star = picture("star5.png");
    star->setScale(0.9f);
    addAt(panel, star, 360, 340);
    addAt(panel, picture("text_award_108.png"), 316, 120);
    if (auto* price = LabelBMFont::create(ResourcePath::G2U(formatKey("ActiveItemStr1", need)),
                                          ResourcePath::makeFntPath("db.fnt")))
        addAt(panel, price, kW / 2 + 18, 118);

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

void LifeLayer::onVideoAnswer(const char* answer) {
    const bool mediaPrepared = answer != nullptr && std::string(answer) == "1";
    const bool videoLife = ConfigManager::GetInstance()->isVideoLife;
    engine::log("isVideoLife == %d,isMediaPrepared == %d", videoLife ? 1 : 0, mediaPrepared ? 1 : 0);
    if (!mediaPrepared || !videoLife || videoButton == nullptr || payButton == nullptr) return;
    videoButton->setVisible(true);
    videoButton->setPosition(2 * kW / 3 + 30, 60);
    videoButton->setScale(0.85f);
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
    isLifeShow = false;
    Layer::onExit();
}

namespace {
// The "actcontinue" trace record: how the activity mode's continue offer was answered.
void traceContinue(const char* answer) {
    if (!GameTrace::enabled()) return;
    Json::Value f;
    f["answer"] = answer;
    f["price"] = result_need;
    GameTrace::emit("actcontinue", f);
}
}  // namespace

void LifeLayer::keepAliveThisFrame() {
    // The handlers remove this dialog from inside its own menu's touch handling.
    retain();
    autorelease();
}

void LifeLayer::onLifeConsume(Ref*) {
    MainLayer* layer = &owner_;
    if (layer->props().luckyStars() < result_need) return;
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
