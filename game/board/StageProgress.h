// The score and stage of the run in progress: the score and its counter on screen, the high
// score, the stage number, the score the stage began with, the result's tally, the stage
// targets and the revive flags. Depends on nothing; the play layer owns one, hands it out
// as progress() and gives the board's view a reference to it.
#pragma once

#include <utility>
#include <vector>

// The numbers a run is judged by, kept apart from the nodes that show them.
class StageProgress {
public:
    int score() const { return score_; }
    void setScore(int score) { score_ = score; }
    void addScore(int points) { score_ += points; }
    // The number the score label counts towards the score, a little each frame.
    double displayScore() const { return displayScore_; }
    void setDisplayScore(double shown) { displayScore_ = shown; }
    int hiScore() const { return hiScore_; }
    void setHiScore(int hiScore) { hiScore_ = hiScore; }
    // The high score follows the score (not in the activity mode).
    bool isHiScoreEnabled() const { return hiScoreEnabled_; }
    void setHiScoreEnabled(bool on) { hiScoreEnabled_ = on; }
    // The 0-based stage index; -1 before the first stage of a run.
    int stage() const { return stage_; }
    void setStage(int stage) { stage_ = stage; }
    // The score when the stage began: a revive goes back to it.
    int scoreOnBegin() const { return scoreOnBegin_; }
    void setScoreOnBegin(int score) { scoreOnBegin_ = score; }

    // The result's tally: blocks left, their bonus still to pay, the score before and after it.
    int remainingAtEnd() const { return remainingAtEnd_; }
    void setRemainingAtEnd(int blocks) { remainingAtEnd_ = blocks; }
    int bonusLeft() const { return bonusLeft_; }
    void setBonusLeft(int points) { bonusLeft_ = points; }
    int scoreAtEnd() const { return scoreAtEnd_; }
    void setScoreAtEnd(int score) { scoreAtEnd_ = score; }
    int totalScore() const { return totalScore_; }
    void setTotalScore(int score) { totalScore_ = score; }

    // The target table of the first stages, and whether this player keeps the older step.
    const std::vector<int>& clearScores() const { return clearScores_; }
    void setClearScores(std::vector<int> scores) { clearScores_ = std::move(scores); }
    bool isOldClearScore() const { return oldClearScore_; }
    void setOldClearScore(bool on) { oldClearScore_ = on; }

    // A revive was bought for this stage; a revive has just been taken (no interstitial).
    bool isReviveUsed() const { return reviveUsed_; }
    void setReviveUsed(bool on) { reviveUsed_ = on; }
    bool isReviveJustDone() const { return reviveJustDone_; }
    void setReviveJustDone(bool on) { reviveJustDone_ = on; }

    // The best score when this game began (reset for every game), so that game over can
    // tell a new best from an old one: the shown best follows the score as it passes.
    int bestAtStart() const { return bestAtStart_; }
    void setBestAtStart(int best) { bestAtStart_ = best; }

private:
    int score_ = 0;
    double displayScore_ = 0;
    int hiScore_ = 1000;
    bool hiScoreEnabled_ = true;
    int stage_ = -1;
    int scoreOnBegin_ = 0;
    int remainingAtEnd_ = 0;
    int bonusLeft_ = 0;
    int scoreAtEnd_ = 0;
    int totalScore_ = 0;
    std::vector<int> clearScores_;
    bool oldClearScore_ = false;
    bool reviveUsed_ = false;
    bool reviveJustDone_ = false;
    int bestAtStart_ = 1000;
};
