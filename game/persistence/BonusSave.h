// The bonus stage's own record in "gamemode_1.dat": its two colour goals and the score it
// put aside, kept beside the game record while a bonus stage runs so that Resume can
// continue it. Depends on SaveRecords, SaveFiles and CryptoFile.
#pragma once

#include "game/persistence/SaveRecords.h"

namespace save {

// Reads the bonus-stage record; true only for a complete record that may be applied. A
// record the game cannot use is kept aside.
bool readBonusGame(BonusRecord& out);
bool bonusGameExists();
void writeBonusGame(const BonusRecord& record);
// The removed record: no bonus stage is left to continue.
void removeBonusGame();

}  // namespace save
