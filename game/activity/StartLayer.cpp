// The activity mode's intro panel: built from the generic dialog pieces; its maker's start
// handler goes through the menu's own start action so that a saved activity game is
// offered as such.
#include "game/activity/StartLayer.h"

#include "game/board/Block.h"
#include "game/ui/Panels.h"

using namespace engine;

namespace {
// Children are placed in these unscaled panel units, with the origin at the lower left: the title
// bar's centre is at (240, 595), so it straddles the top edge.
constexpr float kW = 480.f;
constexpr float kH = 600.f;
}  // namespace

startLayer* startLayer::create(std::function<void()> start, std::function<void()> back) {
    auto* layer = new (std::nothrow) startLayer();
    if (layer) {
        layer->start_ = std::move(start);
        layer->back_ = std::move(back);
    }
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool startLayer::init() {
    if (!Layer::init()) return false;
    Scale9Sprite* panel = panels::panel(Size(kW, kH));
    panel->setPosition(320, 480);
    // While the panel grows to the block scale, onEnter grows the whole layer from 0 to 1 over the
    // same 0.3 seconds, so the two scales multiply until both end.
    panel->setScale(0.f);
    panel->runAction(ScaleTo::create(0.3f, Block::s_scale.width, Block::s_scale.height));
    addChild(panel, 1);
    panel_ = panel;

    Scale9Sprite* bar = panels::titleBar(Size(320, 60), "text_title_lxsl.png");
    bar->setPosition(kW / 2, kH - 5);
    panel->addChild(bar, 2);
    Sprite* info = panels::image("text_lxsl_info.png");
    info->setPosition(kW / 2, kH / 2 + 40);
    panel->addChild(info, 1);

    MenuItemSprite* back = panels::imageButton("quit_button.png", [this](Ref* s) { backMenuItem(s); });
    back->setPosition(kW - 5, kH - 5);
    back->setName("back");
    MenuItemSprite* start = panels::pictureButton("common_button.png", "text_know.png",
                                                  [this](Ref* s) { startGameMenuItem(s); });
    start->setPosition(kW / 2, 80);
    start->setScale(0.7f);
    start->setName("start");
    // With the menu at the panel's origin, the button positions above count as panel coordinates.
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(back);
    menu->addChild(start);
    panel->addChild(menu, 3);
    startButton_ = start;
    backButton_ = back;
    return true;
}

void startLayer::onEnter() {
    Layer::onEnter();
    setScale(0.f);
    runAction(ScaleTo::create(0.3f, 1.0f));
}

void startLayer::close() {
    // Called from inside the panel's own menu: the layer lives until the frame ends.
    retain();
    // Balances the retain and leaves the last release to the autorelease pool. Both must precede
    // removeFromParent, which drops the parent's reference while the button's callback is still
    // running.
    autorelease();
    removeFromParent();
}

// The panel has left the tree but lives until the frame ends, its handlers with it.
void startLayer::startGameMenuItem(Ref*) {
    close();
    if (start_) start_();
}

void startLayer::backMenuItem(Ref*) {
    close();
    if (back_) back_();
}
