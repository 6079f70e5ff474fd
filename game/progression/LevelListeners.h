// The play layer's two listeners of the player's level: the level indicator at the top left
// (which stands higher on the menu than during play and hides under some screens) and the
// controller that offers the lucky stars of a rewarded level. The indicator belongs to the
// scene graph and reads as null once the graph has freed it; the controller is owned here,
// so it hears the profile exactly as long as the progression lives.
// Depends on the engine's Node, RefPtr and WeakRef; LevelIndicator, Progression and the profile in the source.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

class LevelIndicator;
class LevelUpAwardController;
class Progression;

// Owned by the progression, which makes both once at start-up.
class LevelListeners {
public:
    explicit LevelListeners(Progression& progression);
    ~LevelListeners();
    LevelListeners(const LevelListeners&) = delete;
    LevelListeners& operator=(const LevelListeners&) = delete;

    LevelIndicator* levelIndicator() const { return levelIndicator_.get(); }
    // A new indicator on the progression's root (z 4), listening to the player profile; an
    // earlier one is removed first.
    void createLevelIndicator();
    void setIndicatorOnTop(bool onTop);
    void showIndicator(bool show);

    // A new award controller in place of an earlier one, listening to the player profile.
    void createLevelUpAwardController();

private:
    Progression& progression_;
    engine::WeakRef<LevelIndicator> levelIndicator_;
    engine::RefPtr<LevelUpAwardController> awardController_;
};
