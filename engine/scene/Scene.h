// The root of a node tree that the Director runs.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen root node (content size = design size, positioned by its origin).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
