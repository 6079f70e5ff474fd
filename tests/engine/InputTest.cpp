// Input delivery: one-by-one touches with claiming and swallowing in draw order, fixed
// priorities, all-at-once listeners, menus, keys and the accelerometer switch.
#include "EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

// Feeds made-up touches, keys and accelerometer readings straight into the dispatcher and checks
// which callbacks run, and in what order. The fixture starts a running scene, and recorder() hangs
// listeners on its nodes that append to the shared events_ log, which is compared whole because
// order is part of the result. The other tests count calls in local variables or read back the
// menu items' state. Touches are told apart by id, so a began and its moves and end must carry the
// same one.
class engine_Input : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up resets the Director, so it has to come before a scene is run on it.
        EngineTest::SetUp();
        scene_ = runScene();
        dispatcher_ = Director::getInstance()->getEventDispatcher();
    }
    // A listener on `node` that claims every touch and records its events.
    EventListenerTouchOneByOne* recorder(Node* node, const std::string& name, bool swallow, bool claim = true) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by copy because the callback runs long after this
        // call has returned.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            // Logged before the answer is given, so a listener that refuses a touch still leaves
            // its "began" line.
            events_.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { events_.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { events_.push_back(name + " ended"); };
        dispatcher_->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // A press and release at one point with no move between. The touch is ended each time, so id 0
    // is free for the next tap.
    void tap(const Vec2& p) {
        dispatcher_->dispatchTouchBegan(0, p);
        dispatcher_->dispatchTouchEnded(0, p);
    }
    Scene* scene_ = nullptr;
    EventDispatcher* dispatcher_ = nullptr;
    // Grows over the whole test; a test with several phases clears it between them.
    std::vector<std::string> events_;
};

TEST_F(engine_Input, TopmostNodeGetsTheTouchFirstAndSwallowingStopsIt) {
    Node* bottom = Node::create();
    Node* top = Node::create();
    // The node with the higher z is added first, so insertion order alone would give the opposite
    // result.
    scene_->addChild(top, 5);
    scene_->addChild(bottom, 1);
    recorder(bottom, "bottom", false);
    recorder(top, "top", true);
    tap({10, 10});
    EXPECT_EQ(events_, (std::vector<std::string>{"top began", "top ended"}));

    events_.clear();
    // Now 0 against 1, so "bottom" is drawn on top and asked first. It does not swallow, so "top"
    // still hears the touch, and its own swallowing has nobody left to stop.
    top->setLocalZOrder(0);
    tap({10, 10});
    EXPECT_EQ(events_, (std::vector<std::string>{"bottom began", "top began", "bottom ended", "top ended"}))
        << "a non-swallowing listener drawn on top passes the touch on";
}

TEST_F(engine_Input, OnlyListenersThatClaimedATouchHearItsMovesAndEnd) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene_->addChild(a);
    // Both nodes have the same z, so the later one is drawn on top: b is asked first, refuses, and
    // the touch goes on to a.
    scene_->addChild(b);
    recorder(a, "a", false, true);
    recorder(b, "b", false, false);
    dispatcher_->dispatchTouchBegan(3, {1, 1});
    dispatcher_->dispatchTouchMoved(3, {2, 2});
    dispatcher_->dispatchTouchEnded(3, {2, 2});
    EXPECT_EQ(events_, (std::vector<std::string>{"b began", "a began", "a moved", "a ended"}));
    // The end frees the touch even though one of the two listeners had refused it.
    EXPECT_EQ(dispatcher_->getActiveTouchCount(), 0u);
}

TEST_F(engine_Input, FixedPrioritiesWrapTheSceneGraph) {
    Node* n = Node::create();
    scene_->addChild(n);
    recorder(n, "graph", false);
    auto* first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [this](Touch*, Event*) {
        events_.push_back("fixed -1");
        // Refusing lets the touch travel on, so one began passes through all three listeners.
        return false;
    };
    auto* last = EventListenerTouchOneByOne::create();
    last->onTouchBegan = [this](Touch*, Event*) {
        events_.push_back("fixed 1");
        return false;
    };
    // Registered in the reverse of the expected order, so the priority has to do the sorting:
    // negative before the scene graph, positive after it.
    dispatcher_->addEventListenerWithFixedPriority(last, 1);
    dispatcher_->addEventListenerWithFixedPriority(first, -1);
    dispatcher_->dispatchTouchBegan(0, {0, 0});
    EXPECT_EQ(events_, (std::vector<std::string>{"fixed -1", "graph began", "fixed 1"}));
}

