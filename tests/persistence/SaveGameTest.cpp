// Leaving a game for the menu and continuing it, on the real play layer: the saved record,
// what Continue rebuilds, and the cases that leave no record.
#include <array>
#include <ctime>
#include <filesystem>

#include "../props/PlayLayerFixture.h"
#include "engine/base/Clock.h"
#include "support/Scratch.h"
#include "game/persistence/Base64.h"
#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveRecords.h"

// These tests save a game from a real play layer, start the game again on the same data folder and
// compare what comes back. A test usually sets up the board and progress, saves through the stage
// flow or the game saver, then reads the file itself or lets a restarted layer continue from it.
// Since the restart builds a new layer, what it shows afterwards has to come from the disk. Other
// tests place damaged, unreadable or leftover files in the folder first and check that they count
// as no record, and whether they are kept aside, removed or left alone.
class SaveGame : public PlayLayerFixture {
protected:
    // A settled board of 37 blocks: columns of heights 9, 8, 6, 5, 3, 3, 2, 1, 0, 0 in
    // plain colours, with one bomb and one rainbow.
    static std::vector<std::string> board37() {
        // The heights add up to 37 and never rise from left to right, with the empty columns last,
        // so nothing is left to fall or close up when the board is set.
        const int heights[10] = {9, 8, 6, 5, 3, 3, 2, 1, 0, 0};
        const char* colours = "RGBYPGRYBP";
        std::vector<std::string> rows(10, "..........");
        // The colour index moves by 3 up a column and by 1 along a row, and no two letters at
        // those distances are equal, so touching plain blocks always differ. Row 2 of column 1
        // takes index 7, a 'Y'.
        for (int col = 0; col < 10; ++col)
            for (int row = 0; row < heights[col]; ++row) paint(rows, row, col, colours[(row * 3 + col) % 10]);
        // Both special blocks replace cells already painted (column 3 is 5 high, column 7 is 1
        // high), so the count stays 37.
        paint(rows, 2, 3, '*');
        paint(rows, 0, 7, '@');
        return rows;
    }
    // Opens the file directly, past the game saver, so a test sees what was really stored. The
    // buffer starts as zeros, so words that a short record does not fill decode as 0; check length
    // before trusting them.
    std::array<int32_t, save::kGameRecordWords> readRecord(const char* name, int& length) {
        std::array<unsigned char, save::kGameRecordBytes> bytes{};
        CryptoFile(name, save::kKeyGame).read(reinterpret_cast<char*>(bytes.data()), length, save::kGameRecordBytes);
        return save::GameRecord::fromBytes(bytes.data()).words;
    }
    // The name a damaged or unreadable file is kept under today.
    static std::string badName(const std::string& name) {
        // The day comes from the engine's clock, not straight from the system, and is read anew on
        // each call. The name ends in eight digits: year, month, day.
        const std::tm day = engine::Clock::localTime();
        char date[16];
        std::strftime(date, sizeof date, "%Y%m%d", &day);
        return name + ".bad-" + date;
    }
    // Asks the disk itself, so a directory of that name counts as well as a file.
    bool exists(const std::string& name) const { return std::filesystem::exists(dataDir + "/" + name); }
    // A directory where the file should be: it exists and cannot be read, even as root.
    void makeUnreadable(const std::string& name) const {
        // The file has to go first, because a directory cannot be created over a regular file. The
        // inner directory keeps the outer one from being empty, and the high score test hides a
        // file in it.
        std::filesystem::remove(dataDir + "/" + name);
        std::filesystem::create_directories(dataDir + "/" + name + "/inside");
    }
    // Play runs out of moves on an empty board: the result state follows.
    void finishStageWithScore(int stageIndex, int score) {
        // Progress is set after play has been entered, and both scores get the same value so that
        // the shown one has nothing to catch up. A failed assertion here ends only this helper;
        // the calling test runs on.
        enterPlayWithEmptyBoard();
        layer->progress().setStage(stageIndex);
        layer->progress().setScore(score);
        layer->progress().setDisplayScore(score);
        layer->flags().setBoardBusy(true);
        ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStateResult; }, 200));
        // Two more steps let the result state run before the caller reads the total or saves.
        step(2);
    }
};

