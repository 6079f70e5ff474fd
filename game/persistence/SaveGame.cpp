// The saved game's files and values: the enciphered game record and the mode's keys of the
// settings store.
#include "game/persistence/SaveGame.h"

#include "engine/platform/UserDefault.h"
#include "game/persistence/CryptoFile.h"
#include "game/persistence/SettingsKeys.h"

namespace save {

std::string gameFile(bool activity) { return activity ? activitySaveFile(1) : std::string(kSaveFile); }

void storeModeValues(const SavedGame& game) {
    auto* store = engine::UserDefault::getInstance();
    if (game.activity) {
        store->setIntegerForKey(keys::kClearCountAct, game.clearCount);
        store->flush();
        store->setIntegerForKey(keys::kClearColorAct, game.clearColor);
        store->flush();
    } else if (game.millCount >= 0) {
        store->setIntegerForKey(keys::kMillCount, game.millCount);
        store->flush();
    }
}

SavedGame readModeValues(bool activity) {
    SavedGame game;
    game.activity = activity;
    if (activity) {
        game.clearCount = readSettingInt(keys::kClearCountAct);
        game.clearColor = readSettingInt(keys::kClearColorAct);
    } else {
        game.millCount = readSettingInt(keys::kMillCount);
    }
    return game;
}

void resetModeValues(bool activity) {
    auto* store = engine::UserDefault::getInstance();
    if (activity) {
        store->setIntegerForKey(keys::kActModeLevel, 0);
        store->setIntegerForKey(keys::kClearCountAct, 0);
        store->setIntegerForKey(keys::kClearColorAct, 5);
        store->flush();
    } else {
        store->setIntegerForKey(keys::kMillCount, 4);
        store->flush();
    }
}

bool writeGameRecord(const std::string& file, const GameRecord& record) {
    const auto bytes = record.toBytes();
    return CryptoFile(file, kKeyGame).write(reinterpret_cast<const char*>(bytes.data()), kGameRecordBytes);
}

void writeRemovedGameRecord(bool activity) {
    const char removed[kRemovedRecordBytes] = {0, 0, 0, 0};
    CryptoFile(gameFile(activity), kKeyGame).write(removed, kRemovedRecordBytes);
}

}  // namespace save
