// The string table's parser and loader: entries end at ';' or a line feed, only
// "key=text" with exactly one '=' counts, nothing is trimmed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "game/content/LanguageUtil.h"
#include "support/GameProcess.h"

namespace {

// One table text with the entries it must yield and the keys whose lookup must give null. The
// absent keys catch pieces that a looser parser would let in.
struct ParseCase {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> present;
    std::vector<std::string> absent;
};

// GoogleTest finds this by argument lookup and prints the case name instead of dumping the
// members, which hold control characters.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class LanguageUtilParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LanguageUtilParse, TakesExactlyTheWellFormedEntries) {
    const ParseCase& c = GetParam();
    // A table of its own, not the shared instance, so no file is needed and the cases cannot
    // affect one another.
    LanguageUtil table;
    table.loadText(c.text);
    for (const auto& [key, text] : c.present) {
        const char* got = table.getStrByKey(key);
        // Must be a fatal check: building a std::string from a null pointer on the next line is
        // undefined.
        ASSERT_NE(got, nullptr) << "key '" << key << "' missing";
        EXPECT_EQ(std::string(got), text) << "key '" << key << "'";
    }
    for (const std::string& key : c.absent) EXPECT_EQ(table.getStrByKey(key), nullptr) << "key '" << key << "'";
}

