// Base of the input listeners: what they listen to, whether they are enabled, and the
// node (scene-graph priority) or number (fixed priority) that orders them.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// A registered receiver of one kind of input event.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Acceleration };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node of a scene-graph-priority listener, else null.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

    // Dispatcher bookkeeping.
    void setRegistration(Node* node, int fixedPriority, bool registered) {
        node_ = node;
        fixedPriority_ = fixedPriority;
        registered_ = registered;
    }
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
};

}  // namespace engine