TEST_F(SaveGame, GameLeftInPlayContinuesWithTheSameBoardScoreAndState) {
    enterPlayWithEmptyBoard();
    layer->progress().setStage(2);
    layer->progress().setScore(1234);
    layer->progress().setDisplayScore(1234);
    const auto rows = board37();
    setBoard(rows);
    // Checks the setup itself, so that a wrong count after the restart can be blamed on saving or
    // continuing.
    ASSERT_EQ(layer->boardView().numberOfBlocks(), 37);

    layer->stageFlow().backLogic();  // the options panel's main-menu button and the back key
    ASSERT_EQ(layer->getCurStateId(), kStateMenu);
    restartProcess();

    continueSavedGame();
    EXPECT_EQ(layer->getCurStateId(), kStatePlay) << "play resumes without the stage intro";
    // Play must also last: these steps would let a late change to another state show itself.
    step(90);
    EXPECT_EQ(layer->getCurStateId(), kStatePlay);
    EXPECT_EQ(layer->progress().stage(), 2);
    EXPECT_EQ(layer->progress().score(), 1234);
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 37);
    EXPECT_EQ(boardText(), rows);
}

TEST_F(SaveGame, PassedResultSavesTheNextStageWithTheTotalScore) {
    finishStageWithScore(3, 8200);
    const int total = layer->progress().totalScore();
    EXPECT_EQ(total, 8200 + 2000) << "an empty board pays the full bonus";
    // Saved from the result state, the record describes the game to come: stage 3 becomes 4, and
    // 8200 plus the bonus of 2000 makes a starting score of 10200.
    layer->gameSaver().saveGame();
    int length = 0;
    const auto words = readRecord(save::kSaveFile, length);
    ASSERT_EQ(length, save::kGameRecordBytes);
    EXPECT_EQ(words[0], 4) << "the index of the next stage";
    EXPECT_EQ(words[1], total);
    EXPECT_EQ(words[2], kStateStage);

    // The saver was called directly, so the walk back to the menu is made by hand before the
    // restart.
    layer->stageFlow().resetGame();
    layer->stageFlow().backToMainMenu();
    layer->changeState(kStateMenu);
    restartProcess();
    continueSavedGame();
    EXPECT_EQ(layer->getCurStateId(), kStateStage) << "the next stage's intro";
    ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStatePlay; }, 600));
    EXPECT_EQ(layer->progress().stage(), 4);
    EXPECT_EQ(layer->progress().score(), total);
}

TEST_F(SaveGame, FailedResultLeavesNoRecord) {
    enterPlayWithEmptyBoard();
    layer->progress().setStage(0);
    setBoard(board37());
    // A record is stored first, so that the failed result has something to take away; without it
    // the check below would pass on a folder that never held a save.
    layer->gameSaver().saveGame();
    ASSERT_TRUE(layer->gameSaver().savedGameExists());

    finishStageWithScore(0, 200);
    layer->gameSaver().saveGame();
    EXPECT_FALSE(layer->gameSaver().savedGameExists());
    // Starts at -1 so that a read which left it alone could not pass. The removed record is still
    // a file, only a much shorter one.
    int length = -1;
    const auto words = readRecord(save::kSaveFile, length);
    EXPECT_EQ(length, save::kRemovedRecordBytes);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(fileText(save::kSaveFile), "S2lwIA==") << "four zero bytes under the key";
}

TEST_F(SaveGame, MenuOrIntroSavesNothing) {
    layer->gameSaver().saveGame();
    // Looks for the file and not for a saved game, since a removed record also counts as no saved
    // game but leaves a file behind.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExistInWritablePath(save::kSaveFile));
}

TEST_F(SaveGame, DamagedRecordCountsAsNoSavedGame) {
    struct Case {
        const char* what;
        int word, value;
    };
    // Each case names one word of the record and the bad value to put there.
    const Case cases[] = {{"colour 9 on the board", save::kWordBoard + 55, 9},
                          {"colour 5 on the board", save::kWordBoard + 3, 5},
                          {"state 3", save::kWordState, 3},
                          {"negative stage", save::kWordStage, -2}};
    for (const Case& c : cases) {
        save::GameRecord record;
        // The record is built valid first, with one block on the board, and the bad value goes in
        // last, so the refusal can only be due to that word.
        record.words.fill(save::kEmptyCell);
        record.words[save::kWordStage] = 1;
        record.words[save::kWordScore] = 900;
        record.words[save::kWordState] = kStatePlay;
        record.setCell(0, 0, BlockColorBlue);
        record.words[static_cast<std::size_t>(c.word)] = c.value;
        const auto bytes = record.toBytes();
        // 412 bytes are 103 words of four bytes, which fits stage, score and state plus ten rows
        // of ten cells.
        ASSERT_TRUE(CryptoFile(save::kSaveFile, save::kKeyGame).write(reinterpret_cast<const char*>(bytes.data()), 412));
        EXPECT_FALSE(layer->gameSaver().savedGameExists()) << c.what;
        // Should Resume still be reached, a new game starts and no block is made of it.
        layer->gameSaver().loadGame();
        layer->gameSaver().resumeGame();
        EXPECT_EQ(layer->getCurStateId(), kStateStage) << c.what;
        EXPECT_FALSE(layer->flags().isResumed()) << c.what;
        // Back to the menu with a reset game, so that the next case does not start in the stage
        // intro this one led to.
        layer->changeState(kStateMenu);
        layer->stageFlow().resetGame();
    }
}

