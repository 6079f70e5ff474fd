#include "app/desktop/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using glimzo::TraceWriter;

TEST(Trace, FormatsFieldsOfEveryTypeAndEscapesStrings) {
    std::string line = TraceWriter::formatLine(
        42, "pop", {{"n", int64_t{-7}}, {"ok", true}, {"x", 0.5}, {"bad", 0.0 / 0.0}, {"s", std::string("a\"b\\c\n\x01é")}});
    EXPECT_EQ(line, "{\"frame\":42,\"event\":\"pop\",\"n\":-7,\"ok\":true,\"x\":0.5,\"bad\":null,"
                    "\"s\":\"a\\\"b\\\\c\\n\\u0001é\"}");
}

TEST(Trace, InstalledWriterReceivesEventsStampedWithTheFrame) {
    std::string path = std::string(GLIMZO_BINARY_DIR) + "/test_app_trace.jsonl";
    {
        TraceWriter w;
        std::string err;
        ASSERT_TRUE(w.open(path, err)) << err;
        glimzo::traceEvent("before-install");  // no sink yet: dropped
        w.install();
        EXPECT_TRUE(glimzo::traceEnabled());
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
