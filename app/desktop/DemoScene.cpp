/*
 * Builds one screen that exercises the engine: actions, labels, batched sprites, a menu, progress
 * timers, particles and key events. init first finds out which game pictures can be used and then
 * runs the build methods, which draw plain shapes wherever a picture is missing, so the scene also
 * works without the asset tree. After that the scene is driven by endless actions, a scheduled
 * frame counter and the callbacks of the buttons and keys, which report through setStatus. The
 * block row and the status label are kept as members because those callbacks change them later.
 */
#include "app/desktop/DemoScene.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/Engine.h"

using namespace engine;

namespace glimzo {

namespace {

// Positions in this scene are written for a 640 x 960 area with y growing upwards: the title bar
// ends at 960 and the fountain starts at 70.
constexpr float kW = 640.f;
constexpr float kH = 960.f;

const char* const kBlockFrames[5] = {"block_red.png", "block_green.png", "block_blue.png", "block_yellow.png",
                                     "block_purple.png"};
// Same order as kBlockFrames, so a colour index gives the same colour whether the block is a
// sprite or drawn.
const Color4F kBlockColors[5] = {{0.93f, 0.25f, 0.27f, 1.f}, {0.30f, 0.80f, 0.32f, 1.f}, {0.25f, 0.55f, 0.95f, 1.f},
                                 {0.98f, 0.80f, 0.20f, 1.f}, {0.68f, 0.36f, 0.90f, 1.f}};

Color4F shade(const Color4F& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// Moves each channel the fraction f of its way to white: 0.25 with f 0.45 becomes 0.25 + 0.75 *
// 0.45 = 0.5875. With f from 0 to 1 no channel can pass 1, and alpha is kept.
Color4F lighten(const Color4F& c, float f) {
    return {c.r + (1.f - c.r) * f, c.g + (1.f - c.g) * f, c.b + (1.f - c.b) * f, c.a};
}

// The demo's own fixed sequence, so every run draws the same board.
int nextPattern(unsigned& state) {
    // Unsigned arithmetic wraps by definition, which the sequence relies on. The result is taken
    // from the upper bits because the low bits of such a generator repeat after a few steps. From
    // state 7 the next state is 3429651764; shifted by 16 that is 52332, and modulo 5 it gives 2,
    // a blue block.
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % 5u);
}

// A node drawn around its centre, so rotation and scaling look right without assets.
Node* centredNode(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    return n;
}

// A soft white dot for particles and the radial timer when the asset tree is missing,
// drawn once into the temporary directory; "" when it cannot be written.
std::string fallbackDotPicture() {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    if (ec) return "";
    std::string path = (dir / "glimzo-demo-dot.png").string();
    // An existing picture is reused as it is, so a change to the drawing below shows only after
    // the old file has been removed.
    if (std::filesystem::exists(path, ec)) return path;
    const int size = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return "";
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres are mapped to -1..1: x = 0 gives -0.96875 and x = 16 gives 0.03125.
            float dx = (float(x) + 0.5f) / size * 2.f - 1.f, dy = (float(y) + 0.5f) / size * 2.f - 1.f;
            // The clamp matters because the value is squared below: a corner lies about 1.37 from
            // the centre, and the square of -0.37 would make it faintly visible. The four middle
            // pixels reach an alpha of 233.
            float a = std::fmax(0.f, 1.f - std::sqrt(dx * dx + dy * dy));
            // pitch counts bytes and may include padding, so a row is pitch / 4 pixels apart, not
            // size.
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, 255, 255, 255, static_cast<uint8_t>(std::lround(255.f * a * a)));
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok ? path : "";
}

// The particle texture: the game's star when it is there, else the drawn dot.
Texture2D* particleTexture() {
    // The names are tried in order, and a picture that exists but does not load lets the next one
    // have its turn. The result can be null, so callers test it before setting a texture.
    for (const char* name : {"eff_click_star.png", "Images/star_yellow.png"}) {
        if (!FileUtils::getInstance()->isFileExist(name)) continue;
        if (Texture2D* t = TextureCache::getInstance()->addImage(name)) return t;
    }
    std::string dot = fallbackDotPicture();
    return dot.empty() ? nullptr : TextureCache::getInstance()->addImage(dot);
}

}  // namespace

