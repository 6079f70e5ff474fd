/*
 * Assembles the panels, title bars and buttons that the dialogs are made of. Stretchable
 * backgrounds come from nineSlice(), single pictures from image(), and buttons with something on
 * them from withChild(), which dresses the normal and pressed looks alike. The builders return
 * nodes without a parent, which the caller places and adds; addRow() and fitWidth() work on nodes
 * that the caller already has.
 */
#include "game/ui/Panels.h"

#include "game/content/ResourcePath.h"

using namespace engine;

namespace panels {

Scale9Sprite* nineSlice(const std::string& image, const Size& size, float leftRight, float topBottom) {
    Scale9Sprite* sprite = Scale9Sprite::create(ResourcePath::makeImagePath(image));
    const Size original = sprite->getOriginalSize();
    // Insets are set only if a stretchable middle remains: with borders of 44 the picture has to
    // be larger than 88 both ways. A smaller one keeps the sprite's own insets.
    if (original.width > 2 * leftRight && original.height > 2 * topBottom) {
        sprite->setCapInsets(Rect(leftRight, topBottom, original.width - 2 * leftRight, original.height - 2 * topBottom));
    }
    sprite->setContentSize(size);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    return sprite;
}

Scale9Sprite* panel(const Size& size) { return nineSlice("bk_image_2.png", size, 44, 44); }

Scale9Sprite* titleBar(const Size& size, const std::string& picture) {
    Scale9Sprite* bar = nineSlice("title_image.png", size, 26, 0);
    if (!picture.empty()) {
        Sprite* text = image(picture);
        text->setPosition(size.width / 2, size.height / 2);
        bar->addChild(text);
    }
    return bar;
}

Scale9Sprite* noticeTitleBar() {
    Scale9Sprite* bar = titleBar(Size(382, 52), "");
    bar->setPosition(292, 320);
    Sprite* tishi = image("text_tishi.png");
    tishi->setPosition(188, 26);
    bar->addChild(tishi);
    return bar;
}

Sprite* image(const std::string& name) {
    Sprite* sprite = Sprite::create(ResourcePath::makeImagePath(name));
    // The empty sprite lets callers position and scale the result without a null check.
    return sprite ? sprite : Sprite::create();
}

namespace {
// Takes two child nodes because a node can have only one parent, and each look needs its own copy.
// A null child leaves that look with the bare background.
MenuItemSprite* withChild(const std::string& background, Node* normalChild, Node* selectedChild,
                          const MenuCallback& callback) {
    Sprite* normal = image(background);
    Sprite* selected = image(background);
    const Size size = normal->getContentSize();
    for (auto [holder, child] : {std::pair<Sprite*, Node*>{normal, normalChild}, {selected, selectedChild}}) {
        if (!child) continue;
        child->setAnchorPoint(Vec2(0.5f, 0.5f));
        child->setPosition(size.width / 2, size.height / 2);
        holder->addChild(child);
    }
    // 200 of 255 darkens the pressed background to about 78%.
    selected->setColor(Color3B(200, 200, 200));
    return MenuItemSprite::create(normal, selected, callback);
}
}  // namespace

MenuItemSprite* textButton(const std::string& background, const std::string& text, const std::string& font,
                           const MenuCallback& callback) {
    const std::string fnt = ResourcePath::makeFntPath(font);
    return withChild(background, LabelBMFont::create(ResourcePath::G2U(text), fnt),
                     LabelBMFont::create(ResourcePath::G2U(text), fnt), callback);
}

MenuItemSprite* pictureButton(const std::string& background, const std::string& picture, const MenuCallback& callback) {
    return withChild(background, image(picture), image(picture), callback);
}

MenuItemSprite* imageButton(const std::string& picture, const MenuCallback& callback) {
    Sprite* selected = image(picture);
    selected->setColor(Color3B(200, 200, 200));
    return MenuItemSprite::create(image(picture), selected, callback);
}

// The base is the node's resting scale: with 0.8 it passes through 0.88 and 0.72 and ends at 0.8.
// A node that rests at another scale than 1 has to pass it, or it ends at 1.
FiniteTimeAction* popIn(float baseX, float baseY) {
    return Sequence::create(ScaleTo::create(0.15f, 1.1f * baseX, 1.1f * baseY),
                            ScaleTo::create(0.1f, 0.9f * baseX, 0.9f * baseY),
                            ScaleTo::create(0.05f, baseX, baseY), nullptr);
}

void fitWidth(Node* node, float maxWidth, float scale) {
    if (node == nullptr) return;
    // The content size leaves out the node's current scale, so repeated calls do not shrink it
    // further.
    const float width = node->getContentSize().width * scale;
    // A content width of 200 at scale 1.5 makes 300; with a limit of 240 the scale becomes 1.5 *
    // 240 / 300 = 1.2, and 200 * 1.2 fits exactly. An empty node just gets the wanted scale.
    node->setScale(width > maxWidth && width > 0.f ? scale * maxWidth / width : scale);
}

void addRow(Node* parent, const std::vector<Node*>& pieces, float centreX, float y) {
    float width = 0;
    // Widths include each piece's horizontal scale, so scaling, fitWidth() included, has to be
    // done before this call.
    for (Node* p : pieces) width += p->getContentSize().width * p->getScaleX() + 6;
    float x = centreX - width / 2;
    for (Node* p : pieces) {
        p->setAnchorPoint(Vec2(0, 0.5f));
        p->setPosition(x, y);
        parent->addChild(p, 2);
        x += p->getContentSize().width * p->getScaleX() + 6;
    }
}

}  // namespace panels
