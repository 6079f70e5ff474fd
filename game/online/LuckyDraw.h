// The lucky draw offered between stages: nine cards show their prizes, turn face down,
// shuffle on screen and the player picks one, free once a day and for lucky stars after
// that. Depends on Card, the play scene (props, modal flag; OnlineHost) and the settings store.
#pragma once

#include <vector>

#include "engine/Engine.h"

class Card;
class OnlineHost;

// The card-draw dialog, added to the play layer at z-order and tag 204.
class LuckyDraw : public engine::Layer {
public:
    static constexpr int kTag = 204;
    static constexpr int kZOrder = 204;
    static constexpr int kPopupTag = 204;  // the reward popup, a child of the dialog
    static constexpr int kCloseZOrder = 110;  // the close button, above the reward popup
    static constexpr int kCards = 9;
    // The prize of card i: how many of which PROPTYPE.
    static const int star_value[kCards];
    static const int itemType[kCards];
    // Weights that a weighted draw would use; the prize is always the picked card's own.
    static const float draw_prob[kCards];

    // `host` is the play scene it opens on (and outlives it).
    static LuckyDraw* create(OnlineHost& host);
    bool initWithHost(OnlineHost& host);
    void update(float dt) override;

    // Faces down, then the shuffle one second later.
    void onPressedDraw();
    void beginDraw();
    // The shuffle has ended: a card may be picked.
    void drawEnd();
    // Every card face up again (after a pick's reward).
    void overDraw();
    void popReward(int type, int value);
    void onClickClose(engine::Ref* sender);

    bool isRewardShown() const { return getChildByTag(kPopupTag) != nullptr; }
    OnlineHost& host() const { return *host_; }
    // A dialog of the play layer drawn above this one takes the player's touches instead.
    bool isCovered() const;
    const std::vector<Card*>& cards() const { return cards_; }
    // Where card slots lie on screen: slot i is home position i in the background.
    engine::Vec2 homeOnScreen(int slot) const;
    engine::Sprite* tip() const { return tip_; }
    engine::MenuItem* closeButton() const { return closeButton_; }
    engine::MenuItem* continueButton() const;
    bool hasStarted() const { return started_; }
    // The tip says what the next pick costs: free today, or the price.
    void refreshTip();

    // Whether the next pick is the day's free one.
    static bool isFree;

private:
    bool onTouchBegan(engine::Touch* touch);
    // The prize popup's face and button, in the popup's space: a tap elsewhere closes.
    engine::Rect prizeArea() const;
    // "Pick again" is pressable only with the stars for a pick.
    void refreshPickAgain();

    OnlineHost* host_ = nullptr;

    engine::Sprite* bg_ = nullptr;
    engine::Sprite* tip_ = nullptr;
    engine::MenuItem* closeButton_ = nullptr;
    std::vector<Card*> cards_;          // children of the background
    std::vector<engine::Vec2> homes_;   // where the cards rest, shuffled before each draw
    engine::Vec2 centre_;               // the middle card's place, where the shuffle gathers
    float startTimer_ = 1.6f;
    bool started_ = false;
};
