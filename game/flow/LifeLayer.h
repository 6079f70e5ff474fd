// The revive dialog: after a failed stage it offers to replay the stage for lucky stars or
// for a rewarded video (type 1); in the activity mode it offers a continue with extra
// seconds (type 2). Depends on the play scene's root that shows it, the result state and the
// host bridge.
#pragma once

#include "engine/Engine.h"

class MainLayer;

// The lucky-star price the open dialog shows and charges.
extern int result_need;

// One modal revive or continue panel, added to the play layer with tag 201.
class LifeLayer : public engine::Layer {
public:
    static constexpr int kTag = 201;
    static bool isLifeShow;  // a dialog is on screen
    // No dialog and no price, as a new process starts (tests' fresh-process set-up).
    static void resetShown();

    // Shows the dialog over `owner` (nothing when one is up already).
    static void show(MainLayer& owner, int need, int type);
    static LifeLayer* create(MainLayer& owner, int need, int type);
    bool init(int need, int type);
    using engine::Layer::init;
    void onEnter() override;
    void onExit() override;

    void onLifeConsume(engine::Ref* sender);
    void onLifeVideo(engine::Ref* sender);
    void onLifeCancel(engine::Ref* sender);
    void onVideoCompleted(float dt);
    // The back key on the offer: taken and ignored (true), as declining would end the run.
    bool onBackKey();
    // The host's answer to "GetVideo": "1" when a video is ready.
    void onVideoAnswer(const char* answer);

    int type = 1;
    engine::Node* panel = nullptr;
    engine::MenuItemSprite* payButton = nullptr;
    engine::MenuItemSprite* videoButton = nullptr;

    // The shortfall shown under the price after a press with too few stars (" " before).
    engine::LabelBMFont* shortNote() const { return shortNote_; }

private:
    explicit LifeLayer(MainLayer& owner) : owner_(owner) {}
    void keepAliveThisFrame();
    void refreshBalance();
    void showShortfall(int missing);
    void watchBalance();
    engine::Node* balanceRow_ = nullptr;
    engine::LabelBMFont* shortNote_ = nullptr;
    int shownBalance_ = 0;
    bool shortShown_ = false;
    MainLayer& owner_;  // the dialog is its child and goes before it
};
