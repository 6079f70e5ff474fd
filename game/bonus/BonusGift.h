// BonusGift: the gift box of a bonus stage whose goals are met. It drops in, shakes, opens by
// itself and gives three hammers when its button is pressed; then the stage is over.
// Depends on the engine's nodes and actions, BonusRound, the board's view (fireworks, shake,
// the stage's end), the dimming popup and the props (the hammers it gives).
#pragma once

namespace engine {
class Node;
class Ref;
}
class BoardView;
class BonusRound;
class Popup;
class PropController;

class BonusGift {
public:
    // `root` is the play layer: the box is its child and its timers run there.
    BonusGift(BonusRound& round, engine::Node& root, BoardView& board, Popup& popup, PropController& props);

    void popNewYearGift();
    void popNewYearGiftDone();
    void showBonusGiftAnim();
    void openNewYearGift();
    void closeBonusGiftClicked(engine::Ref* sender);
    void addGift(engine::Node* node);

private:
    BonusRound& round_;
    engine::Node& root_;
    BoardView& board_;
    Popup& popup_;
    PropController& props_;
};
