// The host's version report: which keys set which fields, what absent or mistyped keys
// leave, and the exact, case-sensitive channel markers.
#include <gtest/gtest.h>

#include "game/online/GameConfig.h"

namespace {

class GameConfigTest : public ::testing::Test {
protected:
    void SetUp() override { config->reset(); }
    void TearDown() override { config->reset(); }
    GameConfig* config = GameConfig::GetInstance();
};

TEST_F(GameConfigTest, ReportSetsTheFieldsAndAbsentKeysKeepTheirs) {
    config->SetVersionInfo(
        R"({"plugs": ["OPPO", "huawei"], "versionCode": 42, "vantorChannel": "oppo", "versionName": "2.1", "imsi": 460})");
    EXPECT_EQ(config->plugs, (std::vector<std::string>{"OPPO", "huawei"}));
    EXPECT_EQ(config->versionCode, "42");
    EXPECT_EQ(config->channel, "oppo");
    EXPECT_EQ(config->versionName, "2.1");
    EXPECT_EQ(config->imsi, 460);
    EXPECT_TRUE(config->hasChannel("OPPO"));
    EXPECT_FALSE(config->hasChannel("oppo")) << "markers match exactly";
    EXPECT_FALSE(config->hasChannel("hua"));

    // A second report without those keys: texts stay, the two integers fall back to 0,
    // plugs are appended to.
    config->SetVersionInfo(R"({"plugs": ["xiaomi"]})");
    EXPECT_EQ(config->plugs.size(), 3u);
    EXPECT_TRUE(config->hasChannel("xiaomi"));
    EXPECT_EQ(config->channel, "oppo");
    EXPECT_EQ(config->versionName, "2.1");
    EXPECT_EQ(config->versionCode, "0");
    EXPECT_EQ(config->imsi, 0);
}

TEST_F(GameConfigTest, MistypedOrBrokenReportsChangeNothingUnsafe) {
    config->SetVersionInfo(R"({"vantorChannel": "desktop", "versionName": "1.0"})");
    const char* reports[] = {
        "not json",
        "[1, 2]",
        R"({"plugs": "huawei", "vantorChannel": 5, "versionName": null, "versionCode": "42", "imsi": "x"})",
        R"({"plugs": [1, null, {"a": 1}]})",
    };
    for (const char* report : reports) {
        SCOPED_TRACE(report);
        config->SetVersionInfo(report);
        EXPECT_TRUE(config->plugs.empty());
        EXPECT_EQ(config->channel, "desktop");
        EXPECT_EQ(config->versionName, "1.0");
    }
}

}  // namespace

namespace {

// A report from a broken or hostile host: deep nesting, trailing bytes. Nothing of it is taken.
TEST(GameConfigHostileReport, DeepOrTrailingReportsAreIgnoredWithoutACrash) {
    GameConfig* config = GameConfig::GetInstance();
    config->reset();
    config->SetVersionInfo(R"({"vantorChannel": "oppo", "versionName": "2.1"})");
    const std::string reports[] = {
        std::string(1000000, '['),
        "{\"plugs\":" + std::string(200000, '[') + std::string(200000, ']') + "}",
        R"({"vantorChannel": "evil"} trailing)",
        R"({"vantorChannel": "evil"}{"versionName": "9"})",
    };
    for (const std::string& report : reports) {
        SCOPED_TRACE(report.substr(0, 30));
        config->SetVersionInfo(report);
        EXPECT_EQ(config->channel, "oppo");
        EXPECT_EQ(config->versionName, "2.1");
        EXPECT_TRUE(config->plugs.empty());
    }
    config->reset();
}

}  // namespace
