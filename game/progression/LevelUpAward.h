// The lucky stars of a rewarded level: the level-up dialog that offers them and pays them
// on its button (the only place they are paid while the dialog opens by itself), or the
// payment at once when it does not. Depends on the engine's Ref and on Progression for the
// scene's node, the dialog flag and the rewards.
#pragma once

#include "engine/Engine.h"

class Progression;

// Owned by the progression.
class LevelUpAward {
public:
    static constexpr int kTag = 20150518;  // the dialog, a child of the progression's root (z 1001)

    explicit LevelUpAward(Progression& progression) : progression_(progression) {}

    // A level that pays `reward` lucky stars was reached.
    void rewardedLevelReached(int reward);
    void ShowLevelUpAwardDial();
    void ShowLevelUpAwardDialOnClick(engine::Ref* sender);

private:
    Progression& progression_;
};