TEST_F(engine_Input, PausedHiddenAndDetachedNodesHearNothing) {
    Node* paused = Node::create();
    Node* hiddenParent = Node::create();
    Node* hiddenChild = Node::create();
    Node* detached = Node::create();
    // No parent holds this node, so the test keeps its own reference until the last line.
    detached->retain();
    scene_->addChild(paused);
    scene_->addChild(hiddenParent);
    hiddenParent->addChild(hiddenChild);
    recorder(paused, "paused", false);
    recorder(hiddenChild, "hidden", false);
    recorder(detached, "detached", false);
    paused->pause();
    // Only the parent is hidden. The child's own flag stays visible, so the dispatcher has to look
    // up the tree.
    hiddenParent->setVisible(false);
    tap({0, 0});
    EXPECT_TRUE(events_.empty()) << "got " << (events_.empty() ? "" : events_.front());
    paused->resume();
    tap({0, 0});
    // Resuming works at once, with no frame in between. The other two nodes are still hidden and
    // detached, so they add no lines.
    EXPECT_EQ(events_, (std::vector<std::string>{"paused began", "paused ended"}));
    detached->release();
}

TEST_F(engine_Input, AllAtOnceListenersGetTouchesNobodySwallowed) {
    std::vector<std::string> got;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) {
        got.push_back("began " + std::to_string(t.size()) + " at " + std::to_string(int(t[0]->getLocation().x)));
    };
    all->onTouchesMoved = [&](const std::vector<Touch*>& t, Event*) {
        got.push_back("moved from " + std::to_string(int(t[0]->getPreviousLocation().x)) + " start " +
                      std::to_string(int(t[0]->getStartLocation().x)));
    };
    all->onTouchesEnded = [&](const std::vector<Touch*>&, Event*) { got.push_back("ended"); };
    dispatcher_->addEventListenerWithSceneGraphPriority(all, scene_);
    dispatcher_->dispatchTouchBegan(1, {10, 0});
    dispatcher_->dispatchTouchMoved(1, {20, 0});
    dispatcher_->dispatchTouchMoved(1, {30, 0});
    dispatcher_->dispatchTouchEnded(1, {30, 0});
    // The previous location is where the last event left the touch, 10 and then 20, while the
    // start stays at 10 for the whole touch.
    EXPECT_EQ(got, (std::vector<std::string>{"began 1 at 10", "moved from 10 start 10", "moved from 20 start 10",
                                             "ended"}));

    got.clear();
    Node* blocker = Node::create();
    scene_->addChild(blocker);
    // Claims and swallows the began, which also keeps the later end of that touch from the scene's
    // listener.
    recorder(blocker, "blocker", true);
    tap({0, 0});
    EXPECT_TRUE(got.empty()) << "a swallowed touch does not reach all-at-once listeners";
}

TEST_F(engine_Input, MenuActivatesOnReleaseOverThePressedItemOnly) {
    writePng("btn.png", 100, 40);
    writePng("btn_on.png", 100, 40);
    int clicks = 0;
    auto* item = MenuItemImage::create("btn.png", "btn_on.png", [&](Ref*) { ++clicks; });
    item->setPosition(200, 300);
    auto* menu = Menu::createWithItem(item);
    // With the menu at the origin, item positions equal world positions: the 100 x 40 button
    // covers x 150 to 250 and y 280 to 320.
    menu->setPosition(0, 0);
    scene_->addChild(menu);
    auto* normal = static_cast<MenuItemSprite*>(item)->getNormalImage();
    auto* pressed = static_cast<MenuItemSprite*>(item)->getSelectedImage();

    dispatcher_->dispatchTouchBegan(0, {240, 310});
    // Selection follows the press and swaps the two pictures by visibility; the callback waits for
    // the release.
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    dispatcher_->dispatchTouchEnded(0, {240, 310});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(item->isSelected());

    dispatcher_->dispatchTouchBegan(0, {200, 300});
    // The press starts on the item and slides off, so the release at x 400 must not count as a
    // click.
    dispatcher_->dispatchTouchMoved(0, {400, 300});
    dispatcher_->dispatchTouchEnded(0, {400, 300});
    EXPECT_EQ(clicks, 1) << "released outside the item";

    tap({251, 300});
    EXPECT_EQ(clicks, 1) << "just outside the 100 x 40 box centred at (200, 300)";

    // The two switches are tried one at a time: first a disabled item in an enabled menu, then an
    // enabled item in a disabled menu.
    item->setEnabled(false);
    tap({200, 300});
    menu->setEnabled(false);
    item->setEnabled(true);
    tap({200, 300});
    EXPECT_EQ(clicks, 1) << "disabled item or menu";
}