engine::Scene* DemoScene::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    DemoScene* layer = DemoScene::create();
    if (!layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

DemoScene* DemoScene::create() { return createAutoreleased<DemoScene>(); }

// atlas_ and images_ must be settled before the build methods run, since those choose between
// pictures and drawn shapes by them.
bool DemoScene::init() {
    if (!Layer::init()) return false;
    auto* files = FileUtils::getInstance();
    // The tests run in this order and stop at the first failure, so the frame is looked up only
    // after the sheet has loaded. Only the first block frame is checked; makeBlock therefore still
    // tests the sprite it gets.
    atlas_ = files->isFileExist("plist/blocks.plist") &&
             SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/blocks.plist") &&
             SpriteFrameCache::getInstance()->hasSpriteFrame(kBlockFrames[0]);
    images_ = files->isFileExist("Images/common_button.png");
    log("demo scene: %s atlas, %s pictures", atlas_ ? "with" : "without", images_ ? "with" : "without");

    buildBackground();
    buildTitle();
    buildActionRow();
    buildPanel();
    buildMenu();
    buildProgress();
    buildParticles();
    buildKeys();

    frameLabel_ = makeLabel("frame 0", "fnt/wb.fnt", 0.6f);
    // Anchored at its lower right corner, the label grows to the left as the number gains digits
    // and keeps its 12 pixel margin.
    frameLabel_->setAnchorPoint(Vec2(1.f, 0.f));
    frameLabel_->setPosition(kW - 12.f, 8.f);
    addChild(frameLabel_, 10);
    schedule(
        [this](float) {
            char buf[32];
            // The runner counts frames from 0, the director from 1.
            std::snprintf(buf, sizeof buf, "frame %u", Director::getInstance()->getTotalFrames() - 1);
            frameLabel_->setString(buf);
        },
        0.f, "demo.frame");
    return true;
}

LabelBMFont* DemoScene::makeLabel(const std::string& text, const std::string& font, float scale) {
    LabelBMFont* label = LabelBMFont::create(text, font);
    // Without a usable font a bare label is returned, so callers can place it without a check of
    // their own.
    if (!label) label = LabelBMFont::create();
    label->setScale(scale);
    return label;
}

// Returns the atlas sprite when there is one, else a drawn block of 64 x 64. The drawn shapes go
// from back to front: dark rim, face, light upper strip and a small glint.
Node* DemoScene::makeBlock(int color) {
    color %= 5;
    if (atlas_) {
        if (Sprite* s = Sprite::createWithSpriteFrameName(kBlockFrames[color])) return s;
    }
    Node* n = centredNode(64.f, 64.f);
    DrawNode* d = DrawNode::create();
    const Color4F& c = kBlockColors[color];
    d->drawSolidRect(Vec2(2, 2), Vec2(62, 62), shade(c, 0.65f));
    d->drawSolidRect(Vec2(5, 5), Vec2(59, 59), c);
    d->drawSolidRect(Vec2(9, 44), Vec2(55, 55), lighten(c, 0.45f));
    d->drawDot(Vec2(18, 50), 4.f, Color4F(1, 1, 1, 0.8f));
    n->addChild(d);
    // Fades and tints are run on the outer node while the shapes sit in its child. Without
    // cascading, the fade in the action row and the Tint button would not reach a drawn block.
    n->setCascadeOpacityEnabled(true);
    n->setCascadeColorEnabled(true);
    d->setCascadeOpacityEnabled(true);
    return n;
}

void DemoScene::buildBackground() {
    // Opaque bands of a vertical gradient: one cheap fill each, nothing translucent.
    const int bands = 12;
    for (int i = 0; i < bands; ++i) {
        // Dividing by bands - 1 makes t run from exactly 0 at the top to 1 at the bottom, so the
        // colour goes from (22, 26, 70) to (52, 44, 120).
        float t = static_cast<float>(i) / (bands - 1);
        Color4B c(static_cast<uint8_t>(22 + 30 * t), static_cast<uint8_t>(26 + 18 * t), static_cast<uint8_t>(70 + 50 * t),
                  255);
        // Bands are placed 80 apart but are 81 high; the overlap of one pixel hides seams between
        // them.
        LayerColor* band = LayerColor::create(c, kW, kH / bands + 1.f);
        band->setPosition(0.f, kH - float(i + 1) * (kH / bands));
        addChild(band, -10);
    }
}

void DemoScene::buildTitle() {
    DrawNode* bar = DrawNode::create();
    bar->drawSolidRect(Vec2(0, 860), Vec2(kW, 960), Color4F(0.10f, 0.08f, 0.25f, 1.f));
    bar->drawLine(Vec2(0, 860), Vec2(kW, 860), Color4F(0.98f, 0.78f, 0.25f, 1.f), 3.f);
    addChild(bar, -5);
    LabelBMFont* title = makeLabel("Glimzo", "fnt/gold.fnt", 1.3f);
    title->setPosition(kW / 2, 918.f);
    addChild(title);
    // The label starts at 1.3 and the second step returns it there, so the loop restarts without a
    // jump.
    title->runAction(RepeatForever::create(Sequence::create(EaseSineInOut::create(ScaleTo::create(1.0f, 1.45f)),
                                                            EaseSineInOut::create(ScaleTo::create(1.0f, 1.3f)), nullptr)));
    LabelBMFont* sub = makeLabel("engine demonstration", "fnt/wb.fnt", 0.8f);
    sub->setPosition(kW / 2, 876.f);
    addChild(sub);
}

void DemoScene::buildActionRow() {
    // Holds the blocks alone. The captions are added to the scene itself, because the Tint button
    // colours whatever is in this row.
    actionRow_ = Node::create();
    addChild(actionRow_);
    const char* names[5] = {"move", "rotate", "scale", "fade", "blink"};
    for (int i = 0; i < 5; ++i) {
        float x = 80.f + float(i) * 120.f;
        Node* block = makeBlock(i);
        block->setPosition(x, 790.f);
        actionRow_->addChild(block);
        LabelBMFont* caption = makeLabel(names[i], "fnt/wb.fnt", 0.6f);
        caption->setPosition(x, 738.f);
        addChild(caption);
        switch (i) {
            case 0:
                // Starts 20 to the left of its place, so the move by +40 and the jump by -40 swing
                // evenly around x. The two offsets must cancel, or the block would drift a little
                // further with each repeat.
                block->setPositionX(x - 20.f);
                block->runAction(RepeatForever::create(Sequence::create(
                    EaseInOut::create(MoveBy::create(0.8f, Vec2(40, 0)), 2.f),
                    JumpBy::create(0.8f, Vec2(-40, 0), 24.f, 1), nullptr)));
                break;
            case 1: block->runAction(RepeatForever::create(RotateBy::create(2.4f, 360.f))); break;
            case 2:
                block->runAction(RepeatForever::create(Sequence::create(
                    ScaleTo::create(0.6f, 1.25f, 0.8f), EaseBackOut::create(ScaleTo::create(0.6f, 1.f)), nullptr)));
                break;
            case 3:
                block->runAction(RepeatForever::create(
                    Sequence::create(FadeTo::create(0.9f, 60), FadeIn::create(0.9f), nullptr)));
                break;
            default: block->runAction(RepeatForever::create(Blink::create(2.0f, 4))); break;
        }
    }
}

void DemoScene::buildPanel() {
    const Vec2 centre(kW / 2, 585.f);
    const Size size(588.f, 250.f);
    Node* panel = nullptr;
    if (images_) {
        // The rect marks the middle part that is stretched; the borders outside it keep their size
        // when the panel grows to 588 x 250.
        if (Scale9Sprite* s = Scale9Sprite::create("Images/bg_shopitem.png", Rect(24, 24, 372, 52))) {
            s->setPreferredSize(size);
            panel = s;
        }
    }
    // Also reached when the picture exists but could not be made into a sprite.
    if (!panel) {
        panel = centredNode(size.width, size.height);
        DrawNode* d = DrawNode::create();
        d->drawSolidRect(Vec2(0, 0), Vec2(size.width, size.height), Color4F(0.18f, 0.14f, 0.42f, 1.f));
        d->drawRect(Vec2(3, 3), Vec2(size.width - 3, size.height - 3), Color4F(0.55f, 0.45f, 0.95f, 1.f), 4.f);
        panel->addChild(d);
    }
    panel->setPosition(centre);
    addChild(panel);

    LabelBMFont* caption = makeLabel("nine-slice panel, batched sprites", "fnt/wb.fnt", 0.6f);
    caption->setPosition(centre.x, centre.y + size.height / 2 - 22.f);
    addChild(caption, 1);

    // A little board: 8 x 3 blocks, drawn from one texture when the atlas is there.
    Node* board = nullptr;
    // A batch draws from a single texture, so it is used only when the blocks come from the atlas.
    // Its capacity of 32 covers the 24 blocks.
    if (atlas_) board = SpriteBatchNode::create("plist/blocks.png", 32);
    if (!board) board = Node::create();
    addChild(board, 1);
    unsigned pattern = 7u;
    const float cell = 58.f;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 8; ++col) {
            Node* b = makeBlock(nextPattern(pattern));
            b->setScale(cell / 64.f);
            // Half a board is 4 cells, so the first centre is 3.5 cells left of the middle: 320 -
            // 203 = 117. The last is at 523, which leaves the same margin on the right.
            b->setPosition(centre.x - 3.5f * cell + float(col) * cell, centre.y - 86.f + float(row) * cell);
            board->addChild(b);
        }
    }
    // The selection frame a player would see on a tapped group.
    DrawNode* pick = DrawNode::create();
    // Works out to x 204..320 and y 528..586, the cells in columns 2 and 3 of row 1, counted from
    // 0. The place is fixed and must follow the board if its cell size or origin changes.
    float x0 = centre.x - 4.f * cell + 2 * cell, y0 = centre.y - 86.f - cell / 2 + cell;
    pick->drawRect(Vec2(x0, y0), Vec2(x0 + 2 * cell, y0 + cell), Color4F(1, 1, 1, 0.95f), 3.f);
    addChild(pick, 2);
    pick->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 90), FadeTo::create(0.5f, 255), nullptr)));
}

