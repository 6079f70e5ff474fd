// The bridge's text conversion: valid texts round-trip unchanged, every kind of broken
// input becomes U+FFFD exactly where the break is, and nothing is lost around it.
#include <gtest/gtest.h>

#include <string>

#include "app/jni/Utf16.h"

namespace {

using glimzo::jni::utf16ToUtf8;
using glimzo::jni::utf8ToUtf16;

// One row of the conversion table. Both texts are length-counted strings, so a row may hold a
// zero, but such a row must pass the length itself, because construction from a bare literal stops
// at the first zero.
struct Utf8Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

class Utf8ToUtf16 : public ::testing::TestWithParam<Utf8Case> {};

// A broken part is the longest run that could still have begun a valid character. E5 AE before "A"
// is one such run and gives one U+FFFD, while in E0 80 AF the 80 may not follow E0, so each of the
// three bytes gives its own.
TEST_P(Utf8ToUtf16, ReplacesEachBrokenPartOnce) {
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16) << GetParam().what;
}

// Cases are named by index because gtest allows no spaces or punctuation in test names; a row
// inserted in the middle renumbers those after it. Literals are split, as in "\xE5\xAE" "A", where
// a hex escape would otherwise swallow the next letter.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToUtf16,
    ::testing::Values(Utf8Case{"ASCII", "GetVideo", u"GetVideo"},
                      Utf8Case{"Chinese", "完成关卡1 ", u"完成关卡1 "},
                      Utf8Case{"beyond U+FFFF becomes a surrogate pair", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
                      Utf8Case{"a zero byte stays", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      Utf8Case{"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
                      Utf8Case{"a sequence cut by a new lead", "\xE5\xAE" "A", u"\uFFFDA"},
                      Utf8Case{"a sequence cut by the end (a cut at 127 bytes)", "ok\xE5\xAE", u"ok\uFFFD"},
                      Utf8Case{"an overlong form", "\xC0\xAF" "x", u"\uFFFD\uFFFDx"},
                      Utf8Case{"an overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"bytes that never start anything", "\xFE\xFF", u"\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<Utf8Case>& param) { return "case" + std::to_string(param.index); });

TEST(Utf16ToUtf8, ValidTextsRoundTrip) {
    for (const std::string& text : {std::string("plain"), std::string("消除模式 点1下"), std::string("\xF0\x9F\x98\x80"),
                                   std::string("a\0b", 3), std::string()}) {
        // Equality alone would miss an error that both directions share; the table above pins the
        // first one separately.
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
    }
}

TEST(Utf16ToUtf8, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy") << "a high surrogate alone";
    EXPECT_EQ(utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD") << "a low surrogate alone";
    EXPECT_EQ(utf16ToUtf8(u"\xD83D"), "\xEF\xBF\xBD") << "a high surrogate at the end";
    EXPECT_EQ(utf16ToUtf8(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD") << "a pair in the wrong order";
    // D83D DE00 combines as 0x10000 + (0x3D << 10) + 0x200 = U+1F600, hence four bytes and not two
    // replacements.
    EXPECT_EQ(utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80") << "the right order";
}

// The names handed to FindClass and GetStaticMethodID: the JVM's modified UTF-8.
TEST(Utf8ToModifiedUtf8, WritesEachUtf16UnitOnItsOwnAndZeroInTwoBytes) {
    using glimzo::jni::utf8ToModifiedUtf8;
    // U+1F600 is the units D83D and DE00, each written as three bytes: ED A0 BD and ED B8 80.
    struct Case {
        const char* what;
        std::string utf8;
        std::string modified;
    } const cases[] = {
        {"ASCII stays", "com/halden/glimzo/Lottery", "com/halden/glimzo/Lottery"},
        {"two- and three-byte characters stay", "caf\xC3\xA9/\xE5\xAE\x8C", "caf\xC3\xA9/\xE5\xAE\x8C"},
        {"beyond U+FFFF: two surrogates of three bytes", "show\xF0\x9F\x98\x80", "show\xED\xA0\xBD\xED\xB8\x80"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},
        {"a zero byte becomes C0 80", std::string("a\0b", 3), "a\xC0\x80" "b"},
        {"broken UTF-8 becomes U+FFFD", "a\xFFz", "a\xEF\xBF\xBDz"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToModifiedUtf8(c.utf8), c.modified) << c.what;
}

}  // namespace
