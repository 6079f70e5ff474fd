// The saved game: the play layer writes stage, score, state and board into "save.dat" (or
// the activity mode's or the bonus stage's file) when the player leaves for the menu, and
// Resume rebuilds the game from it. A record is read into the layer's SaveSlot and checked
// before it is applied.
#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveRecords.h"
#include "game/persistence/SettingsKeys.h"

namespace {

// The activity mode and the normal game keep separate files, "save_act1.dat" and "save.dat", so
// saving or removing one leaves the other alone.
std::string gameFileFor(bool actMode) { return actMode ? save::activitySaveFile(1) : std::string(save::kSaveFile); }

// A saved game is removed by overwriting it with four zero bytes, not by deleting the file.
// SaveSlot::readGameRecord accepts this length, and holdsRecord() is then false because 4 is not
// 412.
void writeRemovedRecord(const std::string& name, const char* key) {
    const char removed[save::kRemovedRecordBytes] = {0, 0, 0, 0};
    CryptoFile(name, key).write(removed, save::kRemovedRecordBytes);
}

}  // namespace

void MainLayer::saveGame() {
    const int state = getCurStateId();
    if (state != kStatePlay && state != kStateResult) return;

    save::GameRecord record;
    record.words.fill(save::kEmptyCell);
    record.words[save::kWordStage] = progress_.stage();
    auto* store = engine::UserDefault::getInstance();
    if (activity_.isActive()) {
        // Word 0 carries the seconds left here instead of the stage. Clear count and colour have
        // no word in the record, so they go to the settings store, where resumeGame reads them
        // back.
        record.words[save::kWordStage] = activity_.timeLeft();
        store->setIntegerForKey(keys::kClearCountAct, activity_.clearCount());
        store->flush();
        store->setIntegerForKey(keys::kClearColorAct, activity_.clearColor());
        store->flush();
    } else if (hud_.millCount() >= 0) {
        store->setIntegerForKey(keys::kMillCount, hud_.millCount());
        store->flush();
    }
    record.words[save::kWordScore] = progress_.score();
    record.words[save::kWordState] = state;

    if (state == kStatePlay) {
        // A session that ends mid-removal keeps where the blocks come to rest, never a
        // half-moved board (the same board as the grid's once everything rests).
        int pending = 0;
        const BoardModel board = settledBoard(&pending);
        // The points settledBoard reports must go in with its board: the cells written below
        // already show the finished removal, so the score alone would lag behind them.
        record.words[save::kWordScore] += pending;
        for (int row = 0; row < kBoardSize; ++row) {
            for (int col = 0; col < kBoardSize; ++col) {
                const BlockColor color = board.colorAt(row, col);
                record.setCell(row, col, color != BlockColorNone ? static_cast<int32_t>(color) : save::kEmptyCell);
            }
        }
    } else {
        record.words[save::kWordScore] = progress_.totalScore();
        if (!isStageCleared()) {
            // A failed stage leaves nothing to resume.
            removeSavedGame();
            removeSavedBonusGame();
            return;
        }
        // A passed stage resumes with the next stage's intro; the board is not read back.
        record.words[save::kWordState] = kStateStage;
        // Passing stage 7 stores stage 8 with the intro state. The cells stay at kEmptyCell from
        // the fill above.
        record.words[save::kWordStage] += 1;
    }

    std::string name = gameFileFor(activity_.isActive());
    // A running bonus stage overrides the name chosen above. Its goals are saved separately by
    // saveBonusGame, while the game record itself goes to "save_bonus.dat".
    if (bonus_.kind() == 1) {
        saveBonusGame();
        name = save::kSaveBonusFile;
    }
    const std::string path = engine::FileUtils::getInstance()->writablePathFor(name);
    engine::log("filename = %s", path.c_str());
    const auto bytes = record.toBytes();
    if (!CryptoFile(name, save::kKeyGame).write(reinterpret_cast<const char*>(bytes.data()), save::kGameRecordBytes)) {
        engine::log("MainLayer::saveGame could not write %s", path.c_str());
    }
}

// Fills the save slot without applying anything; resumeGame does that later. The activity mode
// takes precedence, then a bonus save, then the normal file. For a bonus save, loadBonusGame
// restores the goals that the game record does not hold.
void MainLayer::loadGame() {
    engine::log("MainLayer::loadGame");
    bool bonus = false;
    std::string name = save::kSaveFile;
    if (activity_.isActive()) {
        name = save::activitySaveFile(1);
    } else if (saveBonusGameExist()) {
        name = save::kSaveBonusFile;
        bonus = true;
    }
    saveSlot_.readGameRecord(name);
    if (bonus) loadBonusGame();
}

