/*
 * Checks how the desktop program reads its command line: a list of words goes into
 * parseAppOptions, which fills an AppOptions and returns a result with an ok flag and an error
 * text. Good lines are compared field by field, and a table of bad ones must each fail with a
 * message that names the problem. Options left out keep their defaults, and the optional fields
 * stay empty, so "not given" can be told from zero. The last test covers wrapLines, which breaks a
 * long message into short lines at its spaces.
 */
#include "app/desktop/AppOptions.h"
#include "app/desktop/Runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using glimzo::AppOptions;
using glimzo::parseAppOptions;

namespace {

// Splits a line at spaces, much as a shell would but without quoting, so a value that contains a
// space cannot be written this way. Several spaces in a row give no empty words.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string w;
    for (char c : line) {
        if (c == ' ') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    // The last word has no space after it and is added here; an empty line gives an empty list.
    if (!w.empty()) out.push_back(w);
    return out;
}

}  // namespace

// A width of 0 stands for a size that was not given; the parser refuses 0 as a value, so the two
// cannot be confused.
TEST(AppOptions, DefaultsWithNoArguments) {
    AppOptions o;
    auto r = parseAppOptions({}, o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_EQ(o.width, 0);
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_FALSE(o.clockEpoch.has_value());
    EXPECT_TRUE(o.screenshots.empty());
    EXPECT_FALSE(o.placeholderAdverts) << "a player's desktop shows no adverts";
    EXPECT_FALSE(o.verbose);
}

// Both spellings are mixed on purpose, "--seed 1" with a separate value and "--assets=a" with an
// equals sign. The seed is the largest 32-bit unsigned number, and frame 119 is the last one of a
// run of 120, so both sit right at their limits.
TEST(AppOptions, EveryOptionSetsItsField) {
    AppOptions o;
    auto r = parseAppOptions(words("--headless --frames 120 --size 320x480 --seed 4294967295 --data-dir d "
                                   "--assets=a --lang en --clock 1700000000 --input in.txt "
                                   "--screenshot 0:first.png --screenshot=119:dir/last.png --trace t.jsonl --demo "
                                   "--ads placeholder --renderer software --verbose"),
                             o);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(o.headless);
    // The fallback differs from the expected value, so an option that was not set shows up as a
    // failed comparison instead of an exception.
    EXPECT_EQ(o.frames.value_or(-1), 120);
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.seed.value_or(0), 4294967295u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.lang, "en");
    EXPECT_DOUBLE_EQ(o.clockEpoch.value_or(0), 1700000000.0);
    EXPECT_EQ(o.inputFile, "in.txt");
    // --screenshot may be repeated: the shots add up in the order given, where a second value
    // could have replaced the first.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 0);
    EXPECT_EQ(o.screenshots[0].file, "first.png");
    EXPECT_EQ(o.screenshots[1].frame, 119);
    EXPECT_EQ(o.screenshots[1].file, "dir/last.png");
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.renderer, "software");
    EXPECT_TRUE(o.placeholderAdverts);
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.help);
}

// Only the first colon separates the frame from the file name, so "5:a:b.png" is frame 5 and the
// file "a:b.png".
TEST(AppOptions, ScreenshotFileMayContainColons) {
    AppOptions o;
    ASSERT_TRUE(parseAppOptions({"--screenshot", "5:a:b.png"}, o).ok);
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_EQ(o.screenshots[0].frame, 5);
    EXPECT_EQ(o.screenshots[0].file, "a:b.png");
}

