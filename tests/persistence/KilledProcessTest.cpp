// A child process runs the game, saves or pays, and is killed with SIGKILL as soon as the
// writer thread has put what it was handed on the disk; the next run finds everything that
// was saved or paid. (A kill before that leaves each file as it was before or after a save,
// never torn: WriterThreadTest.)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../props/PlayLayerFixture.h"
#include "game/ui/AlertView.h"

class KilledProcess : public PlayLayerFixture {
protected:
    // Runs `act` in a child on the same data directory and kills the child right after.
    void runAndKill(const std::function<void()>& act) {
        stopProcess();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            startProcess();
            if (layer == nullptr) _exit(3);
            act();
            engine::FileUtils::getInstance()->finishWrites();
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child should die by SIGKILL, status " << status;
        startProcess();
    }
};

TEST_F(KilledProcess, PropBoughtWithStarsSurvives) {
    runAndKill([this] {
        enterPlayWithEmptyBoard();
        setBoard(checker());
        layer->propController().shop().setProp(PROP_HAMMER, 0);
        layer->propController().hammer().OnHammerClicked(nullptr);
        // Bought with stars: the player says yes to the question.
        if (auto* question = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag)))
            question->button1Callback(nullptr);
    });
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_LUCKY_STAR), 10);
    EXPECT_EQ(layer->propController().shop().getPropNum(PROP_HAMMER), 1);
}

TEST_F(KilledProcess, SavedGameSurvives) {
    const std::vector<std::string> rows = {"..........", "..........", "..........", "..........", "..........",
                                           "..........", "..........", "R.........", "RG........", "GBYP@*RGBY"};
    runAndKill([this, rows] {
        enterPlayWithEmptyBoard();
        layer->progress().setStage(5);
        layer->progress().setScore(4321);
        setBoard(rows);
        layer->stageFlow().backLogic();
    });
    ASSERT_TRUE(layer->gameSaver().savedGameExists());
    layer->stageFlow().resetGame();
    layer->gameSaver().loadGame();
    layer->gameSaver().resumeGame();
    EXPECT_EQ(layer->getCurStateId(), kStatePlay);
    EXPECT_EQ(layer->progress().stage(), 5);
    EXPECT_EQ(layer->progress().score(), 4321);
    EXPECT_EQ(boardText(), rows);
}
