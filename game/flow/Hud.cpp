// The heads-up display of the play layer: the Hud component's nodes and its score label,
// the score board's moves and the menu title with its five pulsing lights.
#include "game/board/Block.h"
#include "game/board/MovingLabel.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/flow/Hud.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/online/Lottery.h"
#include "game/ui/Panels.h"

using namespace engine;

namespace {
MovingLabel* hudLabel(const std::string& text, const std::string& font, const Vec2& at, int size) {
    MovingLabel* label = MovingLabel::labelWithString(text, ResourcePath::makeFntPath(font), at, size);
    if (label) label->autoRemove = false;  // HUD labels live as long as the layer
    return label;
}

// A picture that cannot be loaded gives an empty sprite instead of null, so build() can place,
// scale and parent the result without checks. Such a sprite may have a zero content size, which
// matters wherever a size is used as a divisor.
Sprite* imageOrEmpty(const std::string& name) {
    Sprite* sprite = Sprite::create(ResourcePath::makeImagePath(name));
    return sprite ? sprite : Sprite::create();
}

// One row per light. addTitle() applies the place and the starting opacity; showTitle() reads
// fadeInFirst and fade, the seconds that each half of the pulse takes. Row i belongs to
// lights_[i], so the rows must stay in step with kLightCount.
struct LightSpec {
    const char* image;
    Vec2 at;
    uint8_t opacity;
    bool fadeInFirst;
    float fade;
};
// blue, red, green, pink, yellow
constexpr LightSpec kLights[5] = {
    {"light_blue.png", {540, 660}, 0, true, 1.6f},   {"light_red.png", {80, 800}, 100, true, 2.2f},
    {"light_green.png", {330, 800}, 255, false, 1.8f}, {"light_pink.png", {160, 580}, 205, false, 2.0f},
    {"light_yellow.png", {400, 500}, 50, true, 2.4f},
};
}  // namespace

// Block::s_scale must already be set, as the title takes its scale from it. Backgrounds go in at z
// 0, the lights and title at 1 and the labels at 3, so the labels stay in front. The stage,
// target, score and activity labels start at the raised menu positions that hideScoreBoard() sends
// them back to, so a change to one place needs the same change in the other.
void Hud::build(Layer& layer, int hiScore) {
    const Size& scale = Block::s_scale;
    hiScoreHolder_ = Sprite::create();
    hiScoreHolder_->setPosition(320, 930);
    layer.addChild(hiScoreHolder_, 3);
    hiScoreLabel_ = hudLabel(formatKey("MainLayerStr34", hiScore), "wb.fnt", Vec2(320, 904), 46);
    layer.addChild(hiScoreLabel_, 3);

    stageLabel_ = hudLabel("", "wb.fnt", Vec2(kStageLabelLeft, 1066), 61);
    // Anchored at its left edge, so a longer stage text grows to the right and its start stays at
    // kStageLabelLeft.
    stageLabel_->setAnchorPoint(Vec2(0, 0.5f));
    layer.addChild(stageLabel_, 3);
    targetLabel_ = hudLabel("", "gold.fnt", Vec2(kTargetLabelCentre, 1064), 60);
    targetLabel_->setScale(1.2f);
    layer.addChild(targetLabel_, 3);
    actModeLabel_ = hudLabel("", "gold.fnt", Vec2(320, 980), 60);
    actModeLabel_->setScale(1.2f);
    actModeLabel_->setVisible(false);
    layer.addChild(actModeLabel_, 3);
    scoreLabel_ = LabelBMFont::create("0", ResourcePath::makeFntPath("gold.fnt"));
    scoreLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    scoreLabel_->setScale(1.7f);
    scoreLabel_->setPosition(320, 980);
    layer.addChild(scoreLabel_, 3);
    // Matches the "0" the label was just created with, so showScore(0) has nothing to do.
    lastShownScore_ = 0;

    background_ = imageOrEmpty("background_layer0.png");
    background_->setPosition(320, 480);
    background_->setOpacity(0);
    background_->runAction(FadeIn::create(1.0f));
    layer.addChild(background_, 0);
    backgroundGlow_ = imageOrEmpty("background_layer0_fx.png");
    const Size bgSize = background_->getContentSize();
    // The glow is a child of the background, so its position is in the background's own
    // coordinates: half the size is the centre, not a point on the screen.
    backgroundGlow_->setPosition(bgSize.width / 2, bgSize.height / 2);
    backgroundGlow_->setOpacity(150);
    backgroundGlow_->setVisible(false);
    background_->addChild(backgroundGlow_, 0, kBackgroundGlowTag);

    playBackground_ = imageOrEmpty("bg_classic.png");
    const Size playSize = playBackground_->getContentSize();
    // Stretches the play picture to cover the same area as the menu background; a 320 by 480
    // picture over a 640 by 960 background would get a scale of 2 on both axes. The test keeps an
    // empty sprite from causing a division by zero or a scale of zero.
    if (playSize.width > 0 && playSize.height > 0 && bgSize.width > 0 && bgSize.height > 0) {
        playBackground_->setScale(bgSize.width / playSize.width, bgSize.height / playSize.height);
    }
    playBackground_->setPosition(background_->getPosition());
    playBackground_->setVisible(false);
    layer.addChild(playBackground_, 0);

    titleAnchor_ = Sprite::create();
    titleAnchor_->setPosition(320, 780);
    title_ = imageOrEmpty("title_glimzo.png");
    // Lets the title's fades reach its children too, so the skin logo added in setSkin() fades
    // along with it.
    title_->setCascadeOpacityEnabled(true);
    title_->setPosition(320, 680);
    title_->setScale(scale.width, scale.height);
    // The lights get no position here; addTitle() must run before they are shown.
    for (int i = 0; i < kLightCount; ++i) {
        lights_[i] = imageOrEmpty(kLights[i].image);
        layer.addChild(lights_[i], 1);
    }
    layer.addChild(title_, 1);
    layer.addChild(titleAnchor_, 1);
}