// The pressed item leaves the menu mid-press by each route that frees it; the release
// must neither touch the freed item nor activate anything (ASan builds see the former).
TEST_F(engine_Input, MenuItemFreedWhilePressedEndsThePressQuietly) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Both
        // objects are passed and each route uses the one it needs.
        void (*remove)(Menu* menu, MenuItem* item);
    };
    const Case cases[] = {
        {"menu's removeChild", [](Menu* menu, MenuItem* item) { menu->removeChild(item); }},
        {"item's removeFromParent", [](Menu*, MenuItem* item) { item->removeFromParent(); }},
        {"menu's removeAllChildren", [](Menu* menu, MenuItem*) { menu->removeAllChildren(); }},
    };
    writePng("btn.png", 100, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        auto* item = MenuItemImage::create("btn.png", "", [&](Ref*) { ++clicks; });
        item->setPosition(200, 300);
        auto* menu = Menu::createWithItem(item);
        menu->setPosition(0, 0);
        scene_->addChild(menu);
        frames(1);  // drains the pool: the menu alone holds the item
        // The token tells when the item is freed without keeping it alive, which a retain would
        // do.
        std::weak_ptr<void> itemAlive = item->weakToken();

        dispatcher_->dispatchTouchBegan(0, {200, 300});
        ASSERT_TRUE(item->isSelected());
        c.remove(menu, item);
        // An assertion that ends the test, since the steps below prove nothing while the item
        // still lives. From here on `item` dangles and must not be used.
        ASSERT_TRUE(itemAlive.expired());
        // This point lies inside the box the item had, x 150 to 250, so only the item's absence
        // keeps the click count at 0.
        dispatcher_->dispatchTouchMoved(0, {210, 300});
        dispatcher_->dispatchTouchEnded(0, {210, 300});
        EXPECT_EQ(clicks, 0);
        // Takes the emptied menu off the scene so that the next case starts with a single menu.
        menu->removeFromParent();
    }
}

TEST_F(engine_Input, MenuSwallowsTouchesOnItsItemsAndHitTestsScaledItems) {
    writePng("btn.png", 100, 40);
    int clicks = 0, below = 0;
    auto* item = MenuItemImage::create("btn.png", "", [&](Ref*) { ++clicks; });
    // The box becomes 200 x 20 around (320, 480), so x 220 to 420 and y 470 to 490. Unscaled it
    // would end at x 370 and y 500, so both taps below would give the opposite result if the scale
    // were ignored.
    item->setScale(2.f, 0.5f);
    auto* menu = Menu::createWithItem(item);  // origin at the screen centre
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++below; };
    dispatcher_->addEventListenerWithSceneGraphPriority(all, scene_);
    scene_->addChild(menu);
    tap({320 + 95, 480});  // inside the doubled width
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(below, 0);
    tap({320, 480 + 15});  // outside the halved height
    EXPECT_EQ(clicks, 1);
    // A tap that misses the items is not claimed by the menu and reaches the scene's listener.
    EXPECT_EQ(below, 1);
}

TEST_F(engine_Input, MenuAlignmentSpacesItemsAroundTheOrigin) {
    auto* a = MenuItem::create();
    auto* b = MenuItem::create();
    a->setContentSize(Size(100, 20));
    b->setContentSize(Size(50, 40));
    auto* menu = Menu::createWithArray({a, b});
    menu->alignItemsHorizontallyWithPadding(10);
    // The row is 100 + 10 + 50 = 160 wide and starts at -80. The centre of a is at -80 + 50 = -30,
    // that of b at -80 + 110 + 25 = 55.
    EXPECT_FLOAT_EQ(a->getPositionX(), -30.f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 55.f);
    menu->alignItemsVerticallyWithPadding(10);
    // The column is 20 + 10 + 40 = 70 high and runs down from 35, first item on top: a at 35 - 10
    // = 25, b at 35 - 30 - 20 = -15.
    EXPECT_FLOAT_EQ(a->getPositionY(), 25.f);
    EXPECT_FLOAT_EQ(b->getPositionY(), -15.f);
}

