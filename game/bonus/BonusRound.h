// The state of the bonus stage: whether one runs, its two goals, the score put aside while it
// runs, its gift box and the goal counters on screen. Depends on engine/base/WeakRef.h; the
// bonus stage (BonusStage.h) owns it, and the play layer hands it out as bonus().
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/base/WeakRef.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"

// Everything the bonus stage keeps between frames. The nodes are held weakly: the tree owns
// them and may remove them at any time.
class BonusRound {
public:
    // Goals by block colour: (collected, needed).
    using Goals = std::map<int, std::pair<int, int>>;

    // 0: a normal stage; 1: the bonus stage runs.
    int kind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }
    Goals& goals() { return goals_; }
    const Goals& goals() const { return goals_; }
    // The score of the run, put aside while the bonus stage counts its own.
    int scoreBeforeBonus() const { return scoreBeforeBonus_; }
    void setScoreBeforeBonus(int score) { scoreBeforeBonus_ = score; }

    // The gift box while on screen, its popup and its opening animation.
    engine::Sprite* giftBox() const { return giftBox_.get(); }
    void setGiftBox(engine::Sprite* box) { giftBox_ = box; }
    bool isGiftPopupOpen() const { return giftPopupOpen_; }
    void setGiftPopupOpen(bool on) { giftPopupOpen_ = on; }
    bool isGiftOpening() const { return giftOpening_; }
    // The box stands open with its gift and its continue button.
    bool isGiftOpened() const { return giftBox_ && giftOpened_; }
    void setGiftOpened(bool on) { giftOpened_ = on; }
    void setGiftOpening(bool on) { giftOpening_ = on; }

    // The collected counts of the two goals.
    static constexpr int kGoalCount = 2;
    engine::LabelBMFont* goalLabel(int i) const { return goalLabels_[i].get(); }
    void setGoalLabel(int i, engine::LabelBMFont* label) { goalLabels_[i] = label; }
    // The rest of the goal display (the three panels with their icons and needed counts).
    void addGoalNode(engine::Node* node) { goalNodes_.emplace_back(node); }
    // Takes the goal display off the screen.
    void removeGoalLabels() {
        for (auto& label : goalLabels_) {
            if (label) label->removeFromParentAndCleanup(true);
            label.reset();
        }
        for (auto& node : goalNodes_) {
            if (node) node->removeFromParentAndCleanup(true);
        }
        goalNodes_.clear();
    }

    // What the opened gift box gives: a prop type and how many.
    int giftType() const { return giftType_; }
    int giftAmount() const { return giftAmount_; }
    void setGift(int type, int amount) {
        giftType_ = type;
        giftAmount_ = amount;
    }

private:
    int kind_ = 0;
    Goals goals_;
    int scoreBeforeBonus_ = 0;
    engine::WeakRef<engine::Sprite> giftBox_;
    bool giftPopupOpen_ = false;
    bool giftOpening_ = false;
    bool giftOpened_ = false;
    engine::WeakRef<engine::LabelBMFont> goalLabels_[kGoalCount];
    std::vector<engine::WeakRef<engine::Node>> goalNodes_;
    int giftType_ = 0;
    int giftAmount_ = 0;
};