void DemoScene::buildMenu() {
    status_ = makeLabel("tap a button", "fnt/wb.fnt", 0.8f);
    status_->setPosition(kW / 2, 440.f);
    addChild(status_);

    auto makeItem = [this](const std::string& text, const Color4F& color, MenuCallback cb) -> MenuItem* {
        Node* normal = nullptr;
        Node* selected = nullptr;
        if (images_) {
            normal = Sprite::create("Images/common_button.png");
            selected = Sprite::create("Images/common_button.png");
            if (selected) selected->setColor(Color3B(200, 200, 200));
        }
        // If either picture failed, both states are drawn, so a button does not mix the two
        // styles.
        if (!normal || !selected) {
            auto drawn = [&](float f) {
                Node* n = Node::create();
                n->setContentSize(Size(170, 70));
                DrawNode* d = DrawNode::create();
                d->drawSolidRect(Vec2(0, 0), Vec2(170, 70), shade(color, 0.6f * f));
                d->drawSolidRect(Vec2(4, 6), Vec2(166, 66), shade(color, f));
                d->drawSolidRect(Vec2(8, 44), Vec2(162, 62), lighten(shade(color, f), 0.3f));
                n->addChild(d);
                return n;
            };
            normal = drawn(1.f);
            selected = drawn(0.75f);
        }
        // Brings a picture of whatever size to 170 x 70; for the drawn version, already that size,
        // the factors are 1. Both states use the same scale so that the button does not change
        // size when pressed.
        normal->setScale(170.f / normal->getContentSize().width, 70.f / normal->getContentSize().height);
        selected->setScale(normal->getScaleX(), normal->getScaleY());
        MenuItemSprite* item = MenuItemSprite::create(normal, selected, cb);
        item->setContentSize(Size(170, 70));
        LabelBMFont* label = makeLabel(text, "fnt/wb.fnt", 0.8f);
        label->setPosition(85.f, 37.f);
        item->addChild(label);
        return item;
    };
    // The callbacks hold a plain pointer to this scene, so the menu items must not outlive it.
    MenuItem* tap = makeItem("Tap", kBlockColors[1], [this](Ref*) {
        ++taps_;
        setStatus("taps: " + std::to_string(taps_));
    });
    MenuItem* tint = makeItem("Tint", kBlockColors[2], [this](Ref*) {
        // The last tint is white, which gives the blocks their own colours back on every third
        // tap.
        static const Color3B tints[3] = {{255, 160, 160}, {160, 255, 200}, {255, 255, 255}};
        const Color3B& t = tints[tintIndex_];
        for (Node* child : actionRow_->getChildren()) child->runAction(TintTo::create(0.3f, t.r, t.g, t.b));
        tintIndex_ = (tintIndex_ + 1) % 3;
        setStatus("tinted");
    });
    MenuItem* boom = makeItem("Burst", kBlockColors[0], [this](Ref*) {
        burst();
        setStatus("burst!");
    });
    Menu* menu = Menu::create(tap, tint, boom, nullptr);
    // Three buttons of 170 with two gaps of 24 take 558 of the 640 pixels; a fourth would not fit.
    menu->alignItemsHorizontallyWithPadding(24.f);
    menu->setPosition(kW / 2, 380.f);
    addChild(menu, 5);
}