void Hud::showScore(int shown) {
    // Callers may pass the score as often as they like: the text and its width fit are redone only
    // when the number changes.
    if (scoreLabel_ && lastShownScore_ != shown) {
        lastShownScore_ = shown;
        scoreLabel_->setString(stringFormat("%d", shown));
        panels::fitWidth(scoreLabel_, kScoreLabelWidth, 1.7f);
    }
}

void Hud::showScoreBoard(bool timedMode) {
    auto move = [](Node* node, const Vec2& to) {
        if (node) node->runAction(EaseOut::create(MoveTo::create(1.0f, to), 0.15f));
    };
    // hideScoreBoard() ends by hiding this label, so it has to be made visible again before it
    // slides in.
    if (scoreLabel()) scoreLabel()->setVisible(true);
    const float sy = Block::s_scale.height;
    move(stageLabel(), Vec2(kStageLabelLeft, 916));
    move(targetLabel(), Vec2(kTargetLabelCentre, timedMode ? 899 : 914));
    move(scoreLabel(), Vec2(320, 830));
    // Just above the board: the centre of a row 10, lifted by 8 scaled units.
    const float actY = kBoardBottom + BoardView::cellHeight() * 10.5f + 8 * sy;
    // With a cell height of 64 and a vertical scale of 1, the label ends 64 * 10.5 + 8 = 680 above
    // kBoardBottom. Only its place changes here; whether it is visible is left as it was.
    move(actModeLabel(), Vec2(320, actY));
    if (playBackground()) playBackground()->setVisible(true);
}

void Hud::hideScoreBoard() {
    auto move = [](Node* node, const Vec2& to) {
        if (node) node->runAction(EaseOut::create(MoveTo::create(1.0f, to), 0.15f));
    };
    move(stageLabel(), Vec2(kStageLabelLeft, 1066));
    move(targetLabel(), Vec2(kTargetLabelCentre, 1064));
    // The big score digits would still show their lower edge at the top of the screen.
    if (scoreLabel()) {
        // The hiding is chained after the one-second move, so the score is seen sliding out
        // instead of vanishing at once.
        scoreLabel()->runAction(
            Sequence::create(EaseOut::create(MoveTo::create(1.0f, Vec2(320, 980)), 0.15f), Hide::create(), nullptr));
    }
    move(actModeLabel(), Vec2(320, 980));
    if (playBackground()) playBackground()->setVisible(false);
}

