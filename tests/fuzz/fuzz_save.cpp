// Fuzz target: the save files. The first byte of an input picks the file, the rest is that
// file's content as it lies on disk: the game record ("save.dat", "save_act1.dat"), the
// bonus-stage record ("gamemode_1.dat"), the item record ("banana.dat"), the high score
// ("hiscore.txt"), or bare text for Base64 and the cipher. Each is read by the game's own
// reader and checked by its own record check; a record the check lets through is then used
// as resuming uses it. Base64 and the cipher must also give their bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "game/board/BoardModel.h"
#include "game/persistence/Base64.h"
#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveRecords.h"
#include "game/persistence/SaveSlot.h"

namespace {

void gameRecord(const char* file, bool actMode) {
    SaveSlot slot;
    slot.readGameRecord(file);
    if (!slot.holdsRecord()) return;
    const save::GameRecord record = slot.gameRecord();
    if (!save::checkGameRecord(record).empty()) return;
    // What resuming derives from an accepted record: the stage's target and the board.
    const int stage = record.words[save::kWordStage];
    for (bool oldClearScore : {false, true}) (void)BoardModel::getClearScore(stage, actMode, oldClearScore, {});
    (void)BoardModel::getClearScore(stage, actMode, false, {1000, 3000, 6000});
}

void bonusRecord() {
    unsigned char bytes[save::kBonusRecordBytes] = {};
    int length = 0;
    CryptoFile(save::bonusRecordFile(1), save::kKeyBonus)
        .read(reinterpret_cast<char*>(bytes), length, save::kBonusRecordBytes);
    if (length != save::kBonusRecordBytes) return;
    (void)save::checkBonusRecord(save::BonusRecord::fromBytes(bytes));
}

void hiScore(const std::string& text) {
    // As the play layer reads "hiscore.txt".
    const std::string digits = Base64ParseData(text);
    (void)std::atoi(digits.c_str());
}

void roundTrips(const uint8_t* data, std::size_t size) {
    const std::string text = fuzzenv::asText(data, size);
    const std::vector<unsigned char> decoded = base64::decode(text);
    int length = -1;
    const std::vector<unsigned char> viaFile = CryptoFile::_base64_decode(text, length);
    (void)viaFile;
    (void)Base64ParseData(text);

    // Bytes -> Base64 -> bytes, for the raw input as bytes.
    const std::string encoded = base64::encode(data, size);
    if (base64::decode(encoded) != std::vector<unsigned char>(data, data + size)) std::abort();
    if (!decoded.empty() && base64::decode(base64::encode(decoded.data(), decoded.size())) != decoded) std::abort();

    // The cipher is its own inverse.
    if (size > 0 && size < (1u << 20)) {
        std::vector<char> bytes(data, data + size);
        CryptoFile cipher("save.dat", save::kKeyGame);
        cipher._encrypt(bytes.data(), static_cast<int>(bytes.size()));
        cipher._decrypt(bytes.data(), static_cast<int>(bytes.size()));
        if (std::memcmp(bytes.data(), data, size) != 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    if (size == 0) return 0;
    const uint8_t kind = data[0] % 6;
    const uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    switch (kind) {
        case 0:
            fuzzenv::writeScratchFile(save::kSaveFile, body, length);
            gameRecord(save::kSaveFile, false);
            break;
        case 1: {
            const std::string name = save::activitySaveFile(1);
            fuzzenv::writeScratchFile(name, body, length);
            gameRecord(name.c_str(), true);
            break;
        }
        case 2:
            fuzzenv::writeScratchFile(save::bonusRecordFile(1), body, length);
            bonusRecord();
            break;
        case 3: {
            fuzzenv::writeScratchFile(save::kItemFile, body, length);
            SaveSlot slot;
            slot.readItemRecord();
            break;
        }
        case 4:
            fuzzenv::writeScratchFile(save::kHiScoreFile, body, length);
            hiScore(fuzzenv::asText(body, length));
            break;
        default: roundTrips(body, length); break;
    }
    // A refused file was renamed aside; the next input starts from a folder without it.
    fuzzenv::removeKeptAside();
    return 0;
}