void MainLayer::resumeGame() {
    engine::log("MainLayer::resumeGame");
    std::string why;
    // The length must be tested first, since the slot's bytes mean nothing unless a whole record
    // was read. A removed record ends here with "the record holds 4 bytes". An empty reason means
    // the record is accepted.
    if (!saveSlot_.holdsRecord()) {
        why = "the record holds " + std::to_string(saveSlot_.length()) + " bytes";
    } else {
        why = save::checkGameRecord(saveSlot_.gameRecord());
    }
    if (!why.empty()) {
        // A damaged record counts as no saved game: a new game starts instead.
        engine::log("MainLayer::resumeGame: saved game refused, %s", why.c_str());
        flags_.setResumed(false);
        changeState(kStateStage);
        return;
    }
    const save::GameRecord record = saveSlot_.gameRecord();
    progress_.setStage(record.words[save::kWordStage]);
    progress_.setScore(record.words[save::kWordScore]);
    progress_.setDisplayScore(progress_.score());
    if (activity_.isActive()) {
        // The same word 0 is read as time left in this mode, matching what saveGame put there.
        activity_.setTimeLeft(record.words[save::kWordStage]);
        activity_.setClearCount(readSettingInt(keys::kClearCountAct));
        activity_.setClearColor(readSettingInt(keys::kClearColorAct));
    } else {
        // A count that was never stored reads as the catalogued default, 4. setMillPercentage
        // follows each change of the count, here as in removeSavedGame.
        hud_.setMillCount(readSettingInt(keys::kMillCount));
        setMillPercentage();
    }
    const int state = record.words[save::kWordState];
    if (state == kStatePlay) {
        for (int row = kBoardSize - 1; row >= 0; --row) {
            for (int col = kBoardSize - 1; col >= 0; --col) {
                const int32_t code = record.cell(row, col);
                // The cast relies on checkGameRecord, which has already refused any cell that is
                // neither empty nor a known colour code.
                if (code != save::kEmptyCell) createBlockAtRow(row, col, static_cast<BlockColor>(code));
            }
        }
    }
    // The resumed flag is set before changeState on both paths, so code run by the state change
    // already finds the right value.
    flags_.setResumed(true);
    initStageLabels();
    changeState(state);
    engine::log("MainLayer::resumeGame state:%d", state);
}

bool MainLayer::savedGameExists() {
    // A bonus save answers at once and leaves the slot unread, so a true result does not mean that
    // the slot holds a record; loadGame still has to run before resumeGame.
    if (!activity_.isActive() && saveBonusGameExist()) return true;
    // This check has side effects: it replaces the slot's contents, and readGameRecord may rename
    // a file whose record is unusable.
    saveSlot_.readGameRecord(gameFileFor(activity_.isActive()));
    if (!saveSlot_.holdsRecord()) return false;
    const std::string why = save::checkGameRecord(saveSlot_.gameRecord());
    if (!why.empty()) {
        engine::log("saved game refused: %s", why.c_str());
        return false;
    }
    return true;
}

// Resets both the settings store and the live objects, so neither brings back old values. Apart
// from the 40 seconds, which are not stored, the values equal the catalogue's defaults. The bonus
// files are left alone; saveGame clears those with removeSavedBonusGame.
void MainLayer::removeSavedGame() {
    auto* store = engine::UserDefault::getInstance();
    if (activity_.isActive()) {
        store->setIntegerForKey(keys::kActModeLevel, 0);
        store->setIntegerForKey(keys::kClearCountAct, 0);
        store->setIntegerForKey(keys::kClearColorAct, 5);
        store->flush();
        activity_.setTimeLeft(40);
        activity_.setClearCount(0);
        activity_.setClearColor(5);
    } else {
        store->setIntegerForKey(keys::kMillCount, 4);
        store->flush();
        hud_.setMillCount(4);
        setMillPercentage();
    }
    writeRemovedRecord(gameFileFor(activity_.isActive()), save::kKeyGame);
}

void MainLayer::loadItemInfo() { saveSlot_.readItemRecord(); }

void MainLayer::saveItemInfo() { saveSlot_.writeItemRecord(); }
