/*
 * Checks how a text of timed taps, drags, releases, keys and a quit becomes a list of events, and
 * how a faulty text is refused. Good scripts go through parse and are read back from the events
 * list, which comes out ordered by frame. Bad ones must return false, leave the list as it was and
 * put the line number and reason into the error string. Those messages point at a word by its
 * position instead of quoting it, while load does name the file it cannot open.
 */
#include "app/desktop/InputScript.h"

#include <gtest/gtest.h>

using glimzo::InputScript;
using Kind = glimzo::ScriptEvent::Kind;

TEST(InputScript, ParsesEveryCommandCommentsAndBlankLines) {
    InputScript s;
    std::string err;
    // The text mixes the forms a line may take: indented, with a trailing comment, with a decimal
    // or negative coordinate, and ending in a carriage return.
    ASSERT_TRUE(s.parse("# a scripted session\n"
                        "\n"
                        "10 tap 320 480\n"
                        "11 drag 330.5 470   # finger moves\n"
                        "   12 release 340 -4\n"
                        "30 key back\n"
                        "31 key menu\r\n"
                        "40 quit\n",
                        err))
        << err;
    ASSERT_EQ(s.events.size(), 6u);
    EXPECT_EQ(s.events[0].kind, Kind::Tap);
    EXPECT_EQ(s.events[0].frame, 10);
    EXPECT_EQ(s.events[0].line, 3);
    EXPECT_FLOAT_EQ(s.events[0].pos.x, 320.f);
    EXPECT_FLOAT_EQ(s.events[0].pos.y, 480.f);
    EXPECT_EQ(s.events[1].kind, Kind::Drag);
    EXPECT_FLOAT_EQ(s.events[1].pos.x, 330.5f);
    EXPECT_EQ(s.events[2].kind, Kind::Release);
    EXPECT_FLOAT_EQ(s.events[2].pos.y, -4.f);
    EXPECT_EQ(s.events[3].kind, Kind::KeyBack);
    EXPECT_EQ(s.events[4].kind, Kind::KeyMenu);
    EXPECT_EQ(s.events[5].kind, Kind::Quit);
    EXPECT_EQ(s.events[5].frame, 40);
}

TEST(InputScript, SortsByFrameAndKeepsFileOrderWithinAFrame) {
    InputScript s;
    std::string err;
    // Frames 20, 5, 20, 5 must come out as 5, 5, 20, 20. An unstable sort could swap the release
    // and the tap of frame 20.
    ASSERT_TRUE(s.parse("20 release 1 1\n5 tap 1 1\n20 tap 2 2\n5 drag 3 3\n", err)) << err;
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[0].kind, Kind::Tap);
    EXPECT_EQ(s.events[1].kind, Kind::Drag);
    EXPECT_EQ(s.events[2].kind, Kind::Release);
    EXPECT_EQ(s.events[2].frame, 20);
    EXPECT_EQ(s.events[3].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(s.events[3].pos.x, 2.f);
}

struct BadLine {
    const char* text;
    const char* expect;  // the whole "line N: ..." prefix and a word of the reason
};

class InputScriptBad : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptBad, ReportsTheLineNumberAndReason) {
    InputScript s;
    s.events.push_back({});  // a failed parse must not leave half a script behind
    std::string err;
    EXPECT_FALSE(s.parse(GetParam().text, err)) << "accepted: " << GetParam().text;
    EXPECT_NE(err.find(GetParam().expect), std::string::npos)
        << "expected '" << GetParam().expect << "' in '" << err << "'";
    EXPECT_EQ(s.events.size(), 1u);
}

// Words are counted from 1 with the frame number as the first, so in "1 tap 5 6y" the bad Y is
// word 4. A number must use up its whole word, and a frame, unlike a coordinate, may not be
// negative.
INSTANTIATE_TEST_SUITE_P(Table, InputScriptBad,
                         ::testing::Values(BadLine{"1 tap 1 1\n# ok\n3 tapp 1 1\n", "line 3: unknown command as word 2"},
                                           BadLine{"tap 1 1\n", "line 1: expected a frame number"},
                                           BadLine{"-5 tap 1 1\n", "line 1: expected a frame number"},
                                           BadLine{"\n\n7\n", "line 3: missing command"},
                                           BadLine{"1 tap 5\n", "line 1: tap needs X and Y"},
                                           BadLine{"1 drag 5 6 7\n", "line 1: drag needs X and Y"},
                                           BadLine{"1 release a 6\n", "line 1: bad X coordinate (word 3)"},
                                           BadLine{"1 tap 5 6y\n", "line 1: bad Y coordinate (word 4)"},
                                           BadLine{"1 key home\n", "line 1: unknown key as word 3"},
                                           BadLine{"1 key\n", "line 1: key needs one key name"},
                                           BadLine{"1 quit now\n", "line 1: quit takes no arguments"}));

// A file that is no script (a password file, a picture) is refused by its place, and
// nothing of what it holds is printed.
TEST(InputScript, ErrorsQuoteNothingOfTheFile) {
    const struct {
        const char* text;
        const char* secret;
    } cases[] = {
        {"root:x:0:0:root:/root:/bin/bash\n", "root"},
        {"5 s3cret 1 1\n", "s3cret"},
        {"5 tap s3cret 1\n", "s3cret"},
        {"5 tap 1 s3cret\n", "s3cret"},
        {"5 key s3cret\n", "s3cret"},
        {"\x89PNG\r\n\x1a\n", "PNG"},
    };
    // The rows fail at different stages, from the frame number to the command, each coordinate and
    // the key name, since each has its own message that could leak the word.
    for (const auto& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(s.parse(c.text, err)) << c.text;
        EXPECT_EQ(err.find(c.secret), std::string::npos) << err;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(err.rfind("line 1: ", 0), 0u) << err;
    }
}

TEST(InputScript, LoadNamesAMissingFile) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(s.load(std::string(GLIMZO_BINARY_DIR) + "/no-such-input.txt", err));
    EXPECT_NE(err.find("no-such-input.txt"), std::string::npos) << err;
}
