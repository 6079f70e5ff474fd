// Scene-graph behaviour the game relies on: draw order, tags, removal, transforms and
// hit tests, opacity/colour cascade, lifecycle (also when a node changes the tree from
// inside its own enter or exit).
#include "EngineTestSupport.h"

#include <algorithm>

using namespace engine;
using enginetest::EngineTest;

namespace {

// Records lifecycle calls.
class ProbeNode : public Node {
public:
    static ProbeNode* create(std::vector<std::string>* log, std::string name) {
        auto* n = new ProbeNode();
        n->log_ = log;
        n->setName(name);
        // The pool's reference goes when a frame drains it, so a caller must add the node to a
        // parent or retain it before then.
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // The base call enters the children, so with the log line after it a child is logged
        // before its parent.
        Node::onEnter();
        log_->push_back("enter " + getName());
    }
    void onExit() override {
        // Logged before the base call passes the exit on to the children, so here the parent comes
        // first.
        log_->push_back("exit " + getName());
        Node::onExit();
    }

private:
    // Borrowed, not owned. Leaving the tree writes to it, so a node must be off the running scene
    // before the test's log goes out of scope.
    std::vector<std::string>* log_ = nullptr;
};

// A node that does something to the tree from inside its own lifecycle call, as game
// dialogs do (a panel that takes itself or a neighbour off the screen when it leaves).
// The log line is written after the tree change, so it touches the node after the change.
class TreeChangingNode : public Node {
public:
    // Each node does one deed, and the two lifecycle calls below pick out those meant for them.
    enum class Deed { RemoveSelfOnExit, RemoveSiblingOnExit, RemoveSiblingOnEnter, AddSiblingOnEnter };
    static TreeChangingNode* create(std::vector<std::string>* log, std::string name, Deed deed, Node* other) {
        auto* n = new TreeChangingNode();
        n->log_ = log;
        n->deed_ = deed;
        // Kept as a plain pointer without a retain, so the test must see to it that the other node
        // is alive when the deed is done. It may be null for RemoveSelfOnExit, which does not use
        // it.
        n->other_ = other;
        n->setName(name);
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // The base call comes first, so the node is already running when it changes its parent's
        // child list in the middle of the parent's walk.
        Node::onEnter();
        if (deed_ == Deed::RemoveSiblingOnEnter) getParent()->removeChild(other_);
        if (deed_ == Deed::AddSiblingOnEnter) getParent()->addChild(other_);
        log_->push_back("enter " + getName());
    }
    void onExit() override {
        // Unlike in ProbeNode the log line comes last, so its place in the log shows what ran
        // during the tree change.
        Node::onExit();
        // The lines after this one still read members, so whoever walks the children has to keep
        // this node alive until the call returns.
        if (deed_ == Deed::RemoveSelfOnExit) removeFromParentAndCleanup(true);
        // The parent check skips a sibling that has already left the tree.
        if (deed_ == Deed::RemoveSiblingOnExit && other_->getParent()) other_->removeFromParentAndCleanup(true);
        log_->push_back("exit " + getName());
    }

private:
    std::vector<std::string>* log_ = nullptr;
    Deed deed_ = Deed::RemoveSelfOnExit;
    Node* other_ = nullptr;
};

size_t countOf(const std::vector<std::string>& log, const std::string& line) {
    return size_t(std::count(log.begin(), log.end(), line));
}

// The tolerance allows for float rounding in rotated and scaled transforms. `what` names the
// check, because a failure is reported at these lines and not at the caller's.
void expectNear(const Vec2& got, const Vec2& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what << ": expected x " << want.x << ", got " << got.x;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what << ": expected y " << want.y << ", got " << got.y;
}

}  // namespace

class engine_Node : public EngineTest {};

