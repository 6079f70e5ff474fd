// The four in-game states of the play layer: stage intro, play, stage result, game over.
// (The main menu state has its own file.) They hold only timers, labels and flags and reach
// everything else through their owner.
#pragma once

#include "engine/Engine.h"
#include "game/flow/StateMachine.h"

// Stage intro: the stage number and the target fly across, then play starts.
class StageState : public State {
public:
    static StageState* create();
    bool init() { return true; }
    void onEnter() override;
    void onUpdate(float dt) override;
    void onExit() override;
    void showTargetScore();

    float timeLeft = 0;
    float titleDelay = 0;
};

// Play: the board is played; the board settles here after every change.
class PlayState : public State {
public:
    static PlayState* create();
    bool init() { return true; }
    void onEnter() override;
    void onUpdate(float dt) override;
    void onExit() override;
};

// Stage result: the remaining blocks are blown away, the bonus counts into the score and
// the stage is judged.
class ResultState : public State {
public:
    static ResultState* create();
    bool init() { return true; }
    ~ResultState() override;
    void onEnter() override;
    void onUpdate(float dt) override;
    void onExit() override;

    // The running result, null outside the result state.
    static ResultState* getResultState();
    void testGameOver(engine::Ref* sender);
    int getNeededStars() const;
    void completeStarRevive(engine::Ref* sender = nullptr);
    void completeVideo();

    engine::LabelBMFont* remainingLabel = nullptr;
    engine::LabelBMFont* bonusCaption = nullptr;
    engine::LabelBMFont* bonusLabel = nullptr;
    float clearDelay = 0;
    float transferDelay = 0;
    float finishDelay = 0;
    bool transferring = false;
    bool sweptAll = false;
    bool endHandled = false;
    int lastBlockCount = 0;
    int reviveCount = 0;

private:
    void showLabels(bool show);
    void releaseLabels();
    void decide();
    // The revive was granted: the offer and its dimming go, the result labels come back.
    void closeReviveOffer();
    void reviveToStage();
    static ResultState* s_running;
};

// Game over: the text turns and fades, the summary shows, and the player chooses Retry (the
// same kind of game again) or Menu; nothing leaves the screen by itself.
class GameOverState : public State {
public:
    static GameOverState* create();
    bool init() { return true; }
    void onEnter() override;
    void onUpdate(float dt) override;
    void onExit() override;

    // Under the game-over text: the final score, the stage reached and, when it is one,
    // the new best, until the screen is left.
    static constexpr int kSummaryTag = 998;
    // The Retry and Menu buttons (named "retry" and "menu").
    static constexpr int kChoicesTag = 997;
    engine::MenuItem* choice(const std::string& name) const;
    // The buttons take presses once the summary has faded in.
    bool choicesEnabled() const;
    void onRetry();
    void onMenu();

    float shownFor = 0;  // seconds since the screen opened
    bool newBest = false;

private:
    void showSummary();
    void showChoices();
    bool leaving = false;
};

// Frame timers count down by dt; this tolerance absorbs the float sum of 1/60 steps so a
// 4 s timer ends on frame 240.
inline constexpr float kTimerEpsilon = 1e-4f;
