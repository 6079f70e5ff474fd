// The built-in player and the challenges, as `glimzo --headless --autoplay` plays them: with
// the sample event server, whose configuration wants challenges, it opens the offer from the
// level indicator, accepts the online challenge and claims its reward once it is reached;
// without a server it leaves the level indicator alone.
#include "OnlineTestSupport.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

using online_test::EventServerProcess;
using online_test::readFile;
using online_test::TempDir;
using online_test::writeFile;

namespace {

class ChallengeAutoplay : public ::testing::Test {
protected:
    // The generated asset tree with its own "server" file (links to everything else).
    void makeAssets(const std::string& server) {
        for (const auto& entry : std::filesystem::directory_iterator(GLIMZO_TEST_ASSETS)) {
            if (entry.path().filename() == "server") continue;
            std::filesystem::create_symlink(entry.path(), assets / entry.path().filename());
        }
        writeFile(assets / "server", server);
    }
    // One seeded self-played run on a fresh data directory; the records of its trace.
    std::vector<Json::Value> play(long frames) {
        const std::string cmd = "SDL_AUDIODRIVER=dummy " GLIMZO_TEST_EMULATOR "'" + std::string(GLIMZO_BINARY_DIR) +
                                "/glimzo' --headless --autoplay --seed 7 --frames " + std::to_string(frames) +
                                " --assets '" + assets.path() + "' --data-dir '" + data.path() + "' --trace '" +
                                (out / "t.jsonl") + "' >'" + (out / "run.log") + "' 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(out / "run.log");
        std::vector<Json::Value> records;
        std::istringstream lines(readFile(out / "t.jsonl"));
        std::string line;
        while (std::getline(lines, line)) {
            Json::Value record;
            std::istringstream one(line);
            std::string errors;
            EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), one, &record, &errors)) << line;
            records.push_back(record);
        }
        return records;
    }
    static std::vector<Json::Value> challengeSteps(const std::vector<Json::Value>& records) {
        std::vector<Json::Value> steps;
        for (const Json::Value& r : records) {
            if (r["event"].asString() == "challenge") steps.push_back(r);
        }
        return steps;
    }
    std::string analytics() const { return readFile(data / "analytics.jsonl"); }

    TempDir assets;
    TempDir data;
    TempDir out;
};

}  // namespace

TEST_F(ChallengeAutoplay, WithTheSampleServerTheOnlineChallengeIsAcceptedFromTheLevelIndicatorAndClaimed) {
    EventServerProcess server(std::string(GLIMZO_SOURCE_DIR) + "/tools/sample-events");
    ASSERT_GT(server.port(), 0) << server.process().output();
    makeAssets(server.base());
    const std::vector<Json::Value> records = play(40000);
    ASSERT_FALSE(records.empty());
    const std::vector<Json::Value> steps = challengeSteps(records);
    ASSERT_FALSE(steps.empty()) << "no challenge step in the trace";
    // The sample's current entry: stage 3 for 30 stars (plus a tenth of the level).
    EXPECT_EQ(steps[0]["action"].asString(), "accept");
    EXPECT_EQ(steps[0]["id"].asString(), "online-1577836800-3");
    EXPECT_GE(steps[0]["reward"].asInt(), 30);
    // Opened as a player opens it: the level dialog, then its challenge button.
    EXPECT_NE(analytics().find("等级按钮"), std::string::npos);
    EXPECT_NE(analytics().find("点击等级挑战按钮"), std::string::npos);
    // Once the goal is reached, its reward is claimed, once.
    int completes = 0, claims = 0;
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i]["id"], steps[0]["id"]);
        const std::string action = steps[i]["action"].asString();
        completes += action == "complete";
        claims += action == "claim";
        if (action == "claim") {
            EXPECT_EQ(steps[i - 1]["action"].asString(), "complete");
        }
    }
    EXPECT_LE(claims, 1);
    if (completes > claims) {
        // Only a goal reached as the run ends may still wait for its claim.
        EXPECT_EQ(completes, claims + 1);
        EXPECT_GT(steps.back()["frame"].asInt64(), records.back()["frame"].asInt64() - 200);
    }
    if (completes == 0) {
        // The run never passed stage 3: no stage intro of the fourth stage either.
        for (const Json::Value& r : records) {
            if (r["event"].asString() == "stage") {
                EXPECT_LT(r["stage"].asInt(), 3);
            }
        }
    }
}

TEST_F(ChallengeAutoplay, WithoutAServerTheLevelIndicatorIsLeftAlone) {
    makeAssets("\n");
    const std::vector<Json::Value> records = play(6000);
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(challengeSteps(records).empty());
    EXPECT_EQ(analytics().find("等级按钮"), std::string::npos) << analytics();
}
