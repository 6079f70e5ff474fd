// Finding a button anywhere below a node, as the tests that press the game's buttons need:
// by its tag or by its name, depth first, the first match.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace testsupport {

inline engine::MenuItem* findMenuItem(engine::Node* root, int tag) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child); item && item->getTag() == tag) return item;
        if (engine::MenuItem* found = findMenuItem(child, tag)) return found;
    }
    return nullptr;
}

inline engine::MenuItem* findMenuItem(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child); item && item->getName() == name) return item;
        if (engine::MenuItem* found = findMenuItem(child, name)) return found;
    }
    return nullptr;
}

}  // namespace testsupport
