// `glimzo --headless --autoplay activity`: the built-in player enters the activity mode
// through its intro panel and plays whole activity games; their trace follows the mode's
// rules and repeats frame by frame.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "app/desktop/AppOptions.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "support/Scratch.h"

namespace {

// Checks the activity mode from outside, by running the built program and reading the trace it
// writes. The helper starts one headless run with a fixed seed and frame count, then returns the
// parsed records and, on request, the raw text. One test stays in this process and tries the
// command line parser; the other walks the records with a small model of level and clock, then
// runs the program again and compares the raw traces.
std::vector<Json::Value> runActivityAutoplay(const std::string& tag, std::string* raw) {
    const std::string out = testsupport::programScratch().path();
    std::filesystem::create_directories(out);
    // Each tag has its own data directory, emptied before the run: settings or stars left by an
    // earlier run would change the game and break the comparison.
    std::filesystem::remove_all(out + "/act-" + tag);
    const std::string tracePath = out + "/act-" + tag + ".jsonl";
    // The emulator macro is joined to its neighbours by the compiler, so it must be a string
    // literal, empty or ending in a space.
    const std::string cmd = "SDL_AUDIODRIVER=dummy " GLIMZO_TEST_EMULATOR "'" + std::string(GLIMZO_BINARY_DIR) +
                            "/glimzo' --headless --autoplay activity --seed 3 --frames 20000 --data-dir '" + out +
                            "/act-" + tag + "' --trace '" + tracePath + "' >'" + out + "/act-" + tag + ".log' 2>&1";
    const int status = std::system(cmd.c_str());
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::ifstream in(tracePath);
    std::stringstream text;
    text << in.rdbuf();
    if (raw) *raw = text.str();
    std::vector<Json::Value> records;
    std::istringstream lines(text.str());
    std::string line;
    Json::CharReaderBuilder builder;
    while (std::getline(lines, line)) {
        Json::Value record;
        std::string errors;
        std::istringstream one(line);
        // A line that does not parse is left out of the records but remains in the raw text, so
        // the comparison of two runs still covers it.
        if (Json::parseFromStream(builder, one, &record, &errors)) records.push_back(record);
    }
    return records;
}

TEST(ActivityAutoplay, TheCommandLineNamesTheModeOrLeavesItClassic) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        bool activity;
    };
    // The third case shows that an option following --autoplay is not taken for a mode name; the
    // last, that an unknown mode is refused.
    for (const Case& c : {Case{{"--autoplay", "activity", "--seed", "3"}, true, true},
                          Case{{"--autoplay=activity"}, true, true},
                          Case{{"--autoplay", "--seed", "3"}, true, false},
                          Case{{"--autoplay", "classic"}, true, false},
                          Case{{"--autoplay"}, true, false},
                          Case{{"--autoplay", "bonus"}, false, false}}) {
        glimzo::AppOptions options;
        const glimzo::ParseOutcome outcome = glimzo::parseAppOptions(c.args, options);
        EXPECT_EQ(outcome.ok, c.ok) << c.args.size() << " args: " << outcome.error;
        if (!c.ok) continue;
        EXPECT_TRUE(options.autoplay);
        EXPECT_EQ(options.autoplayActivity, c.activity) << c.args[0];
    }
}

TEST(ActivityAutoplay, PlaysWholeActivityGamesByTheModesRules) {
    ASSERT_TRUE(std::filesystem::exists(std::string(GLIMZO_BINARY_DIR) + "/glimzo")) << "build the glimzo target first";
    std::string first;
    const std::vector<Json::Value> trace = runActivityAutoplay("first", &first);
    ASSERT_FALSE(trace.empty());

    // The model of the game in progress. A lastSeconds of zero or less means there is no earlier
    // tick to compare with.
    int level = 0, games = 0, paidContinues = 0, declined = 0, lastSeconds = -1;
    bool clockRanOut = false;
    for (size_t i = 0; i < trace.size(); ++i) {
        const Json::Value& r = trace[i];
        const std::string event = r["event"].asString();
        if (event == "acttime") {
            const int seconds = r["seconds"].asInt();
            // Within a stretch the clock must fall by exactly one: 12 then 11 passes, 12 then 10
            // fails. After 0 the next value may be anything, as it belongs to a new clock.
            if (lastSeconds > 0) {
                EXPECT_EQ(seconds, lastSeconds - 1) << "frame " << r["frame"].asInt();
            }
            lastSeconds = seconds;
            clockRanOut = clockRanOut || seconds == 0;
        } else if (event == "remove") {
            if (r["n"].asInt() >= 6) lastSeconds = -1;  // groups of six or more add seconds between ticks
        } else if (event == "actlevel") {
            EXPECT_EQ(r["level"].asInt(), level + 1) << "one level at a time";
            level = r["level"].asInt();
            EXPECT_GE(r["score"].asInt(), ActivityRank::getlvScore(level - 1));
        } else if (event == "actcontinue") {
            lastSeconds = -1;  // a continue gives six seconds
            const std::string answer = r["answer"].asString();
            paidContinues += answer == "stars";
            declined += answer == "declined";
            EXPECT_EQ(r["price"].asInt(), 10);
        } else if (event == "actresult") {
            ++games;
            EXPECT_EQ(r["level"].asInt(), level);
            // The bonus starts above level five: level 5 earns the table's value alone, level 6
            // five stars more.
            EXPECT_EQ(r["stars"].asInt(), ActivityResult::getLvRward(level) + (level > 5 ? 5 : 0));
            level = 0;
            // Game over follows the result, then the menu.
            bool over = false;
            for (size_t j = i + 1; j < trace.size() && !over; ++j) over = trace[j]["event"].asString() == "gameover";
            // The run stops at a fixed frame, so a result among the last records may lack its
            // ending. With 1000 records, index 801 is excused and index 800 is not.
            EXPECT_TRUE(over || i + 200 > trace.size());
        }
    }
    // These totals keep the loop from passing on a trace in which the events it checks hardly
    // occur.
    EXPECT_TRUE(clockRanOut);
    EXPECT_GE(games, 3);
    EXPECT_GE(paidContinues, 1) << "the continue is taken while the stars last";
    EXPECT_GE(declined, 1) << "and declined once they are gone";

    std::string second;
    runActivityAutoplay("second", &second);
    EXPECT_EQ(first, second) << "the same seed gives the same run";
}

}  // namespace
