// The slot machine's screen, offered after a passed stage: one draw button, an item reel and
// two digit reels that spin and stop on the drawn award, the price of the next draw, the
// prize paid into the inventory, and the close button.
// Depends on: the engine's scene, actions and menus; Solts (offers, draw, openings), the
// play scene (balance, addProp, dimming overlay, news of a prize; OnlineHost), the string
// table and sounds.
#pragma once

#include "engine/Engine.h"
#include "game/online/Solts.h"

class OnlineHost;

// One opening of the machine; the player may draw as often as the balance allows.
class SlotLayer : public engine::Layer {
public:
    static constexpr int kTag = 205;
    // Item strip: 4 pictures 84 units apart plus the first again, so the wrap is seamless.
    static constexpr int kStep = 84;
    static constexpr int kSpeed = 14;  // units per frame
    static constexpr int kItemWrap = 322;
    static constexpr int kDigitWrap = 826;
    static constexpr int kItemStart = 252;
    static constexpr int kDigitStart = 756;
    static constexpr float kItemSpin = 1.5f;
    static constexpr float kDigitSpin = 2.5f;

    // Set while a machine is open.
    static bool isShowPop;

    // `host` is the play scene it opens on (and outlives it).
    static SlotLayer* create(OnlineHost& host, const Solts::SoltsData& data, int stage);
    using engine::Layer::init;
    bool init(OnlineHost& host, const Solts::SoltsData& data, int stage);
    void onEnter() override;
    void update(float dt) override;

    void onDrawBtn(engine::Ref* sender);
    void onslotCancel(engine::Ref* sender);

    // Reels moving or the tip showing: the buttons do nothing.
    bool isBusy() const;
    bool isFree() const { return isFree_; }
    // Draws started in this opening.
    int draws() const { return draws_; }
    // What the next paid draw costs.
    int currentPrice() const;
    // The reels: 0 item, 1 tens, 2 units.
    int reelOffset(int reel) const { return reels_[reel].offset; }
    bool reelMoving(int reel) const { return reels_[reel].moving; }
    int reelTarget(int reel) const { return reels_[reel].target; }
    // The award of the last draw as paid (NUMBER doubled when the offer doubles).
    const Solts::AwardItem& lastAward() const { return award_; }
    engine::MenuItem* drawButton() const { return drawButton_; }
    engine::MenuItem* closeButton() const { return closeButton_; }
    engine::LabelBMFont* priceLabel() const { return priceLabel_; }
    // Whether the dimming overlay behind it is the second one (another panel was up).
    void setSecondOverlay(bool second) { secondOverlay_ = second; }

    // Reel position of an award type (0 when the reel has no such picture), and the digit
    // targets of a number.
    static int itemPosition(int type);
    static int tensOf(int number) { return number > 9 ? number / 10 : 0; }
    static int unitsOf(int number) { return number > 9 ? number % 10 : number; }

private:
    struct Reel {
        engine::Sprite* strip = nullptr;
        int offset = 0;
        int wrap = 0;
        int target = 0;
        bool moving = false;
        bool stopping = false;  // its spin time is over: it halts on the target
        float spinLeft = 0;
        void show();
    };
    void startReels();
    void finishDraw();
    void refreshPrice();
    engine::Sprite* slotPicture(const char* name);

    OnlineHost* host_ = nullptr;
    engine::Node* root_ = nullptr;
    Reel reels_[3];
    bool isFree_ = false;
    bool isDouble_ = false;
    int price_ = 0;
    int drawCount_ = 0;  // paid draws of this opening (stops counting at the last price)
    int stage_ = 0;
    int draws_ = 0;
    bool drawing_ = false;
    bool tipShowing_ = false;
    bool secondOverlay_ = false;
    int paid_ = 0;  // the price of the running draw
    bool paidFree_ = false;
    Solts::AwardItem award_;
    engine::Sprite* getSprite_ = nullptr;
    engine::Sprite* freeSprite_ = nullptr;
    engine::Sprite* tip_ = nullptr;
    engine::LabelBMFont* priceLabel_ = nullptr;
    engine::MenuItem* drawButton_ = nullptr;
    engine::MenuItem* closeButton_ = nullptr;
};