TEST_F(SaveGame, OversizedSaveFileIsNoRecordAndIsKeptAside) {
    std::vector<char> big(600, 1);
    ASSERT_TRUE(CryptoFile(save::kSaveFile, save::kKeyGame).write(big.data(), 600));
    // The text is taken before the saver looks at the file, because that look moves it to its
    // dated name.
    const std::string original = fileText(save::kSaveFile);
    EXPECT_FALSE(layer->gameSaver().savedGameExists());
    EXPECT_EQ(layer->gameSaver().saveSlot().length(), 0);
    EXPECT_EQ(fileText(badName(save::kSaveFile)), original);
}

TEST_F(SaveGame, ItemRecordReadsAsZeroWhenAbsentAndRoundTrips) {
    layer->gameSaver().loadItemInfo();
    EXPECT_EQ(layer->gameSaver().saveSlot().itemWord(0), 0);
    layer->gameSaver().saveSlot().setItemWord(0, 3);
    layer->gameSaver().saveSlot().setItemWord(1, 8);
    layer->gameSaver().saveItemInfo();
    // The slot is zeroed in memory, so the 3 and the 8 can only come back from the file.
    layer->gameSaver().saveSlot().setItemWord(0, 0);
    layer->gameSaver().saveSlot().setItemWord(1, 0);
    layer->gameSaver().loadItemInfo();
    EXPECT_EQ(layer->gameSaver().saveSlot().itemWord(0), 3);
    EXPECT_EQ(layer->gameSaver().saveSlot().itemWord(1), 8);
}

TEST_F(SaveGame, ActivityGameKeepsItsTimeAndCountersInItsOwnFile) {
    enterPlayWithEmptyBoard();
    // While the activity is active the saver uses another file, puts the time left where the stage
    // normally goes, and keeps the two counters in the settings store.
    layer->activity().setActive(true);
    layer->activity().setTimeLeft(17);
    layer->activity().setClearCount(3);
    layer->activity().setClearColor(2);
    layer->progress().setScore(640);
    setBoard(board37());
    layer->gameSaver().saveGame();
    EXPECT_EQ(storedInt("clear_count_act"), 3);
    EXPECT_EQ(storedInt("clear_color_act"), 2);
    int length = 0;
    const auto words = readRecord("save_act1.dat", length);
    ASSERT_EQ(length, save::kGameRecordBytes);
    EXPECT_EQ(words[0], 17) << "word 0 holds the seconds left";
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExistInWritablePath(save::kSaveFile));

    // Time and count are changed and the board emptied, so that 17, 3 and the 37 blocks must be
    // brought back by the load and resume.
    layer->activity().setTimeLeft(40);
    layer->activity().setClearCount(0);
    clearBoard();
    layer->gameSaver().loadGame();
    layer->gameSaver().resumeGame();
    EXPECT_EQ(layer->activity().timeLeft(), 17);
    EXPECT_EQ(layer->activity().clearCount(), 3);
    EXPECT_EQ(layer->activity().clearColor(), 2);
    EXPECT_EQ(layer->boardView().numberOfBlocks(), 37);

    // Removing the record resets the stored colour to 5 but leaves the running time alone: it
    // stays at the 40 that was set again by hand only if resuming had not changed it.
    layer->gameSaver().removeSavedGame();
    EXPECT_EQ(storedInt("clear_color_act"), 5);
    EXPECT_EQ(layer->activity().timeLeft(), 40);
    EXPECT_FALSE(layer->gameSaver().savedGameExists());
    layer->activity().setActive(false);
}

