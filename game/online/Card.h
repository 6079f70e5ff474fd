// One card of the lucky draw: its face with the prize, its back, the turn between them and
// the pick. Depends on the engine's sprites and actions and on the play scene's props,
// reached through the dialog that holds the card.
#pragma once

#include "engine/Engine.h"

class LuckyDraw;

// A card that shows its prize face up, hides it face down and grants it when picked.
class Card : public engine::Sprite {
public:
    static constexpr int kFace = 0;
    static constexpr int kBack = 1;
    // The price of every pick after the day's free one.
    static constexpr int kPickPrice = 28;

    // `owner` is the dialog that holds the card (and outlives it).
    static Card* create(LuckyDraw* owner);

    // Sets the prize and draws it on the face.
    void setValue(int prizeValue, int prizeType);
    void showValue();
    // Turns the card to `side` (kFace or kBack); nothing when it already shows that side.
    void showCard(int side);
    // A touch at `point` (in the card's parent's space): false when it misses the card.
    // A hit picks the card when picking is allowed and the player can pay for it.
    bool handleTouch(const engine::Vec2& point);

    int value = 0;
    int type = 0;
    int surface = kFace;
    bool isTurning() const;
    // The picture (and its prize icon) of one prize, as the card and the reward show it.
    static engine::Sprite* prizeIcon(int prizeType);

    // Whether a card may be picked now (off while the cards shuffle and turn).
    static bool isCanClick;

private:
    bool initWithOwner(LuckyDraw* owner);
    void finishTurn();
    LuckyDraw* owner_ = nullptr;
    engine::Sprite* back_ = nullptr;
    engine::Node* prize_ = nullptr;  // label and icon, rebuilt by showValue
    bool justPicked_ = false;
};
