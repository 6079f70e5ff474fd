// The player's record in the settings store.
#include "game/persistence/SettingsData.h"

#include "engine/platform/UserDefault.h"
#include "game/persistence/SettingsKeys.h"

namespace save {

// The stored flag reads opposite to its key text: true means an earlier run has already written it
// through storeFirstPlay.
bool hasPlayedBefore() { return engine::UserDefault::getInstance()->getBoolForKey(keys::kIsFirstPlay); }

void storeFirstPlay() {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keys::kSoundSave, true);
    store->setBoolForKey(keys::kIsFirstPlay, true);
    // kAddTimeCount and kActLifeCount are not set here; the reload in loadPlayerRecord writes them
    // on the first load.
    store->setIntegerForKey(keys::kHammerCount, 0);
    store->setIntegerForKey(keys::kShuffleCount, 0);
    store->setIntegerForKey(keys::kSelectedColorCount, 0);
}

PlayerRecord loadPlayerRecord() {
    auto* store = engine::UserDefault::getInstance();
    PlayerRecord record;
    // The balance is only read; storeLuckyStars is what writes it, so loading cannot alter it.
    record.luckyStars = store->getIntegerForKey(keys::kLuckyStars);
    // Takes the field by reference, so one call fills the record and writes the same number back
    // under the same key.
    auto reload = [&](int& value, const char* key) {
        value = store->getIntegerForKey(key);
        store->setIntegerForKey(key, value);
    };
    reload(record.hammerCount, keys::kHammerCount);
    reload(record.addTimeCount, keys::kAddTimeCount);
    reload(record.shuffleCount, keys::kShuffleCount);
    reload(record.selectedColorCount, keys::kSelectedColorCount);
    reload(record.actLifeCount, keys::kActLifeCount);
    store->flush();
    return record;
}

void storeLuckyStars(int luckyStars) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(keys::kLuckyStars, luckyStars);
    store->flush();
}

}  // namespace save
