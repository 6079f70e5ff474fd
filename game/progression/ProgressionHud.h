// The progression's part of the play screen: the level indicator at the top left, which
// stands higher on the menu than during play and hides under some screens. The indicator
// belongs to the scene graph; the reference reads as null once the graph has freed it.
// Depends on the engine's Node and WeakRef; LevelIndicator and the profile in the source.
#pragma once

#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

class LevelIndicator;

// Owned by the play layer, which makes the indicator once at start-up.
class ProgressionHud {
public:
    LevelIndicator* levelIndicator() const { return levelIndicator_.get(); }
    // A new indicator on `parent` (z 4), listening to the player profile; an earlier one is
    // removed first.
    void createLevelIndicator(engine::Node* parent);
    void setIndicatorOnTop(bool onTop);
    void showIndicator(bool show);

private:
    engine::WeakRef<LevelIndicator> levelIndicator_;
};
