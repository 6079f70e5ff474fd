// The bonus stage's record file.
#include "game/persistence/BonusSave.h"

#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveFiles.h"

namespace save {

bool readBonusGame(BonusRecord& out) {
    unsigned char bytes[kBonusRecordBytes] = {};
    int length = 0;
    const std::string file = bonusRecordFile(1);
    CryptoFile(file, kKeyBonus)
        .readRecord(reinterpret_cast<char*>(bytes), length, kBonusRecordBytes, {kBonusRecordBytes, kRemovedRecordBytes});
    if (length == kRemovedRecordBytes && (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0)
        keepAside(file, "holds a removed record that is not zero");
    if (length != kBonusRecordBytes) return false;
    out = BonusRecord::fromBytes(bytes);
    const std::string why = checkBonusRecord(out);
    if (!why.empty()) {
        keepAside(file, "holds a record the game cannot use: " + why);
        return false;
    }
    return true;
}

bool bonusGameExists() {
    BonusRecord record;
    return readBonusGame(record);
}

void writeBonusGame(const BonusRecord& record) {
    const auto bytes = record.toBytes();
    CryptoFile(bonusRecordFile(1), kKeyBonus).write(reinterpret_cast<const char*>(bytes.data()), kBonusRecordBytes);
}

void removeBonusGame() {
    const char removed[kRemovedRecordBytes] = {0, 0, 0, 0};
    CryptoFile(bonusRecordFile(1), kKeyBonus).write(removed, kRemovedRecordBytes);
}

}  // namespace save
