// The heads-up display of the play layer: its nodes, the score board's moves and the
// menu title with its five pulsing lights.
#include "game/board/Block.h"
#include "game/board/MovingLabel.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/flow/MainLayer.h"
#include "game/online/Lottery.h"

using namespace engine;

namespace {
MovingLabel* hudLabel(const std::string& text, const std::string& font, const Vec2& at, int size) {
    MovingLabel* label = MovingLabel::labelWithString(text, ResourcePath::makeFntPath(font), at, size);
    if (label) label->autoRemove = false;  // HUD labels live as long as the layer
    return label;
}

Sprite* imageOrEmpty(const std::string& name) {
    Sprite* sprite = Sprite::create(ResourcePath::makeImagePath(name));
    return sprite ? sprite : Sprite::create();
}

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

void MainLayer::createHud() {
    const Size& scale = Block::s_scale;
    hiScoreHolder = Sprite::create();
    hiScoreHolder->setPosition(320, 930);
    addChild(hiScoreHolder, 3);
    hiScoreLabel = hudLabel(formatKey("MainLayerStr34", hiScore), "wb.fnt", Vec2(320, 904), 46);
    addChild(hiScoreLabel, 3);

    stageLabel = hudLabel("", "wb.fnt", Vec2(66, 1066), 61);
    stageLabel->setAnchorPoint(Vec2(0, 0.5f));
    addChild(stageLabel, 3);
    targetLabel = hudLabel("", "gold.fnt", Vec2(325, 1064), 60);
    targetLabel->setScale(1.2f);
    addChild(targetLabel, 3);
    actModeLabel = hudLabel("", "gold.fnt", Vec2(320, 980), 60);
    actModeLabel->setScale(1.2f);
    actModeLabel->setVisible(false);
    addChild(actModeLabel, 3);
    scoreLabel = LabelBMFont::create("0", ResourcePath::makeFntPath("gold.fnt"));
    scoreLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    scoreLabel->setScale(1.7f);
    scoreLabel->setPosition(320, 980);
    addChild(scoreLabel, 3);
    lastShownScore = 0;

    background = imageOrEmpty("background_layer0.png");
    background->setPosition(320, 480);
    background->setOpacity(0);
    background->runAction(FadeIn::create(1.0f));
    addChild(background, 0);
    backgroundGlow = imageOrEmpty("background_layer0_fx.png");
    const Size bgSize = background->getContentSize();
    backgroundGlow->setPosition(bgSize.width / 2, bgSize.height / 2);
    backgroundGlow->setOpacity(150);
    backgroundGlow->setVisible(false);
    background->addChild(backgroundGlow, 0, kBackgroundGlowTag);

    playBackground = imageOrEmpty("bg_classic.png");
    const Size playSize = playBackground->getContentSize();
    if (playSize.width > 0 && playSize.height > 0 && bgSize.width > 0 && bgSize.height > 0) {
        playBackground->setScale(bgSize.width / playSize.width, bgSize.height / playSize.height);
    }
    playBackground->setPosition(background->getPosition());
    playBackground->setVisible(false);
    addChild(playBackground, 0);

    titleAnchor = Sprite::create();
    titleAnchor->setPosition(320, 780);
    title = imageOrEmpty("title_glimzo.png");
    title->setCascadeOpacityEnabled(true);
    title->setPosition(320, 680);
    title->setScale(scale.width, scale.height);
    for (int i = 0; i < 5; ++i) {
        lights[i] = imageOrEmpty(kLights[i].image);
        addChild(lights[i], 1);
    }
    addChild(title, 1);
    addChild(titleAnchor, 1);
}

void MainLayer::showScoreBoard() {
    auto move = [](Node* node, const Vec2& to) {
        if (node) node->runAction(EaseOut::create(MoveTo::create(1.0f, to), 0.15f));
    };
    if (scoreLabel) scoreLabel->setVisible(true);
    const float sy = Block::s_scale.height;
    move(stageLabel, Vec2(66, 916));
    move(targetLabel, Vec2(330, actMode ? 899 : 914));
    move(scoreLabel, Vec2(320, 830));
    // Just above the board: the centre of a row 10, lifted by 8 scaled units.
    const float actY = kBoardBottom + cellHeight() * 10.5f + 8 * sy;
    move(actModeLabel, Vec2(320, actY));
    if (playBackground) playBackground->setVisible(true);
}

void MainLayer::hideScoreBoard() {
    auto move = [](Node* node, const Vec2& to) {
        if (node) node->runAction(EaseOut::create(MoveTo::create(1.0f, to), 0.15f));
    };
    move(stageLabel, Vec2(66, 1066));
    move(targetLabel, Vec2(330, 1064));
    // The big score digits would still show their lower edge at the top of the screen.
    if (scoreLabel) {
        scoreLabel->runAction(
            Sequence::create(EaseOut::create(MoveTo::create(1.0f, Vec2(320, 980)), 0.15f), Hide::create(), nullptr));
    }
    move(actModeLabel, Vec2(320, 980));
    if (playBackground) playBackground->setVisible(false);
}

void MainLayer::addTitle() {
    for (int i = 0; i < 5; ++i) {
        if (!lights[i]) continue;
        lights[i]->stopAllActions();
        lights[i]->setVisible(true);
        lights[i]->setPosition(kLights[i].at);
        lights[i]->setOpacity(kLights[i].opacity);
    }
    for (Sprite* node : {title, titleAnchor}) {
        if (!node) continue;
        node->stopAllActions();
        node->setVisible(true);
        node->setOpacity(1);
    }
}

void MainLayer::showTitle() {
    for (Sprite* node : {title, titleAnchor}) {
        if (node) node->runAction(FadeIn::create(1.0f));
    }
    for (int i = 0; i < 5; ++i) {
        if (!lights[i]) continue;
        const float d = kLights[i].fade;
        FiniteTimeAction* first = kLights[i].fadeInFirst ? static_cast<FiniteTimeAction*>(FadeIn::create(d))
                                                         : static_cast<FiniteTimeAction*>(FadeOut::create(d));
        FiniteTimeAction* second = kLights[i].fadeInFirst ? static_cast<FiniteTimeAction*>(FadeOut::create(d))
                                                          : static_cast<FiniteTimeAction*>(FadeIn::create(d));
        lights[i]->runAction(RepeatForever::create(Sequence::create(first, DelayTime::create(0.5f), second, nullptr)));
    }
}

void MainLayer::hideTitle() {
    for (Sprite* node : {title, titleAnchor}) {
        if (node) node->runAction(FadeOut::create(1.0f));
    }
    for (Sprite* light : lights) {
        if (!light) continue;
        light->stopAllActions();
        light->runAction(FadeOut::create(1.0f));
    }
}

void MainLayer::removeTitle() {
    for (Sprite* node : {title, titleAnchor}) {
        if (!node) continue;
        node->stopAllActions();
        node->setOpacity(0);
    }
    for (Sprite* light : lights) {
        if (!light) continue;
        light->stopAllActions();
        light->setVisible(false);
    }
}

void MainLayer::setSkin() {
    if (Lottery::getInstance()->getSkin() != 1 || !title) return;
    if (skinLogo) {
        skinLogo->removeFromParentAndCleanup(true);
        skinLogo = nullptr;
    }
    skinLogo = Sprite::create(ResourcePath::makeImagePath(stringFormat("skins/%d/skin_logo.png", 1)));
    if (!skinLogo) return;
    skinLogo->setPosition(186, 130);
    skinLogo->setOpacity(0);
    skinLogo->setScale(Block::s_scale.width, Block::s_scale.height);
    skinLogo->runAction(Sequence::create(DelayTime::create(2.0f), FadeIn::create(1.0f), nullptr));
    title->addChild(skinLogo);
}