TEST_F(SaveGame, BonusStageSavesItsGoalsBesideTheGameRecord) {
    enterPlayWithEmptyBoard();
    layer->progress().setStage(4);
    layer->bonus().setKind(1);
    // The goals are given out of order on purpose.
    layer->bonus().goals() = {{3, {2, 9}}, {1, {5, 6}}};
    layer->bonus().setScoreBeforeBonus(12000);
    setBoard(board37());
    layer->gameSaver().saveGame();
    layer->bonus().setKind(0);
    int length = 0;
    readRecord(save::kSaveBonusFile, length);
    EXPECT_EQ(length, save::kGameRecordBytes);
    std::array<unsigned char, save::kBonusRecordBytes> bonus{};
    CryptoFile(save::bonusRecordFile(1), save::kKeyBonus).read(reinterpret_cast<char*>(bonus.data()), length, 28);
    ASSERT_EQ(length, save::kBonusRecordBytes);
    // The record holds the goal keys in rising order (1, 3), then their first values (5, 2), then
    // their second values (6, 9), and last the score before the bonus: seven words, 28 bytes.
    const int expected[7] = {1, 3, 5, 2, 6, 9, 12000};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(save::getWord(bonus.data(), i), expected[i]) << "word " << i;
    EXPECT_TRUE(layer->gameSaver().saveBonusGameExist());
    EXPECT_TRUE(layer->gameSaver().savedGameExists()) << "a saved bonus stage is a saved game";

    // The event that offered the bonus is gone: its record is removed, the game resumes.
    layer->gameSaver().loadGame();
    EXPECT_FALSE(layer->gameSaver().saveBonusGameExist());
    EXPECT_EQ(layer->gameSaver().saveSlot().length(), save::kGameRecordBytes);
}

TEST_F(SaveGame, HighScoreFileIsReadUpToItsLineBreakAndWrittenWhenMissing) {
    EXPECT_EQ(layer->progress().hiScore(), 1000);
    EXPECT_EQ(fileText(save::kHiScoreFile), "MTAwMA==");
    // The line break after the encoded score must not reach the decoder.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(save::kHiScoreFile, std::string_view("MTIzNDU=\n")));
    restartProcess();
    EXPECT_EQ(layer->progress().hiScore(), 12345);
}

// An existing file that cannot be read or decoded is never taken for a missing one: it is
// kept aside under a dated name before the game writes that name again.
TEST_F(SaveGame, UnreadableSaveIsKeptAsideBeforeTheNextSaveWritesItsName) {
    enterPlayWithEmptyBoard();
    layer->progress().setStage(6);
    setBoard(board37());
    layer->stageFlow().backLogic();
    ASSERT_TRUE(layer->gameSaver().savedGameExists());
    makeUnreadable(save::kSaveFile);
    // Capturing starts before the restart, so that messages from start-up are counted too. One
    // line is expected however often the file is looked for.
    testsupport::LogCapture log;
    restartProcess();
    EXPECT_FALSE(layer->gameSaver().savedGameExists());
    EXPECT_TRUE(std::filesystem::is_directory(dataDir + "/" + badName(save::kSaveFile)))
        << "the unreadable file is kept, not written over";
    EXPECT_EQ(log.count({save::kSaveFile, "cannot be read", badName(save::kSaveFile)}), 1);
}

TEST_F(SaveGame, UnreadableHighScoreIsKeptAsideAndNotOverwritten) {
    const std::string digits = "98765";
    const std::string text = base64::encode(reinterpret_cast<const unsigned char*>(digits.data()), digits.size());
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(save::kHiScoreFile, std::string_view(text)));
    restartProcess();
    ASSERT_EQ(layer->progress().hiScore(), 98765);
    const std::string saved = dataDir + "/" + save::kHiScoreFile;
    // The good file steps aside, a directory takes its name, and the file then goes inside it. The
    // name is now unreadable, yet the old score can still be found once the directory has been
    // renamed.
    std::filesystem::rename(saved, dataDir + "/keep");
    makeUnreadable(save::kHiScoreFile);
    std::filesystem::rename(dataDir + "/keep", saved + "/inside/file");
    restartProcess();
    EXPECT_EQ(layer->progress().hiScore(), 1000);
    EXPECT_EQ(fileText(badName(save::kHiScoreFile) + "/inside/file"), text) << "98765 survives aside";
    EXPECT_EQ(fileText(save::kHiScoreFile), "MTAwMA==");
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct DamagedFileCase {
    const char* name;
    const char* file;
    std::string content;  // the file's text as found on disk
};

