/*
 * Tests pin down the byte layout of the save records and the bounds their checks enforce. Records
 * are built in memory, turned into bytes with toBytes and read back with fromBytes, so no save
 * file is touched. The check functions answer with a text: an empty one accepts the record, any
 * other gives the reason for refusing it.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/persistence/SaveRecords.h"

using save::GameRecord;

TEST(SaveRecords, WordsAreLittleEndianWithoutPadding) {
    GameRecord record;
    // Filling with -1 first makes the cells empty; words 0 to 2 are then overwritten, and of the
    // cells only (9, 9) gets another value.
    record.words.fill(-1);
    record.words[0] = 0x01020304;
    record.words[1] = 7500;
    record.words[2] = 1;
    record.setCell(9, 9, 7);
    const auto bytes = record.toBytes();
    // Three leading words and 100 cells make 103 words of 4 bytes, 412 in all. Cell (0, 0) is word
    // 3 and starts at byte 12; cell (9, 9) is word 3 + 99 = 102 and starts at byte 408.
    ASSERT_EQ(bytes.size(), 412u);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    // 7500 is 0x1D4C, so byte 4 holds 0x4C and byte 5 holds 0x1D.
    EXPECT_EQ(bytes[4], 7500 & 0xFF);
    EXPECT_EQ(bytes[5], 7500 >> 8);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[12], 0xFF) << "an empty cell is -1";
    EXPECT_EQ(bytes[408], 7) << "cell (9, 9) is word 102";
    EXPECT_EQ(GameRecord::fromBytes(bytes.data()).words, record.words);
}

TEST(SaveRecords, BonusAndItemRecordsKeepTheirWordOrder) {
    save::BonusRecord bonus{1, 3, 4, 0, 9, 12, 6400};
    const auto b = bonus.toBytes();
    ASSERT_EQ(b.size(), 28u);
    const int expected[7] = {1, 3, 4, 0, 9, 12, 6400};
    // getWord takes a word index, not a byte offset: word 6 is bytes 24 to 27.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(save::getWord(b.data(), i), expected[i]) << "word " << i;
    const save::BonusRecord back = save::BonusRecord::fromBytes(b.data());
    EXPECT_EQ(back.putAsideScore, 6400);
    EXPECT_EQ(back.needed2, 12);

    save::ItemRecord item;
    item.words = {5, -2, 0, 0};
    EXPECT_EQ(save::ItemRecord::fromBytes(item.toBytes().data()).words, item.words);
}

TEST(SaveRecords, GameRecordIsRefusedForAnyFieldOutsideWhatTheGameWrites) {
    struct Case {
        const char* what;
        int state, stage, badCode;
        bool refused;
        int score = 1200;
    };
    const Case cases[] = {
        {"play with plain, bomb, rainbow and empty cells", 2, 3, -1, false},
        {"stage intro", 1, 4, -1, false},
        {"state id 0", 0, 3, -1, true},
        {"state id 3", 3, 3, -1, true},
        {"negative stage", 2, -1, -1, true},
        {"colour 5 in play", 2, 0, 5, true},
        {"colour 8 in play", 2, 0, 8, true},
        {"colour -2 in play", 2, 0, -2, true},
        {"colour 5 in a stage-intro record is never read", 1, 0, 5, false},
        {"the widest stage", 1, save::kMaxStage, -1, false},
        {"a stage no game reaches (the target formula would overflow)", 2, 2147483647, -1, true},
        {"one stage too far", 1, save::kMaxStage + 1, -1, true},
        {"the widest score", 2, 3, -1, false, save::kMaxScore},
        {"a score no game reaches", 2, 3, -1, true, 2147483647},
        {"negative score", 2, 3, -1, true, -5},
    };
    for (const Case& c : cases) {
        GameRecord record;
        record.words[save::kWordStage] = c.stage;
        record.words[save::kWordScore] = c.score;
        record.words[save::kWordState] = c.state;
        // A fixed pattern mixes the cell codes: i = 8 gives an empty cell, i = 5 gives 7 and i =
        // 12 gives 2.
        for (int i = 0; i < 100; ++i) record.setCell(i / 10, i % 10, (i % 9 == 8) ? -1 : (i % 8 == 5 ? 6 + i % 2 : i % 5));
        // -1 can stand for "no bad code" because it is the valid code of an empty cell and would
        // never be a case for refusal.
        if (c.badCode != -1) record.setCell(4, 6, c.badCode);
        const std::string why = save::checkGameRecord(record);
        EXPECT_EQ(!why.empty(), c.refused) << c.what << ": " << why;
    }
}

TEST(SaveRecords, BonusRecordNeedsTwoPlainGoalColoursAndCountsTheGameCanReach) {
    EXPECT_TRUE(save::checkBonusRecord({0, 4, 1, 2, 5, 6, 0}).empty());
    // Equal colours are refused here and descending ones below, so the first goal colour must be
    // the smaller.
    EXPECT_FALSE(save::checkBonusRecord({2, 2, 1, 2, 5, 6, 0}).empty());
    EXPECT_FALSE(save::checkBonusRecord({0, 6, 1, 2, 5, 6, 0}).empty());
    EXPECT_FALSE(save::checkBonusRecord({0, 1, -1, 2, 5, 6, 0}).empty());
    EXPECT_FALSE(save::checkBonusRecord({3, 1, 1, 2, 5, 6, 0}).empty()) << "goal colours out of order";
    EXPECT_TRUE(save::checkBonusRecord({0, 1, 100, 0, 17, 6, 1000000000}).empty()) << "the widest values";
    EXPECT_FALSE(save::checkBonusRecord({0, 1, 101, 2, 5, 6, 0}).empty()) << "more blocks than a board holds";
    EXPECT_FALSE(save::checkBonusRecord({0, 1, 1, 2, 0, 6, 0}).empty()) << "a goal needs at least one block";
    EXPECT_FALSE(save::checkBonusRecord({0, 1, 1, 2, 5, 2147483647, 0}).empty());
    EXPECT_FALSE(save::checkBonusRecord({0, 1, 1, 2, 5, 6, -1}).empty()) << "negative put-aside score";
    EXPECT_FALSE(save::checkBonusRecord({0, 1, 1, 2, 5, 6, 2147483647}).empty());
}

TEST(SaveRecords, FileNamesAreFormattedWithTheModeNumber) {
    EXPECT_EQ(save::activitySaveFile(1), "save_act1.dat");
    EXPECT_EQ(save::bonusRecordFile(1), "gamemode_1.dat");
}