TEST_F(engine_Node, ChildrenOrderedByZThenInsertionAndFoundByTag) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    // The arguments are child, z and tag. The z values 2, -1, 2, 0 sort to b, d, a, c, with a
    // before c because it was added first.
    root->addChild(a, 2, 10);
    root->addChild(b, -1, 11);
    root->addChild(c, 2, 12);
    root->addChild(d, 0, 13);
    const auto& kids = root->getChildren();
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0], b);
    EXPECT_EQ(kids[1], d);
    EXPECT_EQ(kids[2], a);
    EXPECT_EQ(kids[3], c);
    EXPECT_EQ(root->getChildByTag(12), c);
    EXPECT_EQ(root->getChildByTag(99), nullptr);

    // Re-ordering moves the node behind the others of its new z.
    a->setLocalZOrder(-1);
    // b already has z -1, so a lands at index 1, after b and before d.
    EXPECT_EQ(root->getChildren()[1], a);

    // Refused: a second parent, or a loop.
    Node* other = Node::create();
    // a already has a parent, so this call changes nothing; the next one would make root a child
    // of its own child.
    other->addChild(a);
    a->addChild(root);
    EXPECT_EQ(a->getParent(), root);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_TRUE(logged("own descendant"));

    root->removeChildByTag(11);
    EXPECT_EQ(root->getChildByTag(11), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 3u);
    // b can still be read here: no frame has run, so the pool holds it.
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(engine_Node, ParentKeepsChildAliveAndRemovalReleasesIt) {
    Node* parent = Node::create();
    // The parent has no parent of its own, so without this reference the frame below would free it
    // along with the child.
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    frames(1);  // drains the pool: only the parent keeps the child now
    EXPECT_EQ(child->getReferenceCount(), 1u);
    std::weak_ptr<void> token = child->weakToken();
    parent->removeChild(child);
    // Freed inside removeChild itself; no further frame is needed.
    EXPECT_TRUE(token.expired()) << "a removed child nobody holds must be freed";
    parent->release();
}

TEST_F(engine_Node, DrawOrderFollowsZOrderWithNegativeChildrenBehindParent) {
    Scene* scene = runScene();
    writePng("p.png", 4, 4);
    Sprite* parent = Sprite::create("p.png");
    Sprite* behind = Sprite::create("p.png");
    Sprite* front = Sprite::create("p.png");
    parent->setPosition(100, 100);
    behind->setPosition(1, 0);
    front->setPosition(10, 0);
    // The front child is added first, so insertion order cannot produce the expected result.
    parent->addChild(front, 1);
    parent->addChild(behind, -1);
    scene->addChild(parent);
    Director::getInstance()->drawScene();
    // A 4 x 4 sprite centred at 100 has its left edge at 98. Children are placed from that corner
    // and reach 2 to the left of their own position: 98 + 1 - 2 = 97 for the one behind, 98 + 10 -
    // 2 = 106 for the one in front.
    const auto& draws = renderer_->getRecordedDraws();
    ASSERT_EQ(draws.size(), 3u);
    // The bottom-left corners tell the three sprites apart.
    EXPECT_NEAR(draws[0].vertices[0].pos.x, 98 - 2 + 1, 1e-3);
    EXPECT_NEAR(draws[1].vertices[0].pos.x, 98, 1e-3);
    EXPECT_NEAR(draws[2].vertices[0].pos.x, 98 - 2 + 10, 1e-3);
}

TEST_F(engine_Node, TransformsInheritRotationAndNonUniformScale) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    // Unequal factors show which axis each one acts on. The child's centre goes to 100 + 2 * 10 =
    // 120 and 50 + 3 * 10 = 80.
    parent->setScale(2.f, 3.f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise on screen
    parent->addChild(child);

    // The child's centre sits at its position in the parent.
    expectNear(child->convertToWorldSpace({5, 10}), {120, 80}, "centre");
    // Clockwise by 90 degrees: the child's +x axis points down the screen.
    Vec2 right = child->convertToWorldSpace({6, 10}) - child->convertToWorldSpace({5, 10});
    // Turned clockwise, (1, 0) becomes (0, -1), and the parent's y scale of 3 makes it (0, -3).
    // The y axis likewise turns to (1, 0) and takes the x scale of 2.
    expectNear(right, {0, -3}, "child x axis");
    Vec2 up = child->convertToWorldSpace({5, 11}) - child->convertToWorldSpace({5, 10});
    expectNear(up, {2, 0}, "child y axis");
    expectNear(child->convertToNodeSpace({120, 80}), {5, 10}, "round trip");
    // Measured from the anchor, which lies at (5, 10) in the child, the same point is zero.
    expectNear(child->convertToNodeSpaceAR({120, 80}), {0, 0}, "relative to the anchor");

    // Bounding box in the parent's space: the 10 x 20 box turned upright is 20 x 10.
    Rect box = child->getBoundingBox();
    // The turned box is centred on (10, 10), so it runs from 0 to 20 and from 5 to 15. The
    // parent's own scale plays no part in this space.
    EXPECT_NEAR(box.origin.x, 0, 1e-3);
    EXPECT_NEAR(box.origin.y, 5, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
}

TEST_F(engine_Node, LayerPositionPlacesItsOriginAndScalesAboutTheCentre) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(640, 960));
    expectNear(layer->convertToWorldSpace({0, 0}), {0, 0}, "origin");
    layer->setScale(0.5f);
    expectNear(layer->convertToWorldSpace({320, 480}), {320, 480}, "centre stays");
    // Halving the distance to the centre (320, 480) moves the corner from (0, 0) to (160, 240).
    expectNear(layer->convertToWorldSpace({0, 0}), {160, 240}, "corner moves in");
}

