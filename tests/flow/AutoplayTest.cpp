// The built-in player's choice of tap, and `glimzo --headless --autoplay --seed` runs that
// repeat frame by frame and whose trace agrees with the rules of the game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "app/desktop/Autoplay.h"
#include "support/Scratch.h"

namespace {

using Grid = std::array<int, 100>;

// Ten rows of text, the top row (9) first: digits are colours, '.' is empty, '@' rainbow.
Grid grid(const std::vector<std::string>& rows) {
    // Cells are numbered row * 10 + col with row 0 at the bottom, while the text lists the top row
    // first, so text line i lands on row 9 - i. For example rows[8][2] goes to cell 12: row 1,
    // column 2.
    Grid g;
    g.fill(-1);
    for (int i = 0; i < 10; ++i)
        for (int col = 0; col < 10; ++col) {
            const char c = rows[static_cast<size_t>(i)][static_cast<size_t>(col)];
            g[static_cast<size_t>((9 - i) * 10 + col)] = c == '.' ? -1 : c == '@' ? 7 : c - '0';
        }
    return g;
}

// Each case sets one tie-break rule against another and expects the tap as {row, column}. The tap
// is the highest cell of the chosen group, leftmost among equals: in "reaches_higher" both groups
// have three cells, and the one made of (0,4), (0,5) and (1,4) is tapped at (1,4). A board where
// no two neighbours match gives {-1, -1}.
TEST(AutoplayChoice, TakesTheLargestGroupThenTheHigherRowThenTheLeftColumn) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::array<int, 2> expected;
    };
    const std::vector<std::string> empty(10, "..........");
    std::vector<std::string> tie = empty;
    tie[8] = "..11...22.";  // two pairs on row 1: the left one
    std::vector<std::string> higher = empty;
    higher[9] = "33........";  // row 0
    higher[7] = ".......44.";  // row 2: higher wins the tie
    std::vector<std::string> larger = empty;
    larger[9] = "000.11....";  // two groups of three: the one that reaches row 1
    larger[8] = "....1.....";
    std::vector<std::string> rainbow = empty;
    rainbow[9] = "0@0.11....";  // the rainbow joins the red pair into three
    std::vector<std::string> none = empty;
    none[9] = "0101010101";
    for (const Case& c : {Case{"tie", tie, {1, 2}}, Case{"higher", higher, {2, 7}}, Case{"reaches_higher", larger, {1, 4}},
                          Case{"rainbow", rainbow, {0, 0}}, Case{"none", none, {-1, -1}}}) {
        EXPECT_EQ(glimzo::Autoplay::chooseTap(grid(c.rows)), c.expected) << c.name;
    }
}

// The code stays -1 unless the program exited normally, so a run that never got that far cannot
// pass for exit code 0.
struct AutoplayRunResult {
    int code = -1;
    std::string trace;
};

// Plays one seeded game in a separate process and hands back its exit code and whole trace. The
// tag keeps the data directory, trace and log of each run apart, so the second run cannot pick up
// what the first one saved.
AutoplayRunResult runAutoplay(const std::string& tag, long frames) {
    const std::string out = testsupport::programScratch().path();
    std::filesystem::create_directories(out);
    // Saved data left in this directory would give the run a different starting point, and two
    // runs with the same seed could then differ.
    std::filesystem::remove_all(out + "/data-" + tag);
    const std::string tracePath = out + "/" + tag + ".jsonl";
    // The emulator macro is a string literal joined to its neighbours at compile time. It stands
    // outside the single quotes because it is a command prefix, while the quotes keep paths with
    // spaces in one piece. Output and errors both go to the log.
    const std::string cmd = "SDL_AUDIODRIVER=dummy " GLIMZO_TEST_EMULATOR "'" + std::string(GLIMZO_BINARY_DIR) + "/glimzo' --headless --autoplay " +
                            "--seed 7 --frames " + std::to_string(frames) + " --data-dir '" + out + "/data-" + tag +
                            "' --trace '" + tracePath + "' >'" + out + "/" + tag + ".log' 2>&1";
    const int status = std::system(cmd.c_str());
    AutoplayRunResult run;
    // std::system returns a wait status, not the exit code, so it has to be unpacked; anything but
    // a normal exit becomes -1.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(tracePath);
    std::stringstream text;
    // If the trace file could not be opened, nothing is copied and the trace stays empty, which
    // the test checks for before reading any line.
    text << in.rdbuf();
    run.trace = text.str();
    return run;
}

