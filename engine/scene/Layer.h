// A full-screen node for grouping a screen's content (game layers derive from it).
#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Content size = design size; the position places its origin; scales about its centre.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace engine