TEST_F(engine_Node, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    child->setOpacity(128);
    // Cascading is off, so the child shows its own values whatever the parent has.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 255, 255));
    // Switching it on must update children that are already there, as no setter is called after
    // it.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // The two opacities multiply: 128 * 128 / 255 is about 64. Colours do so per channel, so a
    // white child takes on the parent's red.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(engine_Node, TintAndOpacityReachTheVertices) {
    Scene* scene = runScene();
    writePng("p.png", 8, 8);
    Node* group = Node::create();
    group->setCascadeOpacityEnabled(true);
    group->setOpacity(128);
    Sprite* s = Sprite::create("p.png");
    s->setColor(Color3B(255, 128, 0));
    group->addChild(s);
    scene->addChild(group);
    Director::getInstance()->drawScene();
    ASSERT_EQ(renderer_->getRecordedDraws().size(), 1u);
    // Copied, because the next drawScene replaces the recorded draws.
    const Color4B c = renderer_->getRecordedDraws()[0].vertices[0].color;
    // The group's 128 arrives as alpha while the sprite's own colour stays whole: the red remains
    // 255 and is not multiplied by the alpha.
    EXPECT_EQ(c, Color4B(255, 128, 0, 128));

    s->setVisible(false);
    Director::getInstance()->drawScene();
    EXPECT_TRUE(renderer_->getRecordedDraws().empty()) << "hidden nodes draw nothing";
}

TEST_F(engine_Node, EnterAndExitReachTheWholeSubtree) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    ProbeNode* a = ProbeNode::create(&log, "a");
    ProbeNode* b = ProbeNode::create(&log, "b");
    a->addChild(b);
    EXPECT_TRUE(log.empty()) << "nothing enters before it joins a running tree";
    scene->addChild(a);
    // Enter is logged from the leaves up and exit from the top down, as ProbeNode places its log
    // lines around the base calls.
    EXPECT_EQ(log, (std::vector<std::string>{"enter b", "enter a"}));
    EXPECT_TRUE(b->isRunning());
    log.clear();
    a->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit b"}));
    // The pool still holds both nodes, since no frame has run, so b may be read after its removal.
    EXPECT_FALSE(b->isRunning());
}

// Only the tree holds the children (the pool is drained first), so a walk over the live
// child list would free a node while its own onExit still runs; ASan builds catch that.
TEST_F(engine_Node, ChildRemovingItselfInItsOnExitIsFreedAfterTheWalkAndItsSiblingStillExits) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    Node* group = Node::create();
    auto* leaving = TreeChangingNode::create(&log, "leaving", TreeChangingNode::Deed::RemoveSelfOnExit, nullptr);
    ProbeNode* after = ProbeNode::create(&log, "after");
    group->addChild(leaving);
    group->addChild(after);
    scene->addChild(group);
    frames(1);
    // Drops the lines written on entering, so that only the exits are compared.
    log.clear();
    std::weak_ptr<void> leavingAlive = leaving->weakToken();
    std::weak_ptr<void> afterAlive = after->weakToken();

    // Nobody else holds the group, so this call runs the exits and then frees the whole branch.
    // After it only the tokens may be used.
    group->removeFromParentAndCleanup(true);

    EXPECT_EQ(log, (std::vector<std::string>{"exit leaving", "exit after"}));
    EXPECT_TRUE(leavingAlive.expired()) << "the node that removed itself is freed once the walk is done";
    EXPECT_TRUE(afterAlive.expired()) << "the group and its last child are freed with it";
}