void DemoScene::buildProgress() {
    // Radial timer around a star (or a block) and a horizontal bar, both filling forever.
    Sprite* round = nullptr;
    if (images_) round = Sprite::create("Images/star_yellow.png");
    if (!round && atlas_) round = Sprite::createWithSpriteFrameName(kBlockFrames[3]);
    if (!round) {
        std::string dot = fallbackDotPicture();
        // The dot is white, so it is coloured to match the yellow star. If it cannot be made
        // either, round stays null and only the ring is shown.
        if (!dot.empty() && (round = Sprite::create(dot))) round->setColor(Color3B(250, 200, 60));
    }
    DrawNode* ring = DrawNode::create();
    ring->drawCircle(Vec2(110, 260), 52.f, Color4F(1, 1, 1, 0.35f), 3.f);
    addChild(ring);
    if (round) {
        ProgressTimer* radial = ProgressTimer::create(round);
        radial->setType(ProgressTimer::Type::Radial);
        radial->setPosition(110.f, 260.f);
        // Scaled to 88 wide, a radius of 44, which leaves room inside the ring of radius 52.
        radial->setScale(88.f / round->getContentSize().width);
        addChild(radial);
        radial->runAction(RepeatForever::create(
            Sequence::create(ProgressFromTo::create(2.5f, 0.f, 100.f), DelayTime::create(0.3f), nullptr)));
    }

    const float barX = 200.f, barY = 250.f, barW = 390.f, barH = 26.f;
    DrawNode* track = DrawNode::create();
    track->drawSolidRect(Vec2(barX - 4, barY - 4), Vec2(barX + barW + 4, barY + barH + 4), Color4F(0.05f, 0.05f, 0.15f, 1.f));
    track->drawRect(Vec2(barX - 4, barY - 4), Vec2(barX + barW + 4, barY + barH + 4), Color4F(0.6f, 0.6f, 0.9f, 1.f), 2.f);
    addChild(track);
    Sprite* fill = nullptr;
    if (FileUtils::getInstance()->isFileExist("Images/white.png")) fill = Sprite::create("Images/white.png", Rect(0, 0, barW, barH));
    if (fill) {
        fill->setColor(Color3B(90, 220, 120));
        ProgressTimer* bar = ProgressTimer::create(fill);
        bar->setType(ProgressTimer::Type::Bar);
        // A midpoint at the left edge and a change rate along x alone make the bar grow from left
        // to right at full height.
        bar->setMidpoint(Vec2(0.f, 0.5f));
        bar->setBarChangeRate(Vec2(1.f, 0.f));
        bar->setAnchorPoint(Vec2(0, 0));
        bar->setPosition(barX, barY);
        addChild(bar);
        bar->runAction(RepeatForever::create(Sequence::create(ProgressFromTo::create(3.f, 0.f, 100.f), nullptr)));
    } else {
        // Without the picture the bar is a drawn fill stretched from its left edge.
        DrawNode* drawn = DrawNode::create();
        drawn->drawSolidRect(Vec2(0, 0), Vec2(barW, barH), Color4F(0.35f, 0.86f, 0.47f, 1.f));
        drawn->setPosition(barX, barY);
        // Begins empty. The rectangle is drawn from the node's own origin, so stretching x moves
        // only its right edge. The last step of the sequence takes no time and sets the width back
        // to 0 for the next round.
        drawn->setScaleX(0.f);
        addChild(drawn);
        drawn->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(3.f, 1.f, 1.f), Place::create(Vec2(barX, barY)),
                                                                ScaleTo::create(0.f, 0.f, 1.f), nullptr)));
    }
    LabelBMFont* caption = makeLabel("progress timers", "fnt/wb.fnt", 0.6f);
    caption->setAnchorPoint(Vec2(0, 0.5f));
    caption->setPosition(barX, barY + 52.f);
    addChild(caption);
}

