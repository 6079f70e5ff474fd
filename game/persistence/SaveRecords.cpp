/*
 * Converts the save records between arrays of 32-bit words and little-endian bytes, and decides
 * whether a decoded record may be used. Writers fill a record and call toBytes; readers call
 * fromBytes, which accepts any bit pattern, and then the matching check function, which returns a
 * reason or an empty string. Decoding and checking are separate steps, so a caller that skips the
 * check gets unfiltered values. The item record has no check here. Nothing in this code keeps
 * state between calls.
 */
#include "game/persistence/SaveRecords.h"

#include <cstdio>

#include "game/content/LanguageUtil.h"

namespace save {

namespace {

// The record's words in file order, four little-endian bytes each.
template <std::size_t N>
std::array<unsigned char, N * 4> wordsToBytes(const std::array<int32_t, N>& words) {
    std::array<unsigned char, N * 4> bytes{};
    for (std::size_t i = 0; i < N; ++i) putWord(bytes.data(), static_cast<int>(i), words[i]);
    return bytes;
}

// The caller must supply at least N * 4 readable bytes; the length is not known here and cannot be
// tested.
template <std::size_t N>
std::array<int32_t, N> wordsFromBytes(const unsigned char* bytes) {
    std::array<int32_t, N> words{};
    for (std::size_t i = 0; i < N; ++i) words[i] = getWord(bytes, static_cast<int>(i));
    return words;
}

}  // namespace

std::string activitySaveFile(int actMode) { return stringFormat("save_act%d.dat", actMode); }

std::string bonusRecordFile(int mode) { return stringFormat("gamemode_%d.dat", mode); }

// The index counts words, not bytes: index 3 starts at byte 12. Going through uint32_t makes the
// shifts independent of the sign, so 258 is stored as 02 01 00 00 and -1 as FF FF FF FF.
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
    // Each byte is widened to uint32_t before its shift; a plain unsigned char would become a
    // signed int, and a top byte of 0x80 or more shifted by 24 would not fit in it.
    const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(u);
}

// Code 5 is refused although it lies between accepted codes. The empty cell, -1, is refused too,
// so checkGameRecord tests for it separately.
bool isStoredBlockColor(int code) { return (code >= 0 && code <= 4) || code == 6 || code == 7; }

std::array<unsigned char, kGameRecordBytes> GameRecord::toBytes() const { return wordsToBytes(words); }

GameRecord GameRecord::fromBytes(const unsigned char* bytes) {
    GameRecord record;
    record.words = wordsFromBytes<kGameRecordWords>(bytes);
    return record;
}

// Stops at the first rule broken and returns its reason. The state comes first because it decides
// whether the board is examined at all. Returning the local buffer is fine, as it is copied into
// the std::string.
std::string checkGameRecord(const GameRecord& record) {
    char why[96];
    const int32_t state = record.words[kWordState];
    if (state != 1 && state != 2) {
        std::snprintf(why, sizeof why, "state id %d is neither 1 nor 2", state);
        return why;
    }
    // One range serves both meanings of word 0, stage index and seconds left; both limits are
    // themselves allowed.
    if (record.words[kWordStage] < 0 || record.words[kWordStage] > kMaxStage) {
        std::snprintf(why, sizeof why, "stage %d is outside 0 to %d", record.words[kWordStage], kMaxStage);
        return why;
    }
    if (record.words[kWordScore] < 0 || record.words[kWordScore] > kMaxScore) {
        std::snprintf(why, sizeof why, "score %d is outside 0 to %d", record.words[kWordScore], kMaxScore);
        return why;
    }
    // The board is only read back when the record resumes play.
    if (state == 2) {
        // The last cell, row 9 and column 9, is word 3 + 9 * 10 + 9 = 102, the final one of the
        // 103.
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
    // This order is the file layout. fromBytes fills the struct by position, so the list, the
    // indexes there and the order of the fields must change together.
    return wordsToBytes(std::array<int32_t, kBonusRecordWords>{color1, color2, collected1, collected2, needed1, needed2,
                                                               putAsideScore});
}

BonusRecord BonusRecord::fromBytes(const unsigned char* bytes) {
    const std::array<int32_t, kBonusRecordWords> w = wordsFromBytes<kBonusRecordWords>(bytes);
    return BonusRecord{w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
}

std::string checkBonusRecord(const BonusRecord& r) {
    char why[96];
    // The goals are plain colours only; two distinct keys of an ordered map.
    if (r.color1 < 0 || r.color1 > 4 || r.color2 < 0 || r.color2 > 4 || r.color1 == r.color2) {
        std::snprintf(why, sizeof why, "goal colours %d and %d", r.color1, r.color2);
        return why;
    }
    // Equal colours were refused above, so this catches swapped pairs: goals 3 and 1 are refused,
    // 1 and 3 pass.
    if (r.color1 > r.color2) {
        std::snprintf(why, sizeof why, "goal colours %d and %d out of order", r.color1, r.color2);
        return why;
    }
    auto outside = [](int32_t v, int32_t lo, int32_t hi) { return v < lo || v > hi; };
    // Collected may exceed needed: 20 collected of 12 needed passes. Needed starts at 1, so a goal
    // of zero blocks is refused.
    if (outside(r.collected1, 0, kMaxBonusCollected) || outside(r.collected2, 0, kMaxBonusCollected) ||
        outside(r.needed1, 1, kMaxBonusNeeded) || outside(r.needed2, 1, kMaxBonusNeeded)) {
        std::snprintf(why, sizeof why, "goal counts %d/%d, %d/%d", r.collected1, r.needed1, r.collected2, r.needed2);
        return why;
    }
    if (outside(r.putAsideScore, 0, kMaxScore)) {
        std::snprintf(why, sizeof why, "put-aside score %d", r.putAsideScore);
        return why;
    }
    return {};
}

std::array<unsigned char, kItemRecordBytes> ItemRecord::toBytes() const { return wordsToBytes(words); }

ItemRecord ItemRecord::fromBytes(const unsigned char* bytes) {
    ItemRecord r;
    r.words = wordsFromBytes<kItemRecordWords>(bytes);
    return r;
}

}  // namespace save