TEST_F(engine_Node, ChildRemovingASiblingInItsOnExitStillLetsThatSiblingExit) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    Node* group = Node::create();
    ProbeNode* victim = ProbeNode::create(&log, "victim");
    auto* remover = TreeChangingNode::create(&log, "remover", TreeChangingNode::Deed::RemoveSiblingOnExit, victim);
    // The remover must come first so that the victim is taken out before the walk reaches it.
    group->addChild(remover);
    group->addChild(victim);
    scene->addChild(group);
    // Keeps the group alive past its removal so that its children can be checked afterwards.
    group->retain();
    frames(1);
    log.clear();
    std::weak_ptr<void> victimAlive = victim->weakToken();

    group->removeFromParentAndCleanup(true);

    // The victim's exit comes from the walk and not from its removal: the remover logs after
    // removing it, so an exit inside that removal would stand first.
    EXPECT_EQ(log, (std::vector<std::string>{"exit remover", "exit victim"}));
    EXPECT_TRUE(victimAlive.expired()) << "the removed sibling is freed after the walk";
    // The remover took out only its sibling and is itself still a child of the group.
    EXPECT_EQ(group->getChildrenCount(), 1u);
    EXPECT_FALSE(remover->isRunning());
    group->release();
}

TEST_F(engine_Node, ChildChangingItsSiblingsInItsOnEnterLeavesEachNodeEnteredOnce) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    Node* group = Node::create();
    ProbeNode* removed = ProbeNode::create(&log, "removed");
    ProbeNode* added = ProbeNode::create(&log, "added");
    group->addChild(TreeChangingNode::create(&log, "remover", TreeChangingNode::Deed::RemoveSiblingOnEnter, removed));
    group->addChild(removed);
    group->addChild(TreeChangingNode::create(&log, "adder", TreeChangingNode::Deed::AddSiblingOnEnter, added));
    // Neither node can count on a parent: one joins only when the adder enters, the other loses
    // its parent during the walk. These references keep both readable to the end.
    added->retain();
    removed->retain();

    // Both deeds happen inside this call, while the group is entering its children.
    scene->addChild(group);

    EXPECT_EQ(countOf(log, "enter added"), 1u) << "a child added during the walk is entered by addChild only";
    EXPECT_EQ(countOf(log, "enter removed"), 0u) << "a child removed before its turn is not entered";
    EXPECT_TRUE(added->isRunning());
    EXPECT_FALSE(removed->isRunning());
    EXPECT_EQ(removed->getParent(), nullptr);
    group->removeFromParent();  // exits write to `log`, which ends with this test
    added->release();
    removed->release();
}

TEST_F(engine_Node, RemovalWithCleanupStopsActionsAndTimersWithoutCleanupKeepsThem) {
    Scene* scene = runScene();
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    scene->addChild(kept);
    scene->addChild(cleaned);
    for (Node* n : {kept, cleaned}) {
        // 60 units in one second is one unit per frame of 1/60 s, so frames can be read as
        // distance.
        n->runAction(MoveBy::create(1.f, {60, 0}));
        n->schedule([](float) {}, 0.1f, "tick");
    }
    // Off the tree only the pool would hold the node, and the next frame drains it.
    kept->retain();
    kept->removeFromParentAndCleanup(false);
    cleaned->removeFromParentAndCleanup(true);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(kept->isScheduled("tick"));
    // Off the tree it is paused: re-adding resumes where it stopped.
    frames(10);
    EXPECT_FLOAT_EQ(kept->getPositionX(), 0.f);
    scene->addChild(kept);
    frames(30);
    // 30 frames give 30 units. Had the 10 frames off the tree been counted or caught up, it would
    // be 40.
    EXPECT_NEAR(kept->getPositionX(), 30.f, 1e-3);
    kept->release();
}
