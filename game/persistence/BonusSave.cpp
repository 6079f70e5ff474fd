// The bonus stage's own record: its two colour goals and the score it put aside, kept
// beside the game record while a bonus stage runs so that Resume can continue it.
#include "engine/Engine.h"
#include "game/flow/MainLayer.h"
#include "game/online/Lottery.h"
#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveFiles.h"
#include "game/persistence/SaveRecords.h"

namespace {

// Reads the bonus-stage record; true only for a complete record that may be applied.
bool readBonusRecord(save::BonusRecord& out) {
    unsigned char bytes[save::kBonusRecordBytes] = {};
    int length = 0;
    const std::string file = save::bonusRecordFile(1);
    CryptoFile(file, save::kKeyBonus)
        .readRecord(reinterpret_cast<char*>(bytes), length, save::kBonusRecordBytes,
                    {save::kBonusRecordBytes, save::kRemovedRecordBytes});
    if (length == save::kRemovedRecordBytes && (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0)
        save::keepAside(file, "holds a removed record that is not zero");
    if (length != save::kBonusRecordBytes) return false;
    out = save::BonusRecord::fromBytes(bytes);
    const std::string why = save::checkBonusRecord(out);
    if (!why.empty()) {
        save::keepAside(file, "holds a record the game cannot use: " + why);
        return false;
    }
    return true;
}

}  // namespace

bool MainLayer::saveBonusGameExist() {
    save::BonusRecord record;
    return readBonusRecord(record);
}

void MainLayer::removeSavedBonusGame() {
    const char removed[save::kRemovedRecordBytes] = {0, 0, 0, 0};
    CryptoFile(save::bonusRecordFile(1), save::kKeyBonus).write(removed, save::kRemovedRecordBytes);
}

void MainLayer::saveBonusGame() {
    if (bonus_.goals().size() != 2) {
        engine::log("MainLayer::saveBonusGame: %d goals instead of two, not saved", static_cast<int>(bonus_.goals().size()));
        return;
    }
    auto first = bonus_.goals().begin();
    auto second = std::next(first);
    save::BonusRecord record;
    record.color1 = first->first;
    record.color2 = second->first;
    record.collected1 = first->second.first;
    record.collected2 = second->second.first;
    record.needed1 = first->second.second;
    record.needed2 = second->second.second;
    record.putAsideScore = bonus_.scoreBeforeBonus();
    const auto bytes = record.toBytes();
    CryptoFile(save::bonusRecordFile(1), save::kKeyBonus)
        .write(reinterpret_cast<const char*>(bytes.data()), save::kBonusRecordBytes);
}

void MainLayer::loadBonusGame() {
    const int savedStage = saveSlot_.word(save::kWordStage);
    if (Lottery::getInstance()->getBonusGift(savedStage + 1).ID < 0) {
        // The event that offered this bonus stage is gone.
        removeSavedBonusGame();
        return;
    }
    save::BonusRecord record;
    if (!readBonusRecord(record)) return;
    bonus_.goals().clear();
    bonus_.goals()[record.color1] = {record.collected1, record.needed1};
    bonus_.goals()[record.color2] = {record.collected2, record.needed2};
    startBonus(true);
    bonus_.setScoreBeforeBonus(record.putAsideScore);
}
