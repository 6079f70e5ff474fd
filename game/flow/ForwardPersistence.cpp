// The play layer's saving operations, each handed on to its GameSaver (game/flow/GameSaver.h)
// until their callers reach it directly.
#include "game/flow/GameSaver.h"
#include "game/flow/MainLayer.h"

// Passes the loading, saving, removing and checking of records to gameSaver_, which must be set
// before the first call. saveSlot returns a reference, so a change made through it reaches the
// saver's slot itself.
SaveSlot& MainLayer::saveSlot() { return gameSaver_->saveSlot(); }
const SaveSlot& MainLayer::saveSlot() const { return gameSaver_->saveSlot(); }

void MainLayer::saveGame() { gameSaver_->saveGame(); }
void MainLayer::loadGame() { gameSaver_->loadGame(); }
void MainLayer::resumeGame() { gameSaver_->resumeGame(); }
bool MainLayer::savedGameExists() { return gameSaver_->savedGameExists(); }
bool MainLayer::saveBonusGameExist() { return gameSaver_->saveBonusGameExist(); }
void MainLayer::removeSavedGame() { gameSaver_->removeSavedGame(); }
// The stopBonus in BonusStage.cpp calls this if removeRecord is true, but at bonusStage 0 it
// returns earlier and the record stays.
void MainLayer::removeSavedBonusGame() { gameSaver_->removeSavedBonusGame(); }
void MainLayer::saveBonusGame() { gameSaver_->saveBonusGame(); }
void MainLayer::loadBonusGame() { gameSaver_->loadBonusGame(); }
void MainLayer::loadItemInfo() { gameSaver_->loadItemInfo(); }
void MainLayer::saveItemInfo() { gameSaver_->saveItemInfo(); }
void MainLayer::loadData() { gameSaver_->loadData(); }
void MainLayer::saveData() { gameSaver_->saveData(); }
