// Saving when the session ends without the back key (the window closed, SIGTERM, the
// session's end, the background hook): the board the running moves will come to rest on and
// the points the running removal still pays. Depends on the play scene's root.
#pragma once

#include "game/board/BoardModel.h"

class MainLayer;

class QuitSave {
public:
    explicit QuitSave(MainLayer& layer) : layer_(layer) {}

    // Saves as leaving through the back key does, with the settled board, and waits until
    // every queued save and settings commit is on disk.
    void saveOnQuit();
    // The same during a stage's intro, which saveGame leaves alone: the stage is kept.
    void saveStageIntro();
    // The board once the running removal, fall and shuffle are over, and the points the
    // removal still pays; the board itself when nothing moves.
    BoardModel settledBoard(int* pendingPoints = nullptr) const;

private:
    MainLayer& layer_;
};
