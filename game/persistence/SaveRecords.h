// The binary records of the save files and their names: the game record (103 words), the
// bonus-stage record (7 words), the item record (4 words) and the 4-byte removed record.
// Every number is a 32-bit signed little-endian integer without padding, whatever the host.
// A record is checked before it is applied, so a damaged or edited file never creates an
// invalid block or state: it counts as no record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace save {

// The key texts of the file format (not secrets: they only make the files unreadable by eye
// and must stay as they are so that existing saves read back).
inline constexpr const char* kKeyGame = "Kip runs Fast";  // game, item records
inline constexpr const char* kKeyBonus = "Tam has Ivy";   // bonus-stage record

inline constexpr const char* kSaveFile = "save.dat";
inline constexpr const char* kSaveBonusFile = "save_bonus.dat";
inline constexpr const char* kHiScoreFile = "hiscore.txt";
inline constexpr const char* kItemFile = "banana.dat";
// "save_act%d.dat" and "gamemode_%d.dat", formatted with the mode number (1).
std::string activitySaveFile(int actMode = 1);
std::string bonusRecordFile(int mode = 1);

inline constexpr int kGameRecordWords = 103;
inline constexpr int kGameRecordBytes = kGameRecordWords * 4;  // 412
inline constexpr int kBonusRecordWords = 7;
inline constexpr int kBonusRecordBytes = kBonusRecordWords * 4;  // 28
inline constexpr int kItemRecordWords = 4;
inline constexpr int kItemRecordBytes = kItemRecordWords * 4;  // 16
inline constexpr int kRemovedRecordBytes = 4;

// Word positions of the game record.
inline constexpr int kWordStage = 0;  // stage index; the seconds left in the activity mode
inline constexpr int kWordScore = 1;
inline constexpr int kWordState = 2;  // 2 play, 1 stage intro
inline constexpr int kWordBoard = 3;  // cell (row, col) at 3 + row * 10 + col
inline constexpr int kEmptyCell = -1;

// The widest values a record may hold. Far beyond any game a player can reach, and low
// enough that the stage targets, the next stage's index and the score's additions stay
// well inside 32 bits.
inline constexpr int32_t kMaxStage = 100000;  // also the widest time left in the activity mode
inline constexpr int32_t kMaxScore = 1000000000;
// A bonus goal needs at most 17 blocks of its colour and a board holds 100 blocks.
inline constexpr int32_t kMaxBonusNeeded = 17;
inline constexpr int32_t kMaxBonusCollected = 100;

void putWord(unsigned char* bytes, int index, int32_t value);
int32_t getWord(const unsigned char* bytes, int index);

// True for the block colour codes a record may hold: 0 to 4, 6 (bomb), 7 (rainbow).
bool isStoredBlockColor(int code);

// The game record as words, with its byte form.
struct GameRecord {
    std::array<int32_t, kGameRecordWords> words{};

    int32_t cell(int row, int col) const { return words[cellWord(row, col)]; }
    void setCell(int row, int col, int32_t code) { words[cellWord(row, col)] = code; }
    static std::size_t cellWord(int row, int col) { return static_cast<std::size_t>(kWordBoard + row * 10 + col); }

    std::array<unsigned char, kGameRecordBytes> toBytes() const;
    static GameRecord fromBytes(const unsigned char* bytes);
};

// Why a game record is refused; empty when it may be applied.
std::string checkGameRecord(const GameRecord& record);

// The bonus stage's two colour goals (c1 < c2) and the score put aside when it began.
struct BonusRecord {
    int32_t color1 = 0, color2 = 0;
    int32_t collected1 = 0, collected2 = 0;
    int32_t needed1 = 0, needed2 = 0;
    int32_t putAsideScore = 0;

    std::array<unsigned char, kBonusRecordBytes> toBytes() const;
    static BonusRecord fromBytes(const unsigned char* bytes);
};

// Why a bonus-stage record is refused; empty when it may be applied.
std::string checkBonusRecord(const BonusRecord& record);

// The legacy item record: two charge counts kept as they are, two reserved words.
struct ItemRecord {
    std::array<int32_t, kItemRecordWords> words{};

    std::array<unsigned char, kItemRecordBytes> toBytes() const;
    static ItemRecord fromBytes(const unsigned char* bytes);
};

}  // namespace save
