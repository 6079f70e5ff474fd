/*
 * Routes touches to child buttons and lays the children out around the menu's origin.
 * initWithArray registers one touch listener: a press picks the topmost item under the finger,
 * moves change the pick, and a release activates it. tracking_ marks a press in progress and
 * selectedItem_ the current pick, which may be empty while tracking goes on. Both are reset before
 * an item's callback runs, on cancel and on exit.
 */
#include "engine/scene/Menu.h"

#include <cstdarg>

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouch.h"

namespace engine {

namespace {
constexpr float kDefaultPadding = 5.f;
}

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    // The list ends at the first null, so a null item in the middle drops those after it, and a
    // null first argument gives an empty menu.
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu* Menu::createWithItem(MenuItem* item) { return createWithArray({item}); }

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Layer::init();
    Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2.f, win.height / 2.f);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Rising z keeps the array order: later items draw over earlier ones and are hit first where
    // they overlap. Null entries use up no z.
    int z = 0;
    for (MenuItem* item : items)
        if (item) Layer::addChild(item, z++);
    // The guard keeps a repeated init from registering a second listener. The lambdas hold a bare
    // this, which is why the destructor has to unregister the listener.
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    }
    return true;
}

Menu::~Menu() {
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void Menu::addChild(Node* child) { Layer::addChild(child); }
void Menu::addChild(Node* child, int localZOrder) { Layer::addChild(child, localZOrder); }
void Menu::addChild(Node* child, int localZOrder, int tag) { Layer::addChild(child, localZOrder, tag); }
void Menu::addChild(Node* child, int localZOrder, const std::string& name) { Layer::addChild(child, localZOrder, name); }

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgetting the pick ends the press, so later moves and the release of that finger do
    // nothing.
    if (child && child == selectedItem_.get()) {
        selectedItem_ = nullptr;
        tracking_ = false;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::onEnter() { Layer::onEnter(); }

void Menu::onExit() {
    // The item may be shown again with this menu, so it must not stay in its pressed look.
    if (tracking_ && selectedItem_) selectedItem_->unselected();
    tracking_ = false;
    selectedItem_ = nullptr;
    if (listener_) listener_->unclaimAll();
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Children are sorted in draw order, so walking backwards finds the topmost hit first.
    // Children that are not menu items are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // Refusing while tracking_ is set keeps a second finger from taking over the press.
    if (!enabled_ || tracking_ || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    selectedItem_ = item;
    item->selected();
    tracking_ = true;
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch->getLocation());
    // Nothing changes while the finger stays on the same item. Sliding off leaves the pick empty
    // but tracking on, so sliding back, or onto another item, selects again.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    MenuItem* item = selectedItem_.get();
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    // Activate only when the finger is still on the item that was pressed.
    if (enabled_ && item->isEnabled() && item->containsWorldPoint(touch->getLocation())) {
        // The callback may remove the menu from its parent; the extra reference keeps this object
        // alive until activate returns.
        retain();
        item->activate();
        release();
    }
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    tracking_ = false;
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& children = getChildren();
    // Starting at -padding cancels the one gap too many that the loop adds. Three items 40 high
    // with padding 5 give -5 + 3 * 45 = 130, so y starts at 65 and the centres land at 45, 0 and
    // -45, first child on top.
    float height = -padding;
    for (Node* c : children) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* c : children) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0.f, y - h / 2.f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& children = getChildren();
    float width = -padding;
    for (Node* c : children) width += c->getContentSize().width * c->getScaleX() + padding;
    // Widths 60 and 40 with padding 10 give 110 in total; x starts at -55 and the centres land at
    // -25 and 35. As in the vertical case, positions are centres, which fits the items' middle
    // anchor.
    float x = -width / 2.f;
    for (Node* c : children) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2.f, 0.f);
        x += w + padding;
    }
}

}  // namespace engine
