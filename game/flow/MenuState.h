// The main menu: state 0 of the play layer. Not a scene of its own: on entry it shows the
// title and adds its buttons to the play layer, on exit it removes them again.
#pragma once

#include "engine/Engine.h"
#include "game/flow/StateMachine.h"

// The main-menu state and its buttons.
class MenuState : public State {
public:
    static MenuState* create();
    bool init() { return true; }
    ~MenuState() override;
    void onEnter() override;
    void onUpdate(float dt) override;
    void onExit() override;

    void onMenuStart(engine::Ref* sender);
    void startNewGame();
    void onPopupOkClicked(engine::Ref* sender);
    void onPopupCancleClicked(engine::Ref* sender);
    void hideSprites();
    void onMenuTone(engine::Ref* sender);
    void startMenuItem(engine::Ref* sender);
    void onMenuQianDao(engine::Ref* sender);
    void onMenuiphone(engine::Ref* sender);
    void showLotteryDialog(int type);
    void onActiveMenu(engine::Ref* sender);
    void onMenuBottom(engine::Ref* sender);
    void onBox(engine::Ref* sender);
    void onAbout(engine::Ref* sender);
    void onClickSamSung(engine::Ref* sender);
    void runCd();
    void cdEndle();
    void MenuScaleTo(engine::Node* node);
    void SetIconPos3();

    bool coolDown = false;
    bool bottomLock = false;
    float bottomLockTime = 0;
    bool starting = false;
    bool newGame = false;
    float startDelay = 1.0f;
    bool refreshTasks = true;

    engine::MenuItem* startItem = nullptr;
    engine::MenuItem* actModeItem = nullptr;
    engine::MenuItem* signInItem = nullptr;
    engine::MenuItem* activityItem = nullptr;
    engine::MenuItem* announceItem = nullptr;
    engine::MenuItem* settingsItem = nullptr;
    engine::MenuItem* customPhoneItem = nullptr;
    engine::MenuItem* taskItem = nullptr;
    engine::Sprite* taskShine = nullptr;
    engine::Sprite* taskDot = nullptr;
    engine::Menu* mainMenu = nullptr;
    engine::Menu* taskMenu = nullptr;

    static constexpr int kMainMenuTag = 888;
    static constexpr int kCustomPhoneTag = 20150105;

private:
    void releaseNodes();
    engine::MenuItem* makeButton(const std::string& picture, const engine::Vec2& at,
                                 void (MenuState::*action)(engine::Ref*));
};

// Network-time request state of the menu (reset at every entry).
extern bool isGetNetDate;
extern float netDateDelay;
// True until the daily login task has been made ready once in this run.
extern bool reloadFlag;
// Puts the three back as a new process has them (tests' fresh-process set-up).
void resetMenuProcessFlags();
