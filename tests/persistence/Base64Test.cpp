#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/persistence/Base64.h"

namespace {

std::string encodeText(const std::string& s) {
    return Base64SaveData(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned>(s.size()));
}

struct Vector {
    const char* plain;
    const char* encoded;
};

// The standard test vectors cover a last group of 0, 1 and 2 bytes and the padding.
const Vector kVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"1000", "MTAwMA=="},
};

}  // namespace

TEST(Base64, EncodesStandardVectorsAndDecodesThemBack) {
    for (const Vector& v : kVectors) {
        EXPECT_EQ(encodeText(v.plain), v.encoded) << "encoding \"" << v.plain << "\"";
        EXPECT_EQ(Base64ParseData(v.encoded), v.plain) << "decoding \"" << v.encoded << "\"";
    }
}

TEST(Base64, RoundTripsEveryByteValueForEveryTrailingLength) {
    // 0, 1, 2 and 3 bytes beyond whole groups, with all 256 byte values present.
    for (int extra = 0; extra <= 3; ++extra) {
        std::string bytes;
        for (int i = 0; i < 255 + extra; ++i) bytes += static_cast<char>((i * 7 + 3) & 0xFF);
        bytes += static_cast<char>(0xFF);
        const std::string text = encodeText(bytes);
        EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos) << "no line breaks are written";
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(Base64ParseData(text), bytes) << "length " << bytes.size();
    }
}

TEST(Base64, PartialGroupsYieldOneByteFewerThanTheirCharacters) {
    EXPECT_EQ(Base64ParseData("Zm9vYg"), "foob");  // two characters left: one byte
    EXPECT_EQ(Base64ParseData("Zm9vYmE"), "fooba");  // three characters left: two bytes
    EXPECT_EQ(Base64ParseData("Zm9vY"), "foo");    // one character left: nothing
}

TEST(Base64, HighScoreTextStopsAtLineBreakAndBlank) {
    const std::string text = encodeText("1000");
    EXPECT_EQ(std::atoi(Base64ParseData(text + "\n").c_str()), 1000);
    EXPECT_EQ(std::atoi(Base64ParseData(text + "\r\n").c_str()), 1000);
    // A blank after the fourth character cuts the data to the first group: "100".
    const std::string cut = text.substr(0, 4) + " " + text.substr(4);
    EXPECT_EQ(Base64ParseData(cut), "100");
    // Anything after a foreign character is ignored.
    EXPECT_EQ(Base64ParseData("MTAw*MA=="), "100");
    EXPECT_EQ(Base64ParseData("=MTAw"), "");
}
