// A group of buttons that takes touches (one at a time, swallowing, in draw order):
// a press selects the item under the finger, a release over it activates it.
#pragma once

#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;
class Event;

// A full-screen layer of menu items; by default its origin is at the screen's centre.
class Menu : public Layer {
public:
    static Menu* create();
    // Items as arguments, ended by nullptr.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    MenuItem* itemForTouch(const Vec2& worldPoint) const;

    bool enabled_ = true;
    // The item under the pressing finger. Weak: the item may be freed mid-press by any
    // route out of the menu (removeAllChildren, its own removeFromParent), not only by
    // this menu's removeChild.
    WeakRef<MenuItem> selectedItem_;
    bool tracking_ = false;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
};

}  // namespace engine