// Runs the same seed twice and compares the traces as text, then replays the first one line by
// line, working out each removal and result again from the recorded numbers.
TEST(AutoplayRun, PlaysSeveralStagesRepeatablyAndByTheRules) {
    ASSERT_TRUE(std::filesystem::exists(std::string(GLIMZO_BINARY_DIR) + "/glimzo")) << "build the glimzo target first";
    const AutoplayRunResult first = runAutoplay("first", 12000);
    const AutoplayRunResult second = runAutoplay("second", 12000);
    ASSERT_EQ(first.code, 0);
    ASSERT_FALSE(first.trace.empty());
    EXPECT_EQ(first.trace, second.trace) << "a seeded run repeats frame by frame";

    std::istringstream lines(first.trace);
    std::string line;
    // The latest tap not yet matched to a removal, or null. A tap that removes nothing is simply
    // replaced by the next one.
    Json::Value tap;
    int stages = 0, removals = 0, results = 0, passed = 0, menus = 0;
    while (std::getline(lines, line)) {
        Json::Value rec;
        std::string errors;
        std::istringstream one(line);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), one, &rec, &errors)) << line;
        const std::string event = rec["event"].asString();
        if (event == "tap") {
            ASSERT_EQ(rec["board"].size(), 100u) << line;
            tap = rec;
        } else if (event == "remove") {
            ASSERT_FALSE(tap.isNull()) << "a removal without a tap: " << line;
            Grid g;
            // The board recorded with the tap still holds the group, so its size can be counted
            // independently of the number the game reports.
            for (int i = 0; i < 100; ++i) g[static_cast<size_t>(i)] = tap["board"][i].asInt();
            const int n = rec["n"].asInt();
            EXPECT_EQ(n, glimzo::Autoplay::groupSize(g, tap["row"].asInt(), tap["col"].asInt())) << line;
            // Points grow with the square of the group: n = 4 with K = 1 gives 5 * 4 * 4 = 80. The
            // arithmetic is 64-bit from the first factor on.
            EXPECT_EQ(rec["points"].asInt64(), 5LL * n * n * rec["K"].asInt64()) << line;
            // Using up the tap makes a second removal without a new tap fail the check above.
            tap = Json::Value();
            ++removals;
        } else if (event == "result") {
            const int left = rec["remaining"].asInt();
            // The bonus shrinks with the square of the blocks left and stops at zero: 0 left gives
            // 2000, 5 left gives 1500, 10 left gives 0, and 11 would give -420 without the clamp.
            EXPECT_EQ(rec["bonus"].asInt(), std::max(0, 2000 - 20 * left * left)) << line;
            EXPECT_EQ(rec["passed"].asBool(), rec["score"].asInt() >= rec["target"].asInt()) << line;
            ++results;
            passed += rec["passed"].asBool();
        } else if (event == "stage") {
            ++stages;
        } else if (event == "menu") {
            ++menus;
        }
    }
    // The checks in the loop only run for events that occur, so these lower limits make sure the
    // run was long enough to exercise them.
    EXPECT_GE(stages, 4);
    EXPECT_GE(passed, 2);
    EXPECT_GE(results, 3);
    EXPECT_GE(removals, 50);
    EXPECT_GE(menus, 2) << "a game over leads back to the menu and a new game";
}

}  // namespace
