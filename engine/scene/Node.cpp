/*
 * Keeps the scene tree: parent and child links, geometry, appearance and running state. Adding
 * retains a child and, under a running parent, enters it at once; removal exits it, optionally
 * cleans it up and releases it. Changes to geometry or order only set dirty flags, and the
 * transform or sorting is worked out at the next use. Actions, timers and listeners live in
 * managers reached through Director, and onEnter and onExit resume and pause them for the node.
 * visit draws the tree, handing world transform, opacity and colour down.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Shared by the whole tree so that arrival numbers can be compared between siblings; it breaks
// ties between equal z orders.
unsigned g_orderOfArrival = 0;

// Multiplies two bytes as fractions of 255, rounding to nearest: 128 * 127 = 16256, plus 127 and
// divided by 255, gives 64 where plain division gives 63. Multiplying by 255 returns the other
// value unchanged, so 255 works as neutral in visit.
uint8_t mulByte(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u); }

Color3B mulColor(const Color3B& a, const Color3B& b) {
    return {mulByte(a.r, b.r), mulByte(a.g, b.g), mulByte(a.b, b.b)};
}

// The children as they were when a walk began, each retained until the walk ends, so a
// child that removes itself or a sibling while it is being called is not freed under the
// walk, and children added meanwhile (already entered by addChild) are not called twice.
// Most nodes have no child or a few (a block and its outline), and every removal walks
// them twice, so a few are held in place instead of in a list of their own.
class RetainedChildren {
public:
    explicit RetainedChildren(const std::vector<Node*>& children) : count_(children.size()) {
        if (count_ > kHeld)
            many_ = children;
        else
            std::copy(children.begin(), children.end(), few_.begin());
        for (Node* n : *this) n->retain();
    }
    ~RetainedChildren() {
        for (Node* n : *this) n->release();
    }
    // A copy would release the same children a second time.
    RetainedChildren(const RetainedChildren&) = delete;
    RetainedChildren& operator=(const RetainedChildren&) = delete;
    // The count picks the storage here just as in the constructor: up to 8 children sit in few_,
    // more in many_.
    Node* const* begin() const { return count_ > kHeld ? many_.data() : few_.data(); }
    Node* const* end() const { return begin() + count_; }

private:
    static constexpr size_t kHeld = 8;
    size_t count_;
    std::array<Node*, kHeld> few_{};
    std::vector<Node*> many_;
};
}  // namespace

Node::Node() : orderOfArrival_(++g_orderOfArrival) {}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    Director* director = Director::getInstance();
    // The action manager retains targets, so a node with actions never gets here; timers
    // and listeners, however, only point at the node.
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    // Children may outlive this node if someone else retains them, so their parent link is cleared
    // before the release. No onExit or cleanup is called here; that belongs to removal.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// --- tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

// The shorter overloads fill in the child's own z order and tag and end in the overload with a
// tag, where the checks are made. The null tests here only keep the defaults from reading a null
// child.
void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    // A node has at most one parent; to move it, remove it from the old one first.
    if (child->parent_) {
        log("Node::addChild: child already has a parent; ignored");
        return;
    }
    // The child has no parent at this point, so it can only be this node itself or the root above
    // it. Linking it would close a loop, and the walks up through parent_ would never end.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log("Node::addChild: a node cannot become its own descendant; ignored");
            return;
        }
    }
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    addChild(child, localZOrder, child->tag_);
    // The add may have been refused, for example because the child belongs to another node; its
    // name then stays as it was.
    if (child->parent_ == this) child->name_ = name;
}

// Links a child that addChild has already checked. Parent, z order and list entry are set before
// onEnter, so code run there already sees the child in its place.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_orderOfArrival;
    child->parent_ = this;
    child->transformDirty_ = true;
    children_.push_back(child);
    childrenDirty_ = true;
    // Under a parent that is not running, these calls wait until the parent itself enters.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Exit and clean-up run while parent_ is still set, so the child can still reach its parent
    // from them. The release comes last, as it may free the child.
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // The index may have moved if onExit/cleanup changed the children.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) return;
        index = size_t(it - children_.begin());
    }
    children_.erase(children_.begin() + long(index));
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Take the list first: exits and clean-ups may touch this node's children.
    std::vector<Node*> old;
    // While the children exit, children_ is already empty, so a child that removes itself finds no
    // entry and is not released twice. Children added meanwhile go into the new list and stay.
    old.swap(children_);
    for (Node* child : old) {
        if (running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    // Released in a second pass, so a child's exit code can still use siblings that were handled
    // before it.
    for (Node* child : old) child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Insertion sort: stable, allocation-free, and linear for the usual case of a few
    // children added at the end of an already ordered list.
    auto before = [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    };
    // Each node moves left past those that should come after it. With z orders 0, 0, -1 the last
    // moves to the front and the first two keep their order. Nodes already in place cost one
    // comparison each.
    for (size_t i = 1; i < children_.size(); ++i) {
        Node* n = children_[i];
        size_t j = i;
        while (j > 0 && before(n, children_[j - 1])) {
            children_[j] = children_[j - 1];
            --j;
        }
        children_[j] = n;
    }
    childrenDirty_ = false;
}

// The returned reference is to the live list, so adding or removing children while iterating over
// it can invalidate the iteration.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A new arrival number puts the child last among siblings of equal z. With A and B both at 0,
    // reordering A to 0 gives B, A.
    child->orderOfArrival_ = ++g_orderOfArrival;
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // The parent has to learn of the change to sort again; without one, the value is just stored
    // until the node is added.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// --- geometry ---

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The anchor offset depends on the size, so the transform has to be rebuilt although the
    // position is unchanged.
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    // The cache covers only the step to the parent, so moving an ancestor does not make it stale.
    if (!transformDirty_) return transform_;
    // parent <- translate(position [+ anchor]) * rotate * scale * translate(-anchor)
    Vec2 ap = getAnchorPointInPoints();
    // When the anchor is ignored, position_ places the node's origin instead of its anchor. Adding
    // the offset here cancels the one taken off below, at scale 1 and without rotation; scaling
    // and turning still happen about the anchor.
    Vec2 origin = ignoreAnchor_ ? position_ + ap : position_;
    float c = 1.f, s = 0.f;
    if (rotation_ != 0.f) {
        // Clockwise on screen with y up is a negative mathematical angle.
        float rad = -rotation_ * std::numbers::pi_v<float> / 180.f;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // Chooses the translation so that the anchor lands on origin. With position (200, 100), scale
    // 2, no rotation and an anchor offset of (50, 25), tx is 200 - 100 = 100 and ty is 100 - 50 =
    // 50, and the local point (50, 25) maps to (200, 100).
    t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
    t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, because its transform applies after those of the
    // nodes below it. The product is not cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().inverted().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The AR variants measure from the anchor point instead of the node's origin.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // The box is in the parent's space and ignores children. All four corners are needed because
    // rotation can make any of them the outermost: a 100x50 node turned by 90 degrees gives a
    // 50x100 box.
    AffineTransform t = getNodeToParentTransform();
    Vec2 p[4] = {t.apply({0.f, 0.f}), t.apply({contentSize_.width, 0.f}), t.apply({0.f, contentSize_.height}),
                 t.apply({contentSize_.width, contentSize_.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- appearance ---

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

uint8_t Node::getDisplayedOpacity() const {
    // Goes up only as far as the parents cascade; the first that does not ends the chain. This
    // gives the value without a visit, by the same multiplication as there.
    if (parent_ && parent_->cascadeOpacity_) return mulByte(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) return mulColor(color_, parent_->getDisplayedColor());
    return color_;
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // Added paused unless the node is running and not paused; the resume in onEnter starts it.
    // Timers below follow the same rule, so both can be set up before the node enters the scene.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling ---

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !running_ || paused_);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, kRepeatForever, 0.f,
                                                      !running_ || paused_, key);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay,
                                                      !running_ || paused_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A one-shot with no delay still waits for the next frame, like any timer.
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, 0.f, 0, delay, !running_ || paused_,
                                                      key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::pause() {
    // Remembered so that actions and timers added later also start paused. Children are not
    // affected.
    paused_ = true;
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    d->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    paused_ = false;
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// Ends the actions and timers of the whole subtree. Event listeners stay registered until the
// destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // A child removed by an earlier child's clean-up is no longer this subtree's to clean.
    RetainedChildren children(children_);
    for (Node* child : children)
        if (child->parent_ == this) child->cleanup();
}

// --- lifecycle ---

void Node::onEnter() {
    // Set before the children enter, so a child added from a sibling's onEnter is entered at once
    // by insertChild and then skipped below by its running_ flag.
    running_ = true;
    sortChildrenIfNeeded();
    // Skipped: children an earlier sibling removed, or removed and added again (addChild
    // has entered those already).
    RetainedChildren children(children_);
    for (Node* child : children)
        if (child->parent_ == this && !child->running_) child->onEnter();
    // Comes after the children have entered. It also clears paused_, so a pause made before
    // entering does not last.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    RetainedChildren children(children_);
    for (Node* child : children)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // Pausing comes first, so timers and actions are stopped before the children exit. They are
    // kept, not removed, which lets a node taken out without clean-up continue when it enters
    // again.
    pause();
    running_ = false;
    // A child removed during the walk still leaves the running tree with this node, so it
    // exits too unless its removal has already made it exit.
    RetainedChildren children(children_);
    for (Node* child : children)
        if (child->running_) child->onExit();
}

// --- drawing ---

void Node::draw(Renderer&, const AffineTransform&, uint8_t) {}

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // An invisible node hides its whole subtree, since the children are reached only from here.
    if (!visible_) return;
    AffineTransform world = parentWorld * getNodeToParentTransform();
    uint8_t opacity = mulByte(opacity_, parentOpacity);
    // draw gets no colour argument, so the colour is stored in the node before the call.
    displayedColor_ = mulColor(color_, parentColor);
    // Without cascading, children start again from the neutral 255 and white, so a node at opacity
    // 0 can still have visible children.
    uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    Color3B childColor = cascadeColor_ ? displayedColor_ : Color3B::white();

    sortChildrenIfNeeded();
    // Walk by index: a draw may not change the tree, but be tolerant if it does.
    size_t i = 0;
    // Children with negative z are drawn before the node and so lie beneath it; i carries on into
    // the second loop, which draws the rest on top.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, world, childOpacity, childColor);
    draw(renderer, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, childOpacity, childColor);
}

// Starts a walk with neutral values. The node's parents are not consulted, so it is meant for the
// root of what is drawn.
void Node::visit(Renderer& renderer) { visit(renderer, AffineTransform::identity(), 255, Color3B::white()); }

}  // namespace engine
