// The heads-up display of the play layer: the score board (stage, target, score, high
// score, the activity clock), the backgrounds, the menu title with its five lights, the
// windmill meter and the skin's logo. Depends on the engine's scene nodes; the play layer
// owns one, builds it in init() and hands it out through MainLayer::hud().
#pragma once

#include "engine/base/WeakRef.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

// The nodes of the display and the little state that belongs to them, so the flow, the
// board and the dialogs reach a label by asking for it, not through the layer's fields.
// The nodes are children of the layer and live as long as it does.
class Hud {
public:
    static constexpr int kLightCount = 5;
    // Tags of the stage-clear badges (children of the layer) and of the background's glow.
    static constexpr int kStageClearTag = 0;
    static constexpr int kBackgroundGlowTag = 150;
    // Where the score board's labels stand and the widths they keep to, whatever their number
    // or language: the stage from just right of the options gear to short of the target, the
    // target up to a gap before the lucky-star counter's star, the score between the level
    // badge and the prop buttons.
    static constexpr float kStageLabelLeft = 86.f;
    static constexpr float kStageLabelWidth = 112.f;
    static constexpr float kTargetLabelCentre = 326.f;
    static constexpr float kTargetLabelWidth = 232.f;
    static constexpr float kScoreLabelWidth = 196.f;

    // Builds the score board, the backgrounds and the title into `layer`.
    void build(engine::Layer& layer, int hiScore);
    // Builds the windmill meter's button, wheel and bar into the prop menu (WindMill.cpp).
    void buildWindMill(engine::Menu& propMenu, const engine::MenuCallback& onClick);
    // Shows `shown` in the score label when it differs from the number shown last.
    void showScore(int shown);
    // The score board slides in for play (the timed mode's target sits a little lower) and
    // out for the menu.
    void showScoreBoard(bool timedMode);
    void hideScoreBoard();
    // The menu's title with its five lights: put back at once, faded in, faded out, taken away.
    void addTitle();
    void showTitle();
    void hideTitle();
    void removeTitle();
    // The skin's logo on the title when the lottery's skin is on.
    void setSkin();

    engine::Sprite* hiScoreHolder() const { return hiScoreHolder_; }
    engine::LabelBMFont* hiScoreLabel() const { return hiScoreLabel_; }
    engine::LabelBMFont* stageLabel() const { return stageLabel_; }
    engine::LabelBMFont* targetLabel() const { return targetLabel_; }
    engine::LabelBMFont* actModeLabel() const { return actModeLabel_; }
    engine::LabelBMFont* scoreLabel() const { return scoreLabel_; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* backgroundGlow() const { return backgroundGlow_; }
    engine::Sprite* playBackground() const { return playBackground_; }
    engine::Sprite* title() const { return title_; }
    engine::Sprite* titleAnchor() const { return titleAnchor_; }
    engine::Sprite* light(int i) const { return lights_[i]; }
    engine::MenuItemSprite* windMillButton() const { return windMillButton_; }
    engine::Sprite* windMillWheel() const { return windMillWheel_; }
    engine::ProgressTimer* windMillBar() const { return windMillBar_; }
    // The skin's logo on the title; replaced when the skin is set again.
    engine::Sprite* skinLogo() const { return skinLogo_.get(); }
    void setSkinLogo(engine::Sprite* logo) { skinLogo_ = logo; }

    // Quarters of the windmill meter filled (4 = full).
    int millCount() const { return millCount_; }
    void setMillCount(int quarters) { millCount_ = quarters; }

private:
    engine::Sprite* hiScoreHolder_ = nullptr;
    engine::LabelBMFont* hiScoreLabel_ = nullptr;
    engine::LabelBMFont* stageLabel_ = nullptr;
    engine::LabelBMFont* targetLabel_ = nullptr;
    engine::LabelBMFont* actModeLabel_ = nullptr;
    engine::LabelBMFont* scoreLabel_ = nullptr;
    int lastShownScore_ = -1;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* backgroundGlow_ = nullptr;
    engine::Sprite* playBackground_ = nullptr;
    engine::Sprite* title_ = nullptr;
    engine::Sprite* titleAnchor_ = nullptr;
    engine::Sprite* lights_[kLightCount] = {};
    engine::MenuItemSprite* windMillButton_ = nullptr;
    engine::Sprite* windMillWheel_ = nullptr;
    engine::ProgressTimer* windMillBar_ = nullptr;
    engine::WeakRef<engine::Sprite> skinLogo_;
    int millCount_ = 4;
};
