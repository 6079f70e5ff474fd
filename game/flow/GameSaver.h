// What the running game saves and takes back: it gathers the saved game, the bonus stage's
// goals and the player's record from the play layer, hands them to persistence/ to be
// written, and applies what persistence/ reads back. Owns the save slot. Depends on the
// play layer (for its subsystems' state) and game/persistence.
#pragma once

#include "game/persistence/SaveSlot.h"

class MainLayer;

// Owned by the play layer.
class GameSaver {
public:
    explicit GameSaver(MainLayer& layer);

    // The game record of the last read of a save file, and the legacy item record.
    SaveSlot& saveSlot() { return saveSlot_; }
    const SaveSlot& saveSlot() const { return saveSlot_; }

    // The saved game: written when the player leaves play or a passed stage's result for
    // the menu, read into the slot, checked and applied on Resume.
    void saveGame();
    void loadGame();
    void resumeGame();
    bool savedGameExists();
    void removeSavedGame();
    // The bonus stage's record beside it.
    bool saveBonusGameExist();
    void removeSavedBonusGame();
    void saveBonusGame();
    void loadBonusGame();
    // The legacy item record, read at start-up and written back unchanged.
    void loadItemInfo();
    void saveItemInfo();
    // The player's record: the start-up load with the first-play gifts, and the balance.
    void loadData();
    void saveData();

private:
    MainLayer& layer_;  // round-1 back-reference
    SaveSlot saveSlot_;
};
