// The two conversions of Utf16.h, written out byte by byte so that their handling of broken
// input is exactly the one the header promises.
#include "app/jni/Utf16.h"

#include <cstdint>

namespace glimzo::jni {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// True for 0x80 to 0xBF, the bytes whose top two bits are 10.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Expects cp up to 0x10FFFF, which the range checks in utf8ToUtf16 ensure. U+1F600 less 0x10000 is
// 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// U+20AC takes the three-byte branch and becomes E2 82 AC. Surrogate values are not refused here:
// utf16ToUtf8 filters them out first, while utf8ToModifiedUtf8 needs them written.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no byte yields more than one unit, and four-byte sequences yield two.
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must fall in; the
        // narrower ranges rule out overlong forms, surrogates and values above U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t cp = 0;
        // C0 and C1 could only begin overlong forms. They fall to the last branch with stray
        // continuation bytes and F5 to FF, each replaced by one U+FFFD.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = static_cast<char32_t>(lead & 0x1Fu);
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = static_cast<char32_t>(lead & 0x0Fu);
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = static_cast<char32_t>(lead & 0x07u);
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Counts the bytes accepted so far, lead included. It is at least 1, so the outer loop
        // always moves on, even on broken input.
        size_t used = 1;
        bool complete = true;
        for (; used < length; ++used) {
            if (i + used >= n) {
                complete = false;
                break;
            }
            const auto byte = static_cast<unsigned char>(text[i + used]);
            const bool inRange = used == 1 ? (byte >= low && byte <= high) : isContinuation(byte);
            if (!inRange) {
                complete = false;
                break;
            }
            // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | static_cast<char32_t>(byte & 0x3Fu);
        }
        if (complete) {
            appendCodePoint(out, cp);
        } else {
            // The bytes read so far are one broken part; the byte that broke it starts anew.
            out.push_back(kReplacement);
        }
        // E2 82 41 stops with `used` at 2: one U+FFFD, then 41 is read afresh as "A". ED A0 80
        // stops at 1, and A0 and 80 then fail alone, giving three U+FFFD.
        i += used;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The length check comes before the look at the next unit, so a high surrogate at the end
        // counts as unpaired.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            // Skips the low half, which would otherwise be replaced as unpaired.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

// Going through UTF-16 replaces invalid bytes and splits characters above U+FFFF: F0 9F 98 80
// becomes ED A0 BD ED B8 80.
std::string utf8ToModifiedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char16_t unit : utf8ToUtf16(text)) {
        if (unit == 0) {
            // U+0000 becomes C0 80, so the result has no zero byte that would end it early when
            // passed as a C string.
            out.push_back(static_cast<char>(0xC0));
            out.push_back(static_cast<char>(0x80));
        } else {
            // Surrogates included: appendUtf8 writes any value below U+10000 in three bytes.
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace glimzo::jni