void Hud::addTitle() {
    for (int i = 0; i < kLightCount; ++i) {
        Sprite* light = lights_[i];
        if (!light) continue;
        // A fade still running would overwrite the opacity set below, so actions are stopped
        // first.
        light->stopAllActions();
        light->setVisible(true);
        light->setPosition(kLights[i].at);
        light->setOpacity(kLights[i].opacity);
    }
    for (Sprite* node : {title(), titleAnchor()}) {
        if (!node) continue;
        node->stopAllActions();
        node->setVisible(true);
        // Almost transparent, not shown yet: the fade in showTitle() brings the title up.
        node->setOpacity(1);
    }
}

// Call addTitle() first: it clears earlier actions and sets the starting opacities, while nothing
// here stops a pulse that is already running.
void Hud::showTitle() {
    for (Sprite* node : {title(), titleAnchor()}) {
        if (node) node->runAction(FadeIn::create(1.0f));
    }
    for (int i = 0; i < kLightCount; ++i) {
        Sprite* light = lights_[i];
        if (!light) continue;
        const float d = kLights[i].fade;
        FiniteTimeAction* first = kLights[i].fadeInFirst ? static_cast<FiniteTimeAction*>(FadeIn::create(d))
                                                         : static_cast<FiniteTimeAction*>(FadeOut::create(d));
        FiniteTimeAction* second = kLights[i].fadeInFirst ? static_cast<FiniteTimeAction*>(FadeOut::create(d))
                                                          : static_cast<FiniteTimeAction*>(FadeIn::create(d));
        // The second fade is the reverse of the first, so each round ends where the next begins.
        // The blue light takes 1.6 + 0.5 + 1.6 = 3.7 seconds a round, and the differing fade times
        // keep the five from pulsing in step.
        light->runAction(RepeatForever::create(Sequence::create(first, DelayTime::create(0.5f), second, nullptr)));
    }
}

void Hud::hideTitle() {
    for (Sprite* node : {title(), titleAnchor()}) {
        if (node) node->runAction(FadeOut::create(1.0f));
    }
    for (int i = 0; i < kLightCount; ++i) {
        Sprite* light = lights_[i];
        if (!light) continue;
        // The pulse repeats forever and would keep changing the opacity against the fade-out, so
        // it is stopped first.
        light->stopAllActions();
        light->runAction(FadeOut::create(1.0f));
    }
}

// Takes effect at once, unlike hideTitle(). The title nodes go by opacity and the lights by their
// visible flag; addTitle() resets both.
void Hud::removeTitle() {
    for (Sprite* node : {title(), titleAnchor()}) {
        if (!node) continue;
        node->stopAllActions();
        node->setOpacity(0);
    }
    for (int i = 0; i < kLightCount; ++i) {
        Sprite* light = lights_[i];
        if (!light) continue;
        light->stopAllActions();
        light->setVisible(false);
    }
}

void Hud::setSkin() {
    if (Lottery::getInstance()->getSkin() != 1 || !title()) return;
    // The old logo is removed first, so setting the skin again does not stack a second one on the
    // title.
    if (Sprite* old = skinLogo()) old->removeFromParentAndCleanup(true);
    Sprite* logo = Sprite::create(ResourcePath::makeImagePath(stringFormat("skins/%d/skin_logo.png", 1)));
    setSkinLogo(logo);
    if (!logo) return;
    logo->setPosition(186, 130);
    logo->setOpacity(0);
    logo->setScale(Block::s_scale.width, Block::s_scale.height);
    // The logo is fully faded in three seconds after this call: two of waiting, one of fading.
    logo->runAction(Sequence::create(DelayTime::create(2.0f), FadeIn::create(1.0f), nullptr));
    title()->addChild(logo);
}

// The bar sits in the wheel and the wheel in the button, so the button's scale and position carry
// all three, and each child is centred by its parent's content size. The prop menu holds the
// button; the members set at the end are plain pointers for the accessors and own nothing.
void Hud::buildWindMill(Menu& propMenu, const MenuCallback& onClick) {
    const Size& scale = Block::s_scale;
    auto image = [](const char* name) {
        Sprite* sprite = Sprite::create(ResourcePath::makeImagePath(name));
        return sprite ? sprite : Sprite::create();
    };
    // Two separate sprites of the same picture, because a node can have only one parent and the
    // button takes one for each of its looks.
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
    windMillWheel->addChild(windMillBar);
    propMenu.addChild(windMillButton);
    windMillButton_ = windMillButton;
    windMillWheel_ = windMillWheel;
    windMillBar_ = windMillBar;
}