// "a=b=c" has two equals signs and is dropped whole, so neither "a" nor "a=b" becomes a key. With
// "one=1\r\n" the entry ends at the line feed and the text keeps its "\r", but after ";" the "\r"
// is a piece of its own without "=" and disappears. The zero-byte case passes the length 9, since
// a plain literal would end before "b=2;" ever reached the parser. Case names become part of the
// test names, hence letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageUtilParse,
    ::testing::Values(
        ParseCase{"two_lines", "title=Hello;\nscore=Score %d;\n", {{"title", "Hello"}, {"score", "Score %d"}}, {"", "\n"}},
        ParseCase{"several_equals", "a=b=c;\nok=1", {{"ok", "1"}}, {"a", "a=b"}},
        ParseCase{"empty_text_and_empty_key", "key=;\n=text;", {{"key", ""}, {"", "text"}}, {}},
        ParseCase{"crlf_with_semicolons", "one=1;\r\ntwo=2;\r\n", {{"one", "1"}, {"two", "2"}}, {"\r", "\rtwo"}},
        ParseCase{"crlf_without_semicolons", "one=1\r\ntwo=2\r\n", {{"one", "1\r"}, {"two", "2\r"}}, {}},
        ParseCase{"no_equals_and_spaces_kept", "junk\n k = v ;", {{" k ", " v "}}, {"junk", "k"}},
        ParseCase{"later_entry_wins", "k=old;k=new", {{"k", "new"}}, {}},
        ParseCase{"stops_at_zero_byte", std::string("a=1;\0b=2;", 9), {{"a", "1"}}, {"b"}}),
    [](const ::testing::TestParamInfo<ParseCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST(LanguageUtilSplit, KeepsEmptyPiecesAndTheLastOne) {
    // The second argument is a set of separators, not one string. Two in a row give an empty piece
    // between them and one at the end gives an empty piece after it, so "a;;b;" makes four.
    EXPECT_EQ(LanguageUtil::split("a;;b;", ";\n"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(LanguageUtil::split("", ";"), (std::vector<std::string>{""}));
    EXPECT_EQ(LanguageUtil::split("x\ny;z", ";\n"), (std::vector<std::string>{"x", "y", "z"}));
}

class LanguageUtilLoad : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimzo-text-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer, and
        // dir may be taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        gametest::startFreshProcess(dir, nullptr, /*loggedInToday=*/false);
        engine::FileUtils::getInstance()->setAssetRoot(dir);  // the tests write the string table
    }
    void TearDown() override {
        gametest::stopProcess();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(LanguageUtilLoad, MissingFileGivesNoTableAndTheNextCallTriesAgain) {
    // The failed load must not be remembered: the file written below has to be found by the next
    // call in the same process.
    EXPECT_EQ(LanguageUtil::getInstance(), nullptr);
    EXPECT_EQ(textForKey("MainLayerStr8"), "MainLayerStr8") << "a missing entry shows its key";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the table is loaded.
    std::ofstream(dir + "/labelttf.properties") << "MainLayerStr8=Stars %d;\n";
    LanguageUtil* table = LanguageUtil::getInstance();
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->getStrByKey("MainLayerStr8"), "Stars %d");
    EXPECT_EQ(formatKey("MainLayerStr8", 12), "Stars 12");
    EXPECT_EQ(table->getStrByKey("mainlayerstr8"), nullptr) << "keys are case-sensitive";
}

// Table texts are outside input: their placeholders are checked against the arguments the
// game passes, and a text that does not fit is shown with the arguments appended.
TEST_F(LanguageUtilLoad, HostileFormatTextsNeitherCrashNorWriteMemory) {
    // The first four texts do not fit the single integer each is given: wrong type, %n, one
    // placeholder too many, and an excessive width. The last one fits and shows that %% still
    // becomes a plain percent sign.
    std::ofstream(dir + "/labelttf.properties")
        << "MainLayerStr34=%s%s%s%s%s%s%s%s;\nMainLayerStr37=Stage %n%d;\nMainLayerStr38=%d %d;\n"
           "MainLayerStr10=%999999d;\nMainLayerStr8=Costs %d stars (100%%);\n";
    ASSERT_NE(LanguageUtil::getInstance(), nullptr);
    EXPECT_EQ(formatKey("MainLayerStr34", 98765), "%s%s%s%s%s%s%s%s 98765");
    EXPECT_EQ(formatKey("MainLayerStr37", 3), "Stage %n%d 3");
    EXPECT_EQ(formatKey("MainLayerStr38", 1), "%d %d 1");
    EXPECT_EQ(formatKey("MainLayerStr10", 7), "%999999d 7");
    EXPECT_EQ(formatKey("MainLayerStr8", 12), "Costs 12 stars (100%)");
}

// One text with its arguments, the expected result and the flag that tells whether the text fitted
// them.
struct FormatCase {
    const char* name;
    std::string text;
    std::vector<FormatArg> args;
    std::string shown;
    bool matched;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class TableTextFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TableTextFormat, FillsOnlyPlaceholdersThatFitTheArguments) {
    const FormatCase& c = GetParam();
    // Starts as the opposite of the expected value, so the check passes only if formatTableText
    // really writes the flag.
    bool matched = !c.matched;
    std::string shown;
    // The arguments go in as a braced list, whose length is set in the source, so each count needs
    // its own call. The default branch passes exactly two; a case with three would silently lose
    // its last argument.
    switch (c.args.size()) {
        case 0: shown = formatTableText(c.text, {}, &matched); break;
        case 1: shown = formatTableText(c.text, {c.args[0]}, &matched); break;
        default: shown = formatTableText(c.text, {c.args[0], c.args[1]}, &matched); break;
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(matched, c.matched);
}

// A text that does not fit is shown unfilled with the arguments after it: "%*d" with 3 and 4 gives
// "%*d 3 4", and "50%" without arguments gets nothing added, not even a space. The rule is not
// symmetric: an argument left over after the placeholders still counts as a match, while a
// placeholder without an argument does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableTextFormat,
    ::testing::Values(
        FormatCase{"integers", "%d blocks %d points", {5, 80}, "5 blocks 80 points", true},
        FormatCase{"text_and_integer", "You got %s x%d", {"Hammer", 2}, "You got Hammer x2", true},
        FormatCase{"width_flags_precision", "[%-4d|%05d]", {7, 42}, "[7   |00042]", true},
        FormatCase{"real", "%.2f s", {1.5}, "1.50 s", true},
        FormatCase{"length_modifier", "%ld", {-3}, "-3", true},
        FormatCase{"percent_sign", "100%% %d", {1}, "100% 1", true},
        FormatCase{"no_placeholders", "Hello", {}, "Hello", true},
        FormatCase{"too_many_placeholders", "%s%s%s", {1}, "%s%s%s 1", false},
        FormatCase{"surplus_argument_unshown", "Meteor Trial", {0}, "Meteor Trial", true},
        FormatCase{"text_where_integer_goes", "%d", {"x"}, "%d x", false},
        FormatCase{"integer_where_text_goes", "%s", {3}, "%s 3", false},
        FormatCase{"writes_memory", "%n", {3}, "%n 3", false},
        FormatCase{"pointer", "%p", {3}, "%p 3", false},
        FormatCase{"star_width", "%*d", {3, 4}, "%*d 3 4", false},
        FormatCase{"huge_width", "%100000d", {3}, "%100000d 3", false},
        FormatCase{"ends_inside", "50%", {}, "50%", false}),
    [](const ::testing::TestParamInfo<FormatCase>& paramInfo) { return std::string(paramInfo.param.name); });

TEST(LanguageUtilAsset, ShipsEveryKeyTheFlowShows) {
    // Both shared instances are dropped so that neither an earlier asset root nor an earlier table
    // is reused. The root must be set before getInstance, which loads the file from it.
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance()->setAssetRoot(GLIMZO_TEST_ASSETS);
    LanguageUtil::resetInstance();
    LanguageUtil* table = LanguageUtil::getInstance();
    ASSERT_NE(table, nullptr);
    for (const char* key : {"MainLayerStr34", "MainLayerStr37", "MainLayerStr38", "MainLayerStr38_act", "MainLayerStr38_max",
                            "StageStateSrt1", "StageStateSrt1_act", "StageStateSrt2", "AlertViewStr1", "AlertViewStr2",
                            "AlertViewStr3", "AlertViewStr4", "AlertViewStr5", "AlertViewStr6", "AlertViewStr7",
                            "AlertViewStr8", "GameOverStateStr1", "ResultStateSrt1", "ResultStateSrt2", "MainLayerStr16",
                            "MainLayerStr17", "MainLayerStr19", "MainLayerStr20", "MainLayerStr21"}) {
        // Not fatal, so one run names every missing key.
        EXPECT_NE(table->getStrByKey(key), nullptr) << key;
    }
    // Drops the shipped table again; a later test would otherwise get it instead of loading its
    // own.
    LanguageUtil::resetInstance();
    engine::FileUtils::resetInstance();
}

}  // namespace