TEST_F(engine_Input, KeysAndAccelerometer) {
    std::vector<KeyCode> released;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k, Event*) { released.push_back(k); };
    Node* n = Node::create();
    scene_->addChild(n);
    dispatcher_->addEventListenerWithSceneGraphPriority(keys, n);
    dispatcher_->dispatchKeyReleased(KeyCode::Back);
    dispatcher_->dispatchKeyReleased(KeyCode::Menu);
    // A paused node loses its keys as it does its touches, so the third release is missing from
    // the list.
    n->pause();
    dispatcher_->dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Menu}));

    int readings = 0;
    // Hung on the scene because n is paused by now and would hear nothing whatever the switch
    // says.
    dispatcher_->addEventListenerWithSceneGraphPriority(
        EventListenerAcceleration::create([&](const Acceleration&, Event*) { ++readings; }), scene_);
    dispatcher_->dispatchAcceleration({0.1, 0.2, 0.3, 0});
    EXPECT_EQ(readings, 0) << "off by default";
    // The switch gates delivery only: the listener registered while it was off starts to hear
    // readings without being added again.
    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerInterval(0.1f);
    dispatcher_->dispatchAcceleration({0.1, 0.2, 0.3, 0});
    EXPECT_EQ(readings, 1);
    EXPECT_FLOAT_EQ(dispatcher_->getAccelerometerInterval(), 0.1f);
    Device::setAccelerometerEnabled(false);
    dispatcher_->dispatchAcceleration({0.1, 0.2, 0.3, 0});
    EXPECT_EQ(readings, 1);
}

TEST_F(engine_Input, ListenerRemovingItselfDuringDispatchAndDestroyedNodes) {
    Node* n = Node::create();
    scene_->addChild(n);
    auto* l = EventListenerTouchOneByOne::create();
    int calls = 0;
    // The listener is captured by copy, the rest by reference. After the removal the callback uses
    // none of its captures and only returns.
    l->onTouchBegan = [&, l](Touch*, Event*) {
        ++calls;
        dispatcher_->removeEventListener(l);
        return true;
    };
    dispatcher_->addEventListenerWithSceneGraphPriority(l, n);
    tap({0, 0});
    // The second tap finds no listener, so the count stays at 1.
    tap({0, 0});
    EXPECT_EQ(calls, 1);

    Node* gone = Node::create();
    scene_->addChild(gone);
    recorder(gone, "gone", false);
    // Taken with the recorder already registered, so exactly one listener should go with the node.
    size_t before = dispatcher_->getListenerCount();
    gone->removeFromParent();
    // Drains the pool, which still holds the reference left by create(); after that nobody holds
    // the node.
    frames(1);
    EXPECT_EQ(dispatcher_->getListenerCount(), before - 1) << "a destroyed node takes its listeners along";
}

TEST_F(engine_Input, MultiTouchEventsReachAllAtOnceListenersTogether) {
    std::vector<size_t> sizes;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { sizes.push_back(t.size()); };
    all->onTouchesEnded = [&](const std::vector<Touch*>& t, Event*) { sizes.push_back(t.size()); };
    dispatcher_->addEventListenerWithSceneGraphPriority(all, scene_);
    // A one-by-one listener that swallows only touches on the left half.
    auto* left = EventListenerTouchOneByOne::create();
    left->setSwallowTouches(true);
    // Of the three fingers at x 400, 500 and 100 only the last is claimed and swallowed.
    left->onTouchBegan = [](Touch* t, Event*) { return t->getLocation().x < 320; };
    Node* n = Node::create();
    scene_->addChild(n);
    dispatcher_->addEventListenerWithSceneGraphPriority(left, n);

    dispatcher_->dispatchTouchesBegan({{1, {400, 10}}, {2, {500, 10}}, {3, {100, 10}}});
    // A swallowed touch is still an active one, so all three are counted.
    EXPECT_EQ(dispatcher_->getActiveTouchCount(), 3u);
    dispatcher_->dispatchTouchesEnded({{1, {400, 10}}, {2, {500, 10}}, {3, {100, 10}}});
    // One call with two touches for each event; a call per finger would give a row of ones. The
    // swallowing at the began also keeps the third finger out of the ended call.
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 2})) << "the swallowed third finger is left out";
    EXPECT_EQ(dispatcher_->getActiveTouchCount(), 0u);
}
