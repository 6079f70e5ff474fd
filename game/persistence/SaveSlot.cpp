// Reads and writes of the save slot's records through the enciphered save files.
#include "game/persistence/SaveSlot.h"

#include <cstring>

#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveFiles.h"

namespace {

// Compares all four bytes, so a 4-byte record with any bit set is not taken for a removal.
bool isRemovedRecord(const unsigned char* bytes) { return std::memcmp(bytes, "\0\0\0\0", save::kRemovedRecordBytes) == 0; }

}  // namespace

void SaveSlot::readGameRecord(const std::string& file) {
    CryptoFile crypto(file, save::kKeyGame);
    unsigned char bytes[save::kGameRecordBytes] = {};
    int length = 0;
    crypto.readRecord(reinterpret_cast<char*>(bytes), length, save::kGameRecordBytes,
                      {save::kGameRecordBytes, save::kRemovedRecordBytes});
    // Cleared before the checks, so a refused record reads as length 0, like a missing file.
    // bytes_ still holds the earlier record then, which is why holdsRecord() must be asked before
    // gameRecord().
    length_ = 0;
    if (length == save::kRemovedRecordBytes && !isRemovedRecord(bytes)) {
        save::keepAside(file, "holds a removed record that is not zero");
        return;
    }
    if (length == save::kGameRecordBytes) {
        // Checked on the local buffer, so an unusable record never reaches the slot.
        const std::string why = save::checkGameRecord(save::GameRecord::fromBytes(bytes));
        if (!why.empty()) {
            save::keepAside(file, "holds a record the game cannot use: " + why);
            return;
        }
    }
    // Copies the full 412 bytes even for a 4-byte record; length_ tells the two apart.
    std::memcpy(bytes_.data(), bytes, sizeof bytes);
    length_ = length;
}

void SaveSlot::readItemRecord() {
    unsigned char bytes[save::kItemRecordBytes] = {};
    int length = 0;
    CryptoFile(save::kItemFile, save::kKeyGame)
        .readRecord(reinterpret_cast<char*>(bytes), length, save::kItemRecordBytes, {save::kItemRecordBytes});
    // Any other length discards whatever bytes arrived, so no partly filled counts are used.
    if (length != save::kItemRecordBytes) std::memset(bytes, 0, sizeof bytes);
    const save::ItemRecord record = save::ItemRecord::fromBytes(bytes);
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i] = record.words[i];
}

void SaveSlot::writeItemRecord() const {
    save::ItemRecord record;
    // The two reserved words are always written as zero.
    record.words = {items_[0], items_[1], 0, 0};
    const auto bytes = record.toBytes();
    CryptoFile(save::kItemFile, save::kKeyGame).write(reinterpret_cast<const char*>(bytes.data()), save::kItemRecordBytes);
}