// GoogleTest finds this by its name and signature and prints the case's name instead of its raw
// contents.
void PrintTo(const DamagedFileCase& c, std::ostream* os) { *os << c.name; }

class DamagedSaveFile : public SaveGame, public ::testing::WithParamInterface<DamagedFileCase> {};

TEST_P(DamagedSaveFile, IsLoggedKeptAsideAndReadsAsMissing) {
    const DamagedFileCase& c = GetParam();
    // The text is written as it stands, without enciphering, so the kept file can be compared with
    // it exactly.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(c.file, std::string_view(c.content)));
    testsupport::LogCapture log;
    restartProcess();
    EXPECT_FALSE(layer->gameSaver().savedGameExists());
    EXPECT_EQ(fileText(badName(c.file)), c.content);
    EXPECT_EQ(log.count({badName(c.file)}), 1) << "one log line names the kept file";
    if (std::string(c.file) == save::kHiScoreFile) {
        EXPECT_EQ(layer->progress().hiScore(), 1000);
    }
}

// Enciphers a copy in memory and encodes it as Base64, so that a case can cut or shorten the text
// before it is written to disk.
std::string encipheredText(const char* key, const std::vector<char>& bytes) {
    std::vector<char> copy = bytes;
    CryptoFile("x", key)._encrypt(copy.data(), static_cast<int>(copy.size()));
    return base64::encode(reinterpret_cast<const unsigned char*>(copy.data()), copy.size());
}

std::string hugeStageRecord() {
    save::GameRecord record;
    record.words.fill(-1);
    // Only 647 below the largest 32-bit integer: a check for negative stages alone would let it
    // through. Key and length are right, so the refusal must come from the values.
    record.words[save::kWordStage] = 2147483000;
    record.words[save::kWordScore] = 100;
    record.words[save::kWordState] = 2;
    const auto bytes = record.toBytes();
    return encipheredText(save::kKeyGame, std::vector<char>(bytes.begin(), bytes.end()));
}

// The cut save still decodes: 412 bytes make 552 characters, and the first 300 give 225 whole
// bytes, so its length gives it away. The bonus case has 20 bytes where 28 are due.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveFile,
    ::testing::Values(
        DamagedFileCase{"truncated_high_score", save::kHiScoreFile, "OTg3NjU"},  // "98765" cut after "987"
        DamagedFileCase{"garbage_high_score", save::kHiScoreFile, "not a score!"},
        DamagedFileCase{"high_score_of_letters", save::kHiScoreFile, "YWJj"},  // "abc"
        DamagedFileCase{"truncated_save", save::kSaveFile, encipheredText(save::kKeyGame, std::vector<char>(412, 3)).substr(0, 300)},
        DamagedFileCase{"wrong_length_save", save::kSaveFile, encipheredText(save::kKeyGame, std::vector<char>(200, 3))},
        DamagedFileCase{"huge_stage_save", save::kSaveFile, hugeStageRecord()},
        DamagedFileCase{"wrong_length_bonus_record", "gamemode_1.dat", encipheredText(save::kKeyBonus, std::vector<char>(20, 1))}),
    [](const ::testing::TestParamInfo<DamagedFileCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(SaveGame, StaleTemporaryFilesOfOurOwnNamesAreRemovedAtStartUp) {
    // A name the game uses, then ".tmp-" and exactly six characters: these are removed.
    for (const char* name : {"save.dat.tmp-Ab12Cd", "gamemode_1.dat.tmp-zzzzzz", "hiscore.txt.tmp-000000"})
        testsupport::writeFile(dataDir + "/" + name, "partial");
    // Each of these breaks one half of that rule: the first has a base name the game does not own,
    // the second a suffix of 13 characters.
    for (const char* name : {"notes.txt.tmp-Ab12Cd", "save.dat.tmp-longer-suffix"})
        testsupport::writeFile(dataDir + "/" + name, "not ours");
    restartProcess();
    EXPECT_FALSE(exists("save.dat.tmp-Ab12Cd"));
    EXPECT_FALSE(exists("gamemode_1.dat.tmp-zzzzzz"));
    EXPECT_FALSE(exists("hiscore.txt.tmp-000000"));
    EXPECT_TRUE(exists("notes.txt.tmp-Ab12Cd")) << "another program's file";
    EXPECT_TRUE(exists("save.dat.tmp-longer-suffix")) << "not a name the atomic writer makes";
}
