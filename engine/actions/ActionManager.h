// Runs the actions of all nodes once per frame (before the nodes' own updates). A node
// keeps its actions, in the order they were run, until they end or are stopped; a target
// with actions is retained so it lives as long as they run.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/PointerMap.h"

namespace engine {

class Action;
class Node;

// Owned by the Director; nodes reach it through runAction() and friends.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target; paused targets keep it waiting. An action added
    // while the manager is updating first steps on the next frame.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getTargetCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;  // retained while the element exists
        std::vector<Action*> actions;  // retained; null slots are compacted after update
        bool paused = false;
        bool removed = false;
    };
    Element* find(const Node* target) const;
    void removeAt(Element* element, size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    // Finished elements kept with their action lists' room, so that the labels and blocks
    // that start an action every frame or two make no element of their own.
    std::vector<std::unique_ptr<Element>> spare_;
    std::vector<Node*> released_;  // compact()'s scratch
    PointerMap<Element*> index_;
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine
