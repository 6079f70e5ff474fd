// The catalogue of every key the game keeps in the settings store, with its type and the
// default a read gives before the key was ever written. Code reads and writes through these
// names so that a key is spelled once; `readSetting*` take the catalogued default.
// Depends on: engine UserDefault.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace keys {

// Game flow, modes and the saved game.
inline constexpr const char* kActModeLevel = "actmode_lv";          // int 0
inline constexpr const char* kActModeHiScore = "actmode_hscore";    // int 0
inline constexpr const char* kClearCountAct = "clear_count_act";    // int 0
inline constexpr const char* kClearColorAct = "clear_color_act";    // int 5
inline constexpr const char* kMillCount = "MillCount";              // int 4
inline constexpr const char* kUnlockBuyLife = "UNLOCK_BUY_LIFE";    // bool false
inline constexpr const char* kOldClearScore = "old_clear_score_key";             // bool false
inline constexpr const char* kFirstRunOldClearScore = "first_run_old_clear_score";  // bool true
inline constexpr const char* kActTask1 = "act_task1";               // bool false
inline constexpr const char* kActTask2 = "act_task2";               // bool false
// "scoreOnBegin%d" with 0 (normal game) or 1 (activity mode): int 0.
std::string scoreOnBegin(int actMode);

// Props, player and rewards.
inline constexpr const char* kLuckyStars = "luckystars";            // int 0
// "pack_%d" with the prop type 0 to 5: int 1 for types 0 to 4, 0 for type 5.
std::string pack(int propType);
int packDefault(int propType);
inline constexpr const char* kHammerCount = "hammerCount";          // int 0
inline constexpr const char* kShuffleCount = "shuffleCount";        // int 0
inline constexpr const char* kSelectedColorCount = "selectedColorCount";  // int 0
inline constexpr const char* kAddTimeCount = "addTimeCount";        // int 0
inline constexpr const char* kActLifeCount = "actLifeCount";        // int 0
inline constexpr const char* kIsFirstPlay = "isFirstPlay";          // bool false (true = played before)
inline constexpr const char* kUseRefreshItem = "useRefreshItem";    // bool false
inline constexpr const char* kProfileLevel = "profile_level";       // int 1
inline constexpr const char* kProfileExp = "profile_exp";           // int 0
inline constexpr const char* kShowDot = "showdot";                  // bool true
inline constexpr const char* kActTask3 = "act_task3";               // bool false
inline constexpr const char* kLastLoginTime = "last_login_time";    // int 0
inline constexpr const char* kTotalLoginDays = "total_login_days";  // int 1
inline constexpr const char* kTotalAwardDays = "total_award_days";  // int 0
inline constexpr const char* kFreeLuckyDrawIsReset = "free_luckydraw_isreset";    // bool true
inline constexpr const char* kFreeLuckyDrawLastTime = "free_luckydraw_last_time";  // int 0
inline constexpr const char* kUnionOnceGet = "union_once_get";      // bool false

// Settings, screens and the host.
inline constexpr const char* kVolume = "Volume";                    // float 100
inline constexpr const char* kSoundSave = "sound_save";             // bool false
inline constexpr const char* kTouchMode = "touchmode";              // bool true
inline constexpr const char* kHasHelp = "hashelp";                  // bool false
inline constexpr const char* kActIphoneJoined = "ActIphone_Joined_0";  // bool false
inline constexpr const char* kUseSamsungKey = "USE_SAMSUNG_KEY";    // bool true
inline constexpr const char* kGiftDateS = "giftDateS";              // int 0
inline constexpr const char* kGiftDateState = "giftDateState";      // string ""

// Remote configuration and challenges.
inline constexpr const char* kCloseAllChallenge = "closeAllChallenge";  // bool false
inline constexpr const char* kShareId = "shareid";                  // int 0
inline constexpr const char* kChallengeVersion = "challengver";     // int 0
inline constexpr const char* kLotteryVersion = "lottery";           // int 0
inline constexpr const char* kSlotsVersion = "solts";               // int 0
inline constexpr const char* kChallengeIndex = "challengeindex";    // int -1
inline constexpr const char* kHasUnreadNews = "hasUnreadNews";      // bool true
inline constexpr const char* kNextChallengeTime = "nextChallengeTime";  // int 0
inline constexpr const char* kChallengeState = "challengeState";    // int 1
inline constexpr const char* kOnlineState = "onlineState";          // int 0
// A finished challenge whose reward waits for its claim, so that a killed process loses no
// reward: bit 1 the local one, bit 2 the online one.
inline constexpr const char* kChallengeClaimDue = "challengeClaimDue";  // int 0

using SettingValue = std::variant<bool, int, float, std::string>;

// One catalogued key: its exact name and the default of its type.
struct SettingKey {
    std::string name;
    SettingValue defaultValue;
};

// Every key of the game, the formatted ones expanded ("pack_0" to "pack_5", "scoreOnBegin0/1").
const std::vector<SettingKey>& catalogue();
// The catalogued entry of a key, or nullptr for a key the game does not use.
const SettingKey* find(const std::string& name);

}  // namespace keys

// Typed reads that take the catalogued default (a key missing from the catalogue, or of
// another type, falls back to the type's zero value and is logged).
bool readSettingBool(const std::string& key);
int readSettingInt(const std::string& key);
float readSettingFloat(const std::string& key);
std::string readSettingString(const std::string& key);
// Typed writes, each followed at once by a flush so that a killed process loses nothing.
void storeSettingBool(const std::string& key, bool value);
void storeSettingInt(const std::string& key, int value);
void storeSettingFloat(const std::string& key, float value);
void storeSettingString(const std::string& key, const std::string& value);
