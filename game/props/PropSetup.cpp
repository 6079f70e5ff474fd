// The play layer's prop set-up: the counts and the player's stored values, then the prop
// menu with the lucky-star panel, the four prop buttons and their count labels, and the
// hammer's looping frames.
#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/flow/MainLayer.h"
#include "game/props/FrameAnimation.h"

namespace {

engine::Sprite* imageSprite(const std::string& name) {
    engine::Sprite* sprite = engine::Sprite::create(ResourcePath::makeImagePath(name));
    // A picture that cannot be loaded is replaced by an empty sprite, so the menu item still gets
    // a node for each state.
    return sprite ? sprite : engine::Sprite::create();
}

// A prop button: its picture for both states, the count label at its upper right and the
// plus badge just below the label.
engine::MenuItemSprite* makePropButton(const std::string& image, const char* initialTextKey,
                                       const engine::MenuCallback& callback, const engine::Vec2& position) {
    auto* button = engine::MenuItemSprite::create(imageSprite(image), imageSprite(image), callback);
    if (button == nullptr) return nullptr;
    button->setPosition(position);
    button->setScale(Block::s_scale.width, Block::s_scale.height);
    // Label and badge are placed as fractions of the button's own size: on a 100 x 100 button the
    // label starts at (72, 86) and the badge is at (86, 52).
    const engine::Size size = button->getContentSize();
    auto* label = engine::LabelBMFont::create(ResourcePath::G2U(textForKey(initialTextKey)),
                                              ResourcePath::makeFntPath("wb.fnt"));
    // A button without its label or badge is still returned; refreshProp looks the label up by tag
    // and does nothing when it is absent.
    if (label != nullptr) {
        label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        label->setPosition(size.width * 0.72f, size.height * 0.86f);
        button->addChild(label, 3, MainLayer::kPropCountLabelTag);
    }
    if (auto* badge = engine::Sprite::create(ResourcePath::makeImagePath("year", "jiahao.png"))) {
        badge->setPosition(size.width * 0.86f, size.height * 0.52f);
        button->addChild(badge, 2);
    }
    return button;
}

}  // namespace

// The order matters: counts and stored values are loaded first, then the nodes are built and
// registered, and the labels are filled last because they need both.
void MainLayer::initProps() {
    props_.forgetCounts();
    loadPropNum();
    loadData();

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0.f, 0.f);
    // The menu starts hidden; nothing in this set-up shows it.
    menu->setVisible(false);
    addChild(menu, 3, kPropMenuTag);
    propBar_.setMenu(menu);

    auto* luckyStarPanel = engine::MenuItemSprite::create(imageSprite("shop.png"), imageSprite("shop.png"));
    luckyStarPanel->setPosition(540.f, 920.f);
    luckyStarPanel->setScale(Block::s_scale.width, Block::s_scale.height);
    // The tag is needed as well as the PropBar entry, since RefreshLuckStarsLabel finds the menu
    // and this panel by their tags.
    menu->addChild(luckyStarPanel, 0, kLuckyStarPanelTag);
    propBar_.setLuckyStarPanel(luckyStarPanel);

    auto* hammerButton = makePropButton("hammer.png", "MainLayerStr1", [this](engine::Ref* s) { OnHammerClicked(s); },
                                        engine::Vec2(594.f, 832.f));
    auto* shuffleButton = makePropButton("item_shuffle.png", "MainLayerStr7",
                                         [this](engine::Ref* s) { OnShuffleClicked(s); }, engine::Vec2(524.f, 832.f));
    auto* colorButton = makePropButton("item_color.png", "MainLayerStr7", [this](engine::Ref* s) { OnColorClicked(s); },
                                       engine::Vec2(458.f, 832.f));
    auto* addTimeButton = makePropButton("item_addtime.png", "MainLayerStr7",
                                         [this](engine::Ref* s) { OnColorClicked(s); }, engine::Vec2(458.f, 832.f));
    for (engine::MenuItemSprite* button : {hammerButton, shuffleButton, colorButton, addTimeButton}) {
        if (button) menu->addChild(button, 1);
    }
    // The brush and extra-time buttons share the position (458, 832), so one of them has to be
    // hidden; the brush is the one shown at the start.
    if (addTimeButton) addTimeButton->setVisible(false);
    // A button that could not be made is registered as null, and refreshProp then skips that prop.
    propBar_.setButton(PROP_HAMMER, hammerButton);
    propBar_.setButton(PROP_SHUFFLE, shuffleButton);
    propBar_.setButton(PROP_PENCIL, colorButton);
    propBar_.setButton(PROP_ADDTIME, addTimeButton);

    // PropModes keeps the animation in a RefPtr, so it stays alive without a node running it.
    if (engine::ActionInterval* swing = createHammerAnimation()) propModes_.setHammerAnimation(swing);

    // Replaces the initial texts given to makePropButton with the loaded counts.
    refreshPropNumTotal();
    RefreshLuckStarsLabel(0.f);
}
