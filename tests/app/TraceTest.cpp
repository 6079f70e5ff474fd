/*
 * Checks the trace writer both as a formatter and as the installed sink of traceEvent. Formatting
 * turns a frame number, an event name and a list of fields into one JSON object with the fields in
 * the given order, and is compared as exact text; the odd strings are also parsed back with
 * JsonCpp. The sink test opens a file, installs the writer and sets the frame before the events it
 * expects, then reads the file once the writer is gone.
 */
#include "app/desktop/Trace.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "support/Scratch.h"

using glimzo::TraceWriter;

TEST(Trace, FormatsFieldsOfEveryTypeAndEscapesStrings) {
    // The zero divided by zero is NaN, which JSON cannot express, hence null. The \x01 escape ends
    // at é because that is no hex digit; a digit or a letter from a to f there would be taken into
    // it.
    std::string line = TraceWriter::formatLine(
        42, "pop", {{"n", int64_t{-7}}, {"ok", true}, {"x", 0.5}, {"bad", 0.0 / 0.0}, {"s", std::string("a\"b\\c\n\x01é")}});
    EXPECT_EQ(line, "{\"frame\":42,\"event\":\"pop\",\"n\":-7,\"ok\":true,\"x\":0.5,\"bad\":null,"
                    "\"s\":\"a\\\"b\\\\c\\n\\u0001é\"}");
}

// Strings that a careless writer gets wrong: every kind of control character, bytes that
// are not valid UTF-8, characters outside the basic plane and the JavaScript line breaks.
TEST(Trace, OddStringsAreEscapedAndReadBackUnchanged) {
    struct Case {
        const char* name;
        std::string text;
        std::string json;
    };
    // The explicit length 3 keeps the text that begins with a zero byte, where a plain literal
    // would end at once.
    const std::vector<Case> cases = {
        {"quote and backslash", "say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
        {"named controls", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"other controls", std::string("\x00\x1f\x7f", 3), "\"\\u0000\\u001f\x7f\""},
        {"utf-8 kept as bytes", "\xe6\x98\x9f \xf0\x9f\x98\x80 \xe2\x80\xa8", "\"\xe6\x98\x9f \xf0\x9f\x98\x80 \xe2\x80\xa8\""},
        {"not utf-8", "\xff\xc3(", "\"\xff\xc3(\""},
        {"empty", "", "\"\""},
    };
    for (const Case& c : cases) {
        // The text serves as key and as value, so both ways through the writer are checked.
        const std::string line = TraceWriter::formatLine(1, "s", {{c.text, c.text}});
        const std::string json = c.json;
        EXPECT_EQ(line, "{\"frame\":1,\"event\":\"s\"," + json + ":" + json + "}") << c.name;
        Json::Value back;
        std::string errors;
        std::istringstream in(line);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &back, &errors)) << c.name << ": " << errors;
        EXPECT_EQ(back[c.text].asString(), c.text) << c.name;
    }
}

TEST(Trace, NumbersKeepTheirValueAndNonFiniteOnesBecomeNull) {
    // 9007199254740993 is 2^53 + 1, which a double would round to ...992, so integers must not
    // pass through one. A tenth takes 17 significant digits to read back as the same double.
    const std::string line = TraceWriter::formatLine(
        -1, "n", {{"big", int64_t{9007199254740993}}, {"min", INT64_MIN}, {"tenth", 0.1}, {"inf", HUGE_VAL},
                  {"list", std::vector<int64_t>{}}, {"no", false}});
    EXPECT_EQ(line, "{\"frame\":-1,\"event\":\"n\",\"big\":9007199254740993,\"min\":-9223372036854775808,"
                    "\"tenth\":0.10000000000000001,\"inf\":null,\"list\":[],\"no\":false}");
}

TEST(Trace, InstalledWriterReceivesEventsStampedWithTheFrame) {
    const testsupport::TempDir dir("glimzo-trace");
    const std::string path = dir / "trace.jsonl";
    {
        // The inner scope destroys the writer before the sink slot is checked and the file is
        // read.
        TraceWriter w;
        std::string err;
        ASSERT_TRUE(w.open(path, err)) << err;
        glimzo::traceEvent("before-install");  // no sink yet: dropped
        w.install();
        EXPECT_TRUE(glimzo::traceEnabled());
        // The number holds for later events until it is set again.
        w.setFrame(3);
        glimzo::traceEvent("start");
        w.setFrame(9);
        glimzo::traceEvent("tap", {{"row", int64_t{2}}});
    }
    EXPECT_FALSE(glimzo::traceEnabled()) << "a destroyed writer must leave the sink slot";
    glimzo::traceEvent("after");  // must not crash
    std::ifstream in(path);
    std::stringstream buf;
    buf << in.rdbuf();
    EXPECT_EQ(buf.str(), "{\"frame\":3,\"event\":\"start\"}\n{\"frame\":9,\"event\":\"tap\",\"row\":2}\n");
}

TEST(Trace, OpenFailsWithTheFileName) {
    TraceWriter w;
    std::string err;
    EXPECT_FALSE(w.open(std::string(GLIMZO_BINARY_DIR) + "/no-such-dir/trace.jsonl", err));
    EXPECT_NE(err.find("no-such-dir/trace.jsonl"), std::string::npos) << err;
    EXPECT_FALSE(w.isOpen());
}