void DemoScene::buildParticles() {
    Texture2D* dot = particleTexture();
    // Shared start of the three endless emitters; a duration of -1 means they do not stop. total
    // should stay above emission rate times longest life, or emission stalls: the fountain needs
    // 70 * 1.9 = 133 of its 160.
    auto base = [dot](int total) {
        ParticleSystem* p = ParticleSystem::createWithTotalParticles(total);
        if (dot) p->setTexture(dot);
        p->setDuration(-1.f);
        return p;
    };
    // A fountain under gravity.
    ParticleSystem* fountain = base(160);
    fountain->setPosition(110.f, 70.f);
    fountain->setEmissionRate(70.f);
    fountain->setLife(1.6f);
    fountain->setLifeVar(0.3f);
    fountain->setAngle(90.f);
    fountain->setAngleVar(14.f);
    // At 300 against a gravity of 360 an average particle rises about 125 pixels, to y 195 and
    // just below the caption at 205, and is nearly back at its start when its 1.6 seconds end.
    fountain->setSpeed(300.f);
    fountain->setSpeedVar(40.f);
    fountain->setGravity(Vec2(0.f, -360.f));
    fountain->setStartSize(18.f);
    fountain->setStartSizeVar(6.f);
    fountain->setEndSize(6.f);
    fountain->setStartColor(Color4F(0.4f, 0.7f, 1.f, 1.f));
    fountain->setStartColorVar(Color4F(0.1f, 0.1f, 0.f, 0.f));
    // Alpha ends at 0, so particles fade away instead of vanishing at full strength.
    fountain->setEndColor(Color4F(0.2f, 0.3f, 1.f, 0.f));
    addChild(fountain, 3);
    // A flame, additive.
    ParticleSystem* fire = base(140);
    fire->setPosition(kW / 2, 70.f);
    fire->setEmissionRate(80.f);
    fire->setLife(1.2f);
    fire->setLifeVar(0.3f);
    fire->setAngle(90.f);
    fire->setAngleVar(10.f);
    fire->setSpeed(110.f);
    fire->setSpeedVar(30.f);
    fire->setPosVar(Vec2(26.f, 4.f));
    fire->setStartSize(40.f);
    fire->setStartSizeVar(10.f);
    fire->setEndSize(10.f);
    fire->setStartColor(Color4F(1.f, 0.55f, 0.15f, 0.9f));
    fire->setEndColor(Color4F(1.f, 0.1f, 0.05f, 0.f));
    fire->setBlendAdditive(true);
    addChild(fire, 3);
    // A swirl around a centre: radial and tangential acceleration.
    ParticleSystem* swirl = base(200);
    swirl->setPosition(530.f, 120.f);
    swirl->setEmissionRate(60.f);
    swirl->setLife(2.5f);
    swirl->setAngle(0.f);
    swirl->setAngleVar(360.f);
    swirl->setSpeed(60.f);
    swirl->setSpeedVar(10.f);
    // The negative radial value pulls particles back towards the emitter while the tangential one
    // pushes them sideways, which bends their straight paths into a swirl.
    swirl->setRadialAccel(-40.f);
    swirl->setTangentialAccel(90.f);
    swirl->setStartSize(16.f);
    swirl->setEndSize(4.f);
    swirl->setStartColor(Color4F(0.8f, 0.4f, 1.f, 1.f));
    swirl->setStartColorVar(Color4F(0.2f, 0.2f, 0.f, 0.f));
    swirl->setEndColor(Color4F(1.f, 1.f, 1.f, 0.f));
    swirl->setBlendAdditive(true);
    addChild(swirl, 3);

    LabelBMFont* caption = makeLabel("particles", "fnt/wb.fnt", 0.6f);
    caption->setPosition(kW / 2, 205.f);
    addChild(caption);
}