TEST(AppOptions, HelpIsAFlagAndTheUsageListsEveryOption) {
    AppOptions o;
    ASSERT_TRUE(parseAppOptions({"--help"}, o).ok);
    EXPECT_TRUE(o.help);
    std::string usage = glimzo::appUsage();
    for (const char* name : {"--headless", "--frames", "--size", "--seed", "--data-dir", "--assets", "--lang", "--clock",
                             "--input", "--screenshot", "--trace", "--demo", "--renderer", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name << " missing from the usage text";
}

// One bad command line and a piece of text its error must contain. A fragment is enough, so the
// wording around it can change without breaking the table.
struct BadCase {
    const char* args;
    const char* expectInError;
};

class AppOptionsBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(AppOptionsBad, FailsWithAMessageNamingTheProblem) {
    AppOptions o;
    auto r = parseAppOptions(words(GetParam().args), o);
    // The arguments are printed with the failure because the table's tests carry numbers, not
    // names.
    EXPECT_FALSE(r.ok) << "'" << GetParam().args << "' was accepted";
    EXPECT_NE(r.error.find(GetParam().expectInError), std::string::npos)
        << "expected the error to mention '" << GetParam().expectInError << "', got '" << r.error << "'";
}

// Many rows sit just past a limit. The seed 4294967296 is one more than 32 bits hold, and
// 253402300800 is the first second after the year 9999. A run of 120 frames has the frames 0 to
// 119, so a screenshot at 120 is refused although each option is valid alone. "-h" counts as a
// stray argument, since options start with two dashes.
INSTANTIATE_TEST_SUITE_P(Table, AppOptionsBad,
                         ::testing::Values(BadCase{"--bogus", "unknown option --bogus"},
                                           BadCase{"-h", "unexpected argument"},
                                           BadCase{"stray", "unexpected argument 'stray'"},
                                           BadCase{"--frames", "--frames needs a value"},
                                           BadCase{"--frames -3", "--frames"},
                                           BadCase{"--frames 12x", "--frames"},
                                           BadCase{"--frames 99999999999", "--frames"},
                                           BadCase{"--size 640", "--size"},
                                           BadCase{"--size 0x960", "--size"},
                                           BadCase{"--size 640x", "--size"},
                                           BadCase{"--size 64.5x96", "--size"},
                                           BadCase{"--seed -1", "--seed"},
                                           BadCase{"--seed 4294967296", "--seed"},
                                           BadCase{"--lang fr", "--lang must be zh or en"},
                                           BadCase{"--ads some", "--ads must be none or placeholder"},
                                           BadCase{"--renderer vulkan", "--renderer must be gl, gles2 or software"},
                                           BadCase{"--clock yesterday", "--clock"},
                                           BadCase{"--clock -5", "--clock"},
                                           // Only whole decimal seconds the game's dates can hold.
                                           BadCase{"--clock 9223372036854775807", "--clock"},
                                           BadCase{"--clock 1e19", "--clock"},
                                           BadCase{"--clock 1e300", "--clock"},
                                           BadCase{"--clock 1e9", "--clock"},
                                           BadCase{"--clock 0x10", "--clock"},
                                           BadCase{"--clock 1798000000.5", "--clock"},
                                           BadCase{"--clock 253402300800", "the year 9999"},
                                           BadCase{"--screenshot shot.png", "--screenshot"},
                                           BadCase{"--screenshot 3:", "--screenshot"},
                                           BadCase{"--screenshot x:a.png", "--screenshot"},
                                           BadCase{"--headless=yes", "--headless takes no value"},
                                           BadCase{"--frames 120 --screenshot 120:a.png", "never reached"}));

// The two ends of the range and a value between them: 253402300799 is the last second of the year
// 9999 in UTC, one below the value refused in the table above.
TEST(AppOptions, ClockTakesEveryWholeSecondTheGameCanHold) {
    for (const char* value : {"0", "1798000000", "253402300799"}) {
        AppOptions o;
        auto r = parseAppOptions(words(std::string("--clock ") + value), o);
        ASSERT_TRUE(r.ok) << value << ": " << r.error;
        // The fallback of -1 matters for the value 0, where a fallback of 0 would hide a clock
        // that was never set.
        EXPECT_DOUBLE_EQ(o.clockEpoch.value_or(-1), std::stod(value));
    }
}

// The start-failure box: long reasons are broken at spaces so that no line runs off a screen;
// a word longer than a line (a path) keeps a line of its own and nothing is lost.
TEST(AppOptions, MessageBoxTextIsBrokenIntoShortLines) {
    // The text is far longer than two lines of 64 characters can hold, so at least three must come
    // out.
    const std::string reason =
        "Glimzo cannot start: the data folder /home/someone/.local/share/glimzo/ is in use by another running "
        "Glimzo (process 30889); close that one first, or give this one another folder with --data-dir.";
    const std::string wrapped = glimzo::wrapLines(reason, 64);
    std::string rejoined, line;
    std::istringstream lines(wrapped);
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_LE(line.size(), 64u) << line;
        EXPECT_FALSE(line.empty());
        // Joining the lines with single spaces must give back the text exactly; a lost, doubled or
        // split word would show as a difference.
        rejoined += (rejoined.empty() ? "" : " ") + line;
    }
    EXPECT_GE(count, 3);
    EXPECT_EQ(rejoined, reason) << "only spaces became line breaks";
    EXPECT_EQ(glimzo::wrapLines("short", 64), "short");
    const std::string path(80, 'x');
    // The 80 characters of the path exceed the limit of 64. It is not cut but gets a line of its
    // own, and the short words before and after it go on separate lines.
    EXPECT_EQ(glimzo::wrapLines("at " + path + " end", 64), "at\n" + path + "\nend");
}
