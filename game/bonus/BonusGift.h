// BonusGift: the gift box of a bonus stage whose goals are met. It drops in, shakes, opens by
// itself and gives three hammers when its button is pressed; then the stage is over.
// Depends on the engine's nodes and actions, BonusRound and, for round 1, a back-reference
// to the play layer (fireworks, shake, popup veil, props, the stage's end).
#pragma once

namespace engine {
class Node;
class Ref;
}
class BonusRound;
class MainLayer;

class BonusGift {
public:
    // `root` is the play layer: the box is its child and its timers run there.
    BonusGift(BonusRound& round, engine::Node& root, MainLayer& layer);

    void popNewYearGift();
    void popNewYearGiftDone();
    void showBonusGiftAnim();
    void openNewYearGift();
    void closeBonusGiftClicked(engine::Ref* sender);
    void addGift(engine::Node* node);

private:
    BonusRound& round_;
    engine::Node& root_;
    MainLayer& layer_;  // round-1 back-reference
};
