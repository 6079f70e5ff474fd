/*
 * Builds the help page as a layer holding one scaled panel with two buttons, both of which lead to
 * onPressedResume. The scale and the close callback are stored before init runs, because init
 * reads the scale while laying out the panel.
 */
#include "game/ui/HelpLayer.h"

#include <new>

#include "game/ui/Panels.h"

using namespace engine;

HelpLayer* HelpLayer::create(const Size& scale, std::function<void()> closed) {
    auto* layer = new (std::nothrow) HelpLayer();
    if (!layer) return nullptr;
    layer->scale_ = scale;
    layer->closed_ = std::move(closed);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HelpLayer::init() {
    if (!Layer::init()) return false;
    const Size size(480, 824);
    Scale9Sprite* panel = panels::panel(size);
    // Children are placed in the unscaled 480 by 824 space and scale with the panel, so the close
    // button's position is (462, 804) whatever the scale.
    panel->setScale(scale_.width, scale_.height);
    panel->setPosition(320, 468);
    addChild(panel);
    Scale9Sprite* bar = panels::titleBar(Size(320, 56), "");
    bar->setPosition(246, 816);
    Sprite* caption = panels::image("text_xiaotishi.png");
    caption->setScale(0.9f);
    caption->setPosition(160, 28);
    bar->addChild(caption);
    panel->addChild(bar);
    Sprite* help = panels::image("text_help.png");
    help->setPosition(240, 450);
    panel->addChild(help);
    MenuItemSprite* close = panels::imageButton("quit_button.png", [this](Ref* s) { onPressedResume(s); });
    close->setPosition(size.width - 18, size.height - 20);
    MenuItemSprite* ok = panels::pictureButton("bg_button1.png", "text_know.png", [this](Ref* s) { onPressedResume(s); });
    ok->setPosition(240, 76);
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->addChild(close);
    menu->addChild(ok);
    panel->addChild(menu);
    return true;
}

void HelpLayer::onPressedResume(Ref*) {
    if (closed_) closed_();
    // Hiding takes effect at once, while the node itself lives on until the queued removal.
    setVisible(false);
    runAction(RemoveSelf::create());  // next frame: this runs inside the page's own menu
}
