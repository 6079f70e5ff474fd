/*
 * Checks the settings catalogue: the defaults that keys yield before anything is stored, the
 * uniqueness of the names, and that stored values outlive the store object. TempDataDir gives each
 * test an empty directory and a freshly started process, so no value left by another test can mask
 * a default.
 */
#include <gtest/gtest.h>

#include <set>

#include "TempDataDir.h"
#include "game/persistence/SettingsKeys.h"

using SettingsKeysTest = TempDataDir;

TEST_F(SettingsKeysTest, FreshStoreGivesEachKeyItsCataloguedDefault) {
    struct IntCase {
        std::string key;
        int expected;
    };
    const IntCase ints[] = {{"MillCount", 4},      {"clear_color_act", 5}, {"challengeindex", -1},
                            {"challengeState", 1}, {"total_login_days", 1}, {"profile_level", 1},
                            {"pack_0", 1},         {"pack_4", 1},          {"pack_5", 0},
                            {"luckystars", 0},     {"scoreOnBegin1", 0}};
    for (const IntCase& c : ints) EXPECT_EQ(readSettingInt(c.key), c.expected) << c.key;
    EXPECT_TRUE(readSettingBool("first_run_old_clear_score"));
    EXPECT_TRUE(readSettingBool("touchmode"));
    EXPECT_TRUE(readSettingBool("hasUnreadNews"));
    EXPECT_FALSE(readSettingBool("isFirstPlay"));
    EXPECT_FLOAT_EQ(readSettingFloat("Volume"), 100.0f);
    EXPECT_EQ(readSettingString("giftDateState"), "");
}

TEST_F(SettingsKeysTest, CatalogueNamesAreUniqueAndFormattedKeysExpanded) {
    std::set<std::string> names;
    // insert().second is false when the name is already in the set, so a duplicate fails here and
    // is reported by name.
    for (const keys::SettingKey& key : keys::catalogue()) EXPECT_TRUE(names.insert(key.name).second) << key.name;
    for (int type = 0; type <= 5; ++type) EXPECT_NE(keys::find(keys::pack(type)), nullptr) << "pack_" << type;
    EXPECT_NE(keys::find("scoreOnBegin0"), nullptr);
    EXPECT_EQ(keys::find("scoreOnBegin2"), nullptr);
}

TEST_F(SettingsKeysTest, StoredValuesSurviveReopeningTheStore) {
    storeSettingInt(keys::scoreOnBegin(0), 3100);
    storeSettingInt(keys::scoreOnBegin(1), 250);
    storeSettingBool(keys::kUseRefreshItem, true);
    // Dropping the instance sends the reads below through a new one, so they succeed only with
    // values that reached storage.
    engine::UserDefault::resetInstance();
    EXPECT_EQ(readSettingInt("scoreOnBegin0"), 3100) << "the normal game keeps its own starting score";
    EXPECT_EQ(readSettingInt("scoreOnBegin1"), 250);
    EXPECT_TRUE(readSettingBool("useRefreshItem"));
}
