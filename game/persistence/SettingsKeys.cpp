/*
 * Holds the table of settings keys with their typed defaults and the helpers that read and write
 * settings by key. A typed read looks its key up in the table and hands the default found there to
 * the settings store, which returns it when nothing was stored. The type of the default must match
 * the read function; otherwise the read is logged and uses a zero value. Writes bypass the table,
 * so they check neither the key nor its type, and each one flushes the store.
 */
#include "game/persistence/SettingsKeys.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/content/LanguageUtil.h"

namespace keys {

std::string scoreOnBegin(int actMode) { return stringFormat("scoreOnBegin%d", actMode); }

std::string pack(int propType) { return stringFormat("pack_%d", propType); }

// Used for the table's pack entries, so a pack key that was never written reads as 1 for types 0
// to 4 and as 0 for type 5.
int packDefault(int propType) { return propType == 5 ? 0 : 1; }

const std::vector<SettingKey>& catalogue() {
    // Built once, on the first call, and kept until the program ends, so the reference returned
    // here and the pointers from find() stay valid. The literal's type picks the variant
    // alternative: 100.0f makes a float entry, whereas a plain 100 would make an int one and
    // readSettingFloat would no longer find its default.
    static const std::vector<SettingKey> table = [] {
        std::vector<SettingKey> t = {
            {kActModeLevel, 0},
            {kActModeHiScore, 0},
            {kClearCountAct, 0},
            {kClearColorAct, 5},
            {kMillCount, 4},
            {scoreOnBegin(0), 0},
            {scoreOnBegin(1), 0},
            {kUnlockBuyLife, false},
            {kOldClearScore, false},
            {kFirstRunOldClearScore, true},
            {kActTask1, false},
            {kActTask2, false},
            {kLuckyStars, 0},
            {kHammerCount, 0},
            {kShuffleCount, 0},
            {kSelectedColorCount, 0},
            {kAddTimeCount, 0},
            {kActLifeCount, 0},
            {kIsFirstPlay, false},
            {kUseRefreshItem, false},
            {kProfileLevel, 1},
            {kProfileExp, 0},
            {kShowDot, true},
            {kActTask3, false},
            {kLastLoginTime, 0},
            {kTotalLoginDays, 1},
            {kTotalAwardDays, 0},
            {kFreeLuckyDrawIsReset, true},
            {kFreeLuckyDrawLastTime, 0},
            {kUnionOnceGet, false},
            {kVolume, 100.0f},
            {kSoundSave, false},
            {kTouchMode, true},
            {kHasHelp, false},
            {kActIphoneJoined, false},
            {kUseSamsungKey, true},
            {kGiftDateS, 0},
            {kGiftDateState, std::string()},
            {kCloseAllChallenge, false},
            {kShareId, 0},
            {kChallengeVersion, 0},
            {kLotteryVersion, 0},
            {kSlotsVersion, 0},
            {kChallengeIndex, -1},
            {kHasUnreadNews, true},
            {kNextChallengeTime, 0},
            {kChallengeState, 1},
            {kOnlineState, 0},
            {kChallengeClaimDue, 0},
        };
        // Adds "pack_0" to "pack_5" with the defaults 1, 1, 1, 1, 1, 0.
        for (int type = 0; type <= 5; ++type) t.push_back({pack(type), packDefault(type)});
        return t;
    }();
    return table;
}

// A linear search by exact, case-sensitive name; the first match wins.
const SettingKey* find(const std::string& name) {
    for (const SettingKey& key : catalogue()) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

}  // namespace keys

namespace {

template <class T>
T catalogDefault(const std::string& key) {
    const keys::SettingKey* entry = keys::find(key);
    if (entry != nullptr) {
        // get_if gives null when the entry holds another type, so a mismatch falls through to the
        // log line just as an unknown key does. Asking for "Volume" as an int gives the default 0,
        // not 100.
        if (const T* value = std::get_if<T>(&entry->defaultValue)) return *value;
    }
    engine::log("settings key %s is not catalogued with this type; reading with a zero default", key.c_str());
    return T{};
}

}  // namespace

bool readSettingBool(const std::string& key) {
    // The default is looked up on every read, even when a value is stored, so a key missing from
    // the table is logged each time it is read.
    return engine::UserDefault::getInstance()->getBoolForKey(key, catalogDefault<bool>(key));
}

int readSettingInt(const std::string& key) {
    // For example, "MillCount" reads as 4 until a value is stored.
    return engine::UserDefault::getInstance()->getIntegerForKey(key, catalogDefault<int>(key));
}

float readSettingFloat(const std::string& key) {
    return engine::UserDefault::getInstance()->getFloatForKey(key, catalogDefault<float>(key));
}

std::string readSettingString(const std::string& key) {
    return engine::UserDefault::getInstance()->getStringForKey(key, catalogDefault<std::string>(key));
}

// Each call commits by itself; code that changes several keys together can use the store directly
// and flush once, as removeSavedGame does.
void storeSettingBool(const std::string& key, bool value) {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(key, value);
    store->flush();
}

void storeSettingInt(const std::string& key, int value) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(key, value);
    store->flush();
}

void storeSettingFloat(const std::string& key, float value) {
    auto* store = engine::UserDefault::getInstance();
    store->setFloatForKey(key, value);
    store->flush();
}

void storeSettingString(const std::string& key, const std::string& value) {
    auto* store = engine::UserDefault::getInstance();
    store->setStringForKey(key, value);
    store->flush();
}
