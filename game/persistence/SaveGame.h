// A saved game as a plain value, and its files: the game record in "save.dat" (the activity
// mode's "save_act1.dat"), and the values of the running mode kept beside it in the settings
// store. Knows nothing of the running game. Depends on SaveRecords, CryptoFile, SettingsKeys.
#pragma once

#include <string>

#include "game/persistence/SaveRecords.h"

namespace save {

// What a saved game holds: its record and the values of its mode.
struct SavedGame {
    GameRecord record;
    // The activity mode's game: its own file and its own values.
    bool activity = false;
    // The activity mode: blocks of the goal colour cleared, and the goal colour.
    int clearCount = 0;
    int clearColor = 5;
    // The normal game: the windmill's count; below 0 none is kept.
    int millCount = -1;
};

// "save.dat", or the activity mode's "save_act1.dat".
std::string gameFile(bool activity);

// The mode's values into the settings store, each key flushed as it is written.
void storeModeValues(const SavedGame& game);
// The mode's values as the settings store holds them (the record is left empty).
SavedGame readModeValues(bool activity);
// A new game's values of the mode, written over the stored ones.
void resetModeValues(bool activity);

// The record into `file` of the writable directory; false when it could not be written.
bool writeGameRecord(const std::string& file, const GameRecord& record);
// The removed record in the mode's file: no saved game of that mode is left.
void writeRemovedGameRecord(bool activity);

}  // namespace save
