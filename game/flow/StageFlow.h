// The run's stage flow: a stage's set-up and its labels, the score counter and the high
// score, the stage-clear badge, the way back to the menu and the play state's interstitial
// timer. Depends on the play scene's root, whose board, HUD and modes it drives.
#pragma once

class MainLayer;

class StageFlow {
public:
    explicit StageFlow(MainLayer& layer) : layer_(layer) {}

    // Stage set-up and score.
    void initStage();
    void initStageLabels();
    void resetGame();
    void clear();
    void saveStage();
    void resetStage();
    void loadData2();
    void saveData2();
    void updateScore();
    // Start-up read of "hiscore.txt"; a damaged or missing file counts as 1000.
    void loadHiScore();
    void saveHiScore(int value);
    void showHighScore(bool flag);
    void goToGamePlay();
    void displayStageClear();
    void removeStageClearBadge();
    void showNormalGameLabels();

    // Leaving play for the menu: saved, reset, the menu's display back.
    void backLogic();
    void backToMainMenu();

    // The interstitial timer of the play state.
    void BeginCP(bool on);
    void handleCP();

private:
    MainLayer& layer_;
};
