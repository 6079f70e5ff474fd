// The saved game's, the bonus stage's and the player's records written and read on their
// own, without a play layer: what goes into which file or key, and what comes back.
#include <gtest/gtest.h>

#include "TempDataDir.h"
#include "game/persistence/BonusSave.h"
#include "game/persistence/SaveGame.h"
#include "game/persistence/SaveSlot.h"
#include "game/persistence/SettingsData.h"
#include "game/persistence/SettingsKeys.h"

namespace {

using PlainRecordsTest = TempDataDir;

TEST_F(PlainRecordsTest, ModeValuesGoToTheirOwnModesKeysOnly) {
    struct Case {
        const char* what;
        bool activity;
        int millCount;
        int expectMill, expectCount, expectColor;
    };
    const Case cases[] = {
        {"activity game", true, 1, 3, 7, 2},
        {"normal game", false, 1, 1, 0, 5},
        {"normal game without a windmill count", false, -1, 3, 0, 5},
    };
    for (const Case& c : cases) {
        storeSettingInt(keys::kMillCount, 3);
        storeSettingInt(keys::kClearCountAct, 0);
        storeSettingInt(keys::kClearColorAct, 5);
        save::SavedGame game;
        game.activity = c.activity;
        game.clearCount = 7;
        game.clearColor = 2;
        game.millCount = c.millCount;
        save::storeModeValues(game);
        engine::UserDefault::resetInstance();  // what was flushed, as the next process reads it
        EXPECT_EQ(save::readModeValues(false).millCount, c.expectMill) << c.what;
        const save::SavedGame activity = save::readModeValues(true);
        EXPECT_EQ(activity.clearCount, c.expectCount) << c.what;
        EXPECT_EQ(activity.clearColor, c.expectColor) << c.what;
    }
}

TEST_F(PlainRecordsTest, ResetModeValuesGiveANewGamesValues) {
    storeSettingInt(keys::kActModeLevel, 4);
    storeSettingInt(keys::kClearCountAct, 9);
    storeSettingInt(keys::kClearColorAct, 1);
    storeSettingInt(keys::kMillCount, 2);
    save::resetModeValues(true);
    engine::UserDefault::resetInstance();
    EXPECT_EQ(readSettingInt(keys::kActModeLevel), 0);
    EXPECT_EQ(readSettingInt(keys::kClearCountAct), 0);
    EXPECT_EQ(readSettingInt(keys::kClearColorAct), 5);
    EXPECT_EQ(readSettingInt(keys::kMillCount), 2) << "the normal game's count is not the activity mode's";
    save::resetModeValues(false);
    engine::UserDefault::resetInstance();
    EXPECT_EQ(readSettingInt(keys::kMillCount), 4);
}

TEST_F(PlainRecordsTest, GameRecordReadsBackFromItsModesFileUntilRemoved) {
    save::GameRecord record;
    record.words.fill(save::kEmptyCell);
    record.words[save::kWordStage] = 6;
    record.words[save::kWordScore] = 12345;
    record.words[save::kWordState] = 2;
    record.setCell(0, 0, 3);
    record.setCell(9, 9, 7);
    ASSERT_TRUE(save::writeGameRecord(save::gameFile(false), record));
    SaveSlot slot;
    slot.readGameRecord(save::kSaveFile);
    ASSERT_TRUE(slot.holdsRecord());
    EXPECT_EQ(slot.gameRecord().words, record.words);
    slot.readGameRecord(save::gameFile(true));
    EXPECT_EQ(slot.length(), 0) << "the activity mode's file is another one";

    save::writeRemovedGameRecord(false);
    slot.readGameRecord(save::kSaveFile);
    EXPECT_FALSE(slot.holdsRecord());
    EXPECT_EQ(slot.length(), save::kRemovedRecordBytes);
}

TEST_F(PlainRecordsTest, BonusRecordReadsBackUntilRemoved) {
    EXPECT_FALSE(save::bonusGameExists());
    const save::BonusRecord written{1, 3, 4, 0, 9, 12, 2500};
    save::writeBonusGame(written);
    save::BonusRecord read;
    ASSERT_TRUE(save::readBonusGame(read));
    EXPECT_EQ(read.toBytes(), written.toBytes());
    save::removeBonusGame();
    EXPECT_FALSE(save::bonusGameExists());
    EXPECT_FALSE(save::readBonusGame(read));
}

TEST_F(PlainRecordsTest, PlayerRecordLoadLeavesEveryCounterInTheStore) {
    EXPECT_FALSE(save::hasPlayedBefore());
    storeSettingInt(keys::kLuckyStars, 31);
    storeSettingInt(keys::kShuffleCount, 2);
    storeSettingInt(keys::kActLifeCount, 5);
    const save::PlayerRecord record = save::loadPlayerRecord();
    EXPECT_EQ(record.luckyStars, 31);
    EXPECT_EQ(record.shuffleCount, 2);
    EXPECT_EQ(record.actLifeCount, 5);
    EXPECT_EQ(record.hammerCount, 0);
    engine::UserDefault::resetInstance();
    for (const char* key : {keys::kHammerCount, keys::kAddTimeCount, keys::kShuffleCount, keys::kSelectedColorCount,
                            keys::kActLifeCount})
        EXPECT_TRUE(engine::UserDefault::getInstance()->hasKey(key)) << key;

    save::storeFirstPlay();
    save::storeLuckyStars(20);  // commits the first run's marks with the balance
    engine::UserDefault::resetInstance();
    EXPECT_TRUE(save::hasPlayedBefore());
    EXPECT_TRUE(readSettingBool(keys::kSoundSave));
    EXPECT_EQ(save::loadPlayerRecord().luckyStars, 20);
}

}  // namespace
