#include "game/persistence/SaveRecords.h"

#include <cstdio>

namespace save {

std::string activitySaveFile(int actMode) {
    char name[32];
    std::snprintf(name, sizeof name, "save_act%d.dat", actMode);
    return name;
}

std::string bonusRecordFile(int mode) {
    char name[32];
    std::snprintf(name, sizeof name, "gamemode_%d.dat", mode);
    return name;
}

void putWord(unsigned char* bytes, int index, int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    unsigned char* p = bytes + index * 4;
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}

int32_t getWord(const unsigned char* bytes, int index) {
    const unsigned char* p = bytes + index * 4;
    const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(u);
}

bool isStoredBlockColor(int code) { return (code >= 0 && code <= 4) || code == 6 || code == 7; }

std::array<unsigned char, kGameRecordBytes> GameRecord::toBytes() const {
    std::array<unsigned char, kGameRecordBytes> bytes{};
    for (int i = 0; i < kGameRecordWords; ++i) putWord(bytes.data(), i, words[i]);
    return bytes;
}

GameRecord GameRecord::fromBytes(const unsigned char* bytes) {
    GameRecord record;
    for (int i = 0; i < kGameRecordWords; ++i) record.words[i] = getWord(bytes, i);
    return record;
}

std::string checkGameRecord(const GameRecord& record) {
    char why[96];
    const int32_t state = record.words[kWordState];
    if (state != 1 && state != 2) {
        std::snprintf(why, sizeof why, "state id %d is neither 1 nor 2", state);
        return why;
    }
    if (record.words[kWordStage] < 0) {
        std::snprintf(why, sizeof why, "stage %d is negative", record.words[kWordStage]);
        return why;
    }
    // The board is only read back when the record resumes play.
    if (state == 2) {
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 10; ++col) {
                const int32_t code = record.cell(row, col);
                if (code != kEmptyCell && !isStoredBlockColor(code)) {
                    std::snprintf(why, sizeof why, "colour code %d at row %d, column %d", code, row, col);
                    return why;
                }
            }
        }
    }
    return {};
}

std::array<unsigned char, kBonusRecordBytes> BonusRecord::toBytes() const {
    std::array<unsigned char, kBonusRecordBytes> bytes{};
    const int32_t w[kBonusRecordWords] = {color1, color2, collected1, collected2, needed1, needed2, putAsideScore};
    for (int i = 0; i < kBonusRecordWords; ++i) putWord(bytes.data(), i, w[i]);
    return bytes;
}

BonusRecord BonusRecord::fromBytes(const unsigned char* bytes) {
    BonusRecord r;
    r.color1 = getWord(bytes, 0);
    r.color2 = getWord(bytes, 1);
    r.collected1 = getWord(bytes, 2);
    r.collected2 = getWord(bytes, 3);
    r.needed1 = getWord(bytes, 4);
    r.needed2 = getWord(bytes, 5);
    r.putAsideScore = getWord(bytes, 6);
    return r;
}

std::string checkBonusRecord(const BonusRecord& r) {
    char why[96];
    // The goals are plain colours only; two distinct keys of an ordered map.
    if (r.color1 < 0 || r.color1 > 4 || r.color2 < 0 || r.color2 > 4 || r.color1 == r.color2) {
        std::snprintf(why, sizeof why, "goal colours %d and %d", r.color1, r.color2);
        return why;
    }
    if (r.collected1 < 0 || r.collected2 < 0 || r.needed1 < 0 || r.needed2 < 0) {
        std::snprintf(why, sizeof why, "negative goal counts %d/%d, %d/%d", r.collected1, r.needed1, r.collected2,
                      r.needed2);
        return why;
    }
    return {};
}

std::array<unsigned char, kItemRecordBytes> ItemRecord::toBytes() const {
    std::array<unsigned char, kItemRecordBytes> bytes{};
    for (int i = 0; i < kItemRecordWords; ++i) putWord(bytes.data(), i, words[i]);
    return bytes;
}

ItemRecord ItemRecord::fromBytes(const unsigned char* bytes) {
    ItemRecord r;
    for (int i = 0; i < kItemRecordWords; ++i) r.words[i] = getWord(bytes, i);
    return r;
}

}  // namespace save
