// An input event as handed to listeners: its kind, the node whose listener is being
// called, and a way to stop it reaching further listeners.
#pragma once

namespace engine {

class Node;

class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration };

    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    // The node the current listener is attached to (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }
    // No further listener gets this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

}  // namespace engine
