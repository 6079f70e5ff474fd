// WeakRef, the non-owning pointer for nodes the scene graph owns: it follows the node's
// lifetime (null once the tree frees it, whoever freed it), never keeps a node alive, and
// compares like the raw pointer it replaces.
#include "EngineTestSupport.h"

#include "engine/base/WeakRef.h"

using namespace engine;
using enginetest::EngineTest;

class engine_WeakRef : public EngineTest {};

TEST_F(engine_WeakRef, ReadsAsNullOnceTheTreeFreesTheNode) {
    // Each way the tree lets go of a node it alone holds.
    struct Case {
        const char* name;
        void (*letGo)(Scene* scene, Node* group, Node* node);
    };
    const Case cases[] = {
        {"removeFromParent", [](Scene*, Node*, Node* node) { node->removeFromParent(); }},
        {"parent's removeAllChildren", [](Scene*, Node* group, Node*) { group->removeAllChildren(); }},
        {"parent removed from the scene", [](Scene* scene, Node* group, Node*) { scene->removeChild(group); }},
        {"scene replaced", [](Scene*, Node*, Node*) {
             Director::getInstance()->replaceScene(Scene::create());
             Director::getInstance()->stepFrame(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = runScene();
        Node* group = Node::create();
        Sprite* sprite = Sprite::create();
        group->addChild(sprite);
        scene->addChild(group);
        frames(1);  // drains the pool: the tree alone holds the nodes now

        WeakRef<Sprite> weak = sprite;
        WeakRef<Node> asBase = sprite;
        WeakRef<Node> copy = asBase;
        ASSERT_EQ(weak.get(), sprite);
        EXPECT_TRUE(weak);
        EXPECT_EQ(sprite->getReferenceCount(), 1u) << "a WeakRef holds no reference";

        c.letGo(scene, group, sprite);

        EXPECT_EQ(weak.get(), nullptr);
        EXPECT_FALSE(weak);
        EXPECT_EQ(weak.operator->(), nullptr);
        EXPECT_TRUE(weak == nullptr);
        EXPECT_EQ(asBase.get(), nullptr);
        EXPECT_EQ(copy.get(), nullptr) << "copies expire with the node too";
        Director::getInstance()->reset();
    }
}

TEST_F(engine_WeakRef, StaysValidWhileAnyoneElseHoldsTheNode) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    WeakRef<Node> weak = node;
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(weak.get(), node) << "off the tree but still held";
    node->release();  // the last reference, nothing left in the pool for it
    frames(1);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(engine_WeakRef, ResetAndAssignmentRepointIt) {
    Node* a = Node::create();
    Node* b = Node::create();
    WeakRef<Node> weak;
    EXPECT_FALSE(weak) << "empty by default";
    EXPECT_EQ(weak.get(), nullptr);

    weak = a;
    EXPECT_EQ(weak.get(), a);
    weak.reset(b);
    EXPECT_EQ(weak.get(), b);
    weak.reset();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(weak);
    weak = b;
    weak = nullptr;
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(b->getReferenceCount(), 1u) << "resetting never releases the node";
}

TEST_F(engine_WeakRef, ComparesLikeTheRawPointerUntilTheNodeIsGone) {
    Node* parent = Node::create();
    parent->retain();
    Node* a = Node::create();
    Node* b = Node::create();
    parent->addChild(a);
    frames(1);
    WeakRef<Node> weak = a;
    EXPECT_TRUE(weak == a);
    EXPECT_FALSE(weak == b);
    EXPECT_FALSE(weak == nullptr);
    EXPECT_EQ(&*weak, a);

    const Node* stale = a;
    parent->removeChild(a);
    EXPECT_FALSE(weak == stale) << "a freed node's old address no longer matches";
    EXPECT_TRUE(weak == nullptr);
    parent->release();
}
