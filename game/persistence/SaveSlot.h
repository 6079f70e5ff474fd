// The play layer's save slot: the game record of the last read of a save file, kept from
// the read (the menu's Resume check, loadGame) until resumeGame applies it, and the legacy
// item record read at start-up and written back unchanged.
// Depends on SaveRecords.h and CryptoFile (in the source).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/persistence/SaveRecords.h"

// Owned by the play layer; one slot, so a later read replaces what an earlier one found.
class SaveSlot {
public:
    // Reads the game record of a save file in the writable directory. A file longer than a
    // record is reported by its length only and leaves the bytes as they were.
    void readGameRecord(const std::string& file);
    // The number of bytes the last read found (0 for a missing file).
    int length() const { return length_; }
    // Exactly one game record came; only then may it be checked and applied.
    bool holdsRecord() const { return length_ == save::kGameRecordBytes; }
    save::GameRecord gameRecord() const { return save::GameRecord::fromBytes(bytes_.data()); }
    int32_t word(int index) const { return save::getWord(bytes_.data(), index); }

    // The item record ("banana.dat"): all zero when the file is missing or damaged.
    void readItemRecord();
    void writeItemRecord() const;
    int itemWord(int index) const { return items_[static_cast<std::size_t>(index)]; }
    void setItemWord(int index, int value) { items_[static_cast<std::size_t>(index)] = value; }

private:
    std::array<unsigned char, save::kGameRecordBytes> bytes_{};
    int length_ = 0;
    std::array<int, save::kItemRecordWords> items_{};
};
