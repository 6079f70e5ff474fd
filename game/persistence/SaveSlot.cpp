// Reads and writes of the save slot's records through the enciphered save files.
#include "game/persistence/SaveSlot.h"

#include <cstring>

#include "game/persistence/CryptoFile.h"

void SaveSlot::readGameRecord(const std::string& file) {
    CryptoFile(file, save::kKeyGame).read(reinterpret_cast<char*>(bytes_.data()), length_, save::kGameRecordBytes);
}

void SaveSlot::readItemRecord() {
    unsigned char bytes[save::kItemRecordBytes] = {};
    int length = 0;
    CryptoFile(save::kItemFile, save::kKeyGame).read(reinterpret_cast<char*>(bytes), length, save::kItemRecordBytes);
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