void DemoScene::burst() {
    // The game's own burst definition when it is there (loaded from its plist), else one
    // configured here.
    if (FileUtils::getInstance()->isFileExist("eff_click_star_0.plist")) {
        // Only the first definition was looked for, so one that cannot be loaded is skipped. The
        // rest keep their places, 80 apart from x 160 to 480.
        for (int i = 0; i < 5; ++i) {
            ParticleSystem* p = ParticleSystem::create("eff_click_star_" + std::to_string(i) + ".plist");
            if (!p) continue;
            p->setAutoRemoveOnFinish(true);
            p->setPosition(kW / 2 - 160.f + float(i) * 80.f, 585.f);
            addChild(p, 8);
        }
        return;
    }
    ParticleSystem* p = ParticleSystem::createWithTotalParticles(120);
    if (Texture2D* dot = particleTexture()) p->setTexture(dot);
    p->setDuration(0.1f);
    // 1200 a second for 0.1 seconds gives the 120 particles the system was created for; change the
    // three numbers together.
    p->setEmissionRate(1200.f);
    p->setLife(0.9f);
    p->setLifeVar(0.3f);
    p->setAngleVar(360.f);
    p->setSpeed(320.f);
    p->setSpeedVar(80.f);
    p->setGravity(Vec2(0, -300));
    p->setStartSize(22.f);
    p->setEndSize(4.f);
    p->setStartColor(Color4F(1.f, 0.9f, 0.3f, 1.f));
    p->setStartColorVar(Color4F(0.f, 0.2f, 0.3f, 0.f));
    p->setEndColor(Color4F(1.f, 0.3f, 0.1f, 0.f));
    p->setBlendAdditive(true);
    // Each tap adds a new system, and without this the finished ones would pile up in the scene.
    p->setAutoRemoveOnFinish(true);
    p->setPosition(kW / 2, 585.f);
    addChild(p, 8);
}

void DemoScene::buildKeys() {
    EventListenerKeyboard* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::Back) setStatus("back key");
        else if (key == KeyCode::Menu) setStatus("menu key");
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void DemoScene::setStatus(const std::string& text) {
    log("demo: %s", text.c_str());
    status_->setString(text);
    // A pop from an earlier message may still be running and would go on changing the scale, so it
    // is stopped before the scale is reset. The label then settles at 0.8, the size buildMenu gave
    // it.
    status_->stopAllActions();
    status_->setScale(1.0f);
    status_->runAction(EaseBackOut::create(ScaleTo::create(0.25f, 0.8f)));
}

}  // namespace glimzo
