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

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> present;
    std::vector<std::string> absent;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class LanguageUtilParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LanguageUtilParse, TakesExactlyTheWellFormedEntries) {
    const ParseCase& c = GetParam();
    LanguageUtil table;
    table.loadText(c.text);
    for (const auto& [key, text] : c.present) {
        const char* got = table.getStrByKey(key);
        ASSERT_NE(got, nullptr) << "key '" << key << "' missing";
        EXPECT_EQ(std::string(got), text) << "key '" << key << "'";
    }
    for (const std::string& key : c.absent) EXPECT_EQ(table.getStrByKey(key), nullptr) << "key '" << key << "'";
}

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
    EXPECT_EQ(LanguageUtil::split("a;;b;", ";\n"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(LanguageUtil::split("", ";"), (std::vector<std::string>{""}));
    EXPECT_EQ(LanguageUtil::split("x\ny;z", ";\n"), (std::vector<std::string>{"x", "y", "z"}));
}

class LanguageUtilLoad : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimzo-text-XXXXXX").string();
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
    EXPECT_EQ(LanguageUtil::getInstance(), nullptr);
    EXPECT_EQ(textForKey("MainLayerStr8"), "MainLayerStr8") << "a missing entry shows its key";
    std::ofstream(dir + "/labelttf.properties") << "MainLayerStr8=Stars %d;\n";
    LanguageUtil* table = LanguageUtil::getInstance();
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->getStrByKey("MainLayerStr8"), "Stars %d");
    EXPECT_EQ(formatKey("MainLayerStr8", 12), "Stars 12");
    EXPECT_EQ(table->getStrByKey("mainlayerstr8"), nullptr) << "keys are case-sensitive";
}

TEST(LanguageUtilAsset, ShipsEveryKeyTheFlowShows) {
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
        EXPECT_NE(table->getStrByKey(key), nullptr) << key;
    }
    LanguageUtil::resetInstance();
    engine::FileUtils::resetInstance();
}

}  // namespace
