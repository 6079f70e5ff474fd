/*
 * Steps the actions attached to nodes and keeps both alive meanwhile. Each target has one Element,
 * owned by elements_ and looked up through index_. Removal never shrinks an action list directly:
 * removeAt() nulls the slot, and compact() later drops the null slots, retires empty elements and
 * releases their targets. During update() compaction waits until the loops are over, so indices
 * and Element pointers stay valid when a callback adds or removes actions.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    Element* const* element = index_.find(target);
    return element ? *element : nullptr;
}

// An element whose slots are all null but not yet compacted is still indexed, so a new action
// joins it and keeps it from being retired. The paused argument counts only when the element is
// set up here; an existing element keeps its own state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        if (spare_.empty()) {
            elements_.push_back(std::make_unique<Element>());
        } else {
            elements_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        }
        element = elements_.back().get();
        element->target = target;
        element->paused = paused;
        element->removed = false;
        target->retain();
        index_[target] = element;
    }
    action->retain();
    // update() re-reads the list sizes as it goes and would reach this action in the same pass;
    // the flag holds it back until update() clears it after its loops.
    action->setSkipsThisFrame(updating_);
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* element, size_t index) {
    Action* action = element->actions[index];
    if (!action) return;
    // Nulled before the release, so code run by the action's destructor no longer finds it here.
    // The slot itself stays, which keeps later indices steady.
    element->actions[index] = nullptr;
    needsCompact_ = true;
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : elements_) {
        for (size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i] == action) {
                // stop() comes first because the release in removeAt() may be the last one.
                action->stop();
                removeAt(e.get(), i);
                if (!updating_) compact();
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (Action* a = element->actions[i]) {
            a->stop();
            removeAt(element, i);
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Only the first match in list order goes: with tags 3, 7, 7, removing 7 leaves 3 and the
    // second 7.
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* a = element->actions[i];
        if (a && a->getTag() == tag) {
            a->stop();
            removeAt(element, i);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element* e = elements_[i].get();
        for (size_t j = 0; j < e->actions.size(); ++j) {
            if (Action* a = e->actions[j]) {
                a->stop();
                removeAt(e, j);
            }
        }
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (Action* a : element->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element) return 0;
    return size_t(std::count_if(element->actions.begin(), element->actions.end(), [](Action* a) { return a; }));
}

// Targets whose actions all went during update() still count until compact() runs.
size_t ActionManager::getTargetCount() const { return index_.size(); }

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element* e = elements_[i].get();
        if (e->paused) continue;
        for (size_t j = 0; j < e->actions.size(); ++j) {
            Action* action = e->actions[j];
            if (!action || action->skipsThisFrame()) continue;
            // The action may be stopped from inside its own step (a callback stopping all
            // actions of the node); keep it alive until we are done with it.
            action->retain();
            action->step(dt);
            // A slot that no longer holds the action means a callback already removed it, so it
            // must not be stopped and released again.
            if (e->actions[j] == action && action->isDone()) {
                action->stop();
                removeAt(e, j);
            }
            action->release();
            if (e->paused) break;
        }
    }
    // Cleared before compact(), so removals made by a target's destructor compact at once.
    updating_ = false;
    for (auto& e : elements_)
        for (Action* a : e->actions)
            if (a) a->setSkipsThisFrame(false);
    if (needsCompact_) compact();
}

void ActionManager::compact() {
    needsCompact_ = false;
    // Releasing a target may destroy it, and its destructor may come back here; collect
    // the finished elements first, then release their targets.
    // A release below may come back here; it then works on a scratch list of its own.
    std::vector<Node*> released;
    released.swap(released_);
    released.clear();
    for (auto& e : elements_) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty() && !e->removed) {
            e->removed = true;
            // Unindexed before the target is released, so its destructor finds no element here.
            index_.erase(e->target);
            released.push_back(e->target);
        }
    }
    constexpr size_t kSpareElements = 64;
    // Live elements slide down in order: with A live, B retired and C live, B goes to spare_, C
    // moves to slot 1 and the list shrinks to 2. Once spare_ is full, further retired elements are
    // freed.
    size_t kept = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (!elements_[i]->removed) {
            if (kept != i) elements_[kept] = std::move(elements_[i]);
            ++kept;
        } else if (spare_.size() < kSpareElements) {
            elements_[i]->target = nullptr;
            spare_.push_back(std::move(elements_[i]));
        }
    }
    elements_.resize(kept);
    for (Node* n : released) n->release();
    released.clear();
    // A nested call may have left its own buffer in released_; the larger one is kept.
    if (released_.capacity() < released.capacity()) released_.swap(released);
}

}  // namespace engine
