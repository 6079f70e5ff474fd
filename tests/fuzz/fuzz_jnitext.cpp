// Fuzz target: the text conversion of the Java bridge. The first byte picks the direction:
// game text (UTF-8 bytes, maybe cut or damaged) to Java and to the JVM's modified UTF-8 for
// the names FindClass takes, or Java text (UTF-16 units, maybe with unpaired surrogates) to
// the game. The oracles are the encodings' own rules, decoded independently here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/jni/Utf16.h"

namespace {

using glimzo::jni::utf16ToUtf8;
using glimzo::jni::utf8ToModifiedUtf8;
using glimzo::jni::utf8ToUtf16;

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Modified UTF-8 as the JVM reads it: one to three bytes per UTF-16 unit, no zero byte, no
// four-byte form. False for anything else.
bool decodeModified(const std::string& bytes, std::u16string& out) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        auto cont = [&](std::size_t k) {
            return k < bytes.size() && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80;
        };
        if (b == 0) return false;
        if (b < 0x80) {
            out.push_back(b);
            i += 1;
        } else if ((b & 0xE0) == 0xC0 && cont(i + 1)) {
            const char16_t u = static_cast<char16_t>((b & 0x1F) << 6 | (bytes[i + 1] & 0x3F));
            if (u != 0 && u < 0x80) return false;  // overlong, but for U+0000's C0 80
            out.push_back(u);
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            const char16_t u = static_cast<char16_t>((b & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F));
            if (u < 0x800) return false;
            out.push_back(u);
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// True when no surrogate stands without its partner.
bool wellPaired(const std::u16string& units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (isHigh(units[i])) {
            if (i + 1 >= units.size() || !isLow(units[i + 1])) return false;
            ++i;
        } else if (isLow(units[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        // Java to the game: every unit kept, an unpaired surrogate as one U+FFFD.
        std::u16string units((size - 1) / 2, u'\0');
        if (!units.empty()) std::memcpy(units.data(), data + 1, units.size() * 2);
        const std::string text = utf16ToUtf8(units);
        const std::u16string back = utf8ToUtf16(text);
        if (back.size() != units.size() || !wellPaired(back)) std::abort();
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (back[i] == units[i]) continue;
            // Only an unpaired surrogate may differ, and then it reads U+FFFD.
            const bool paired = (isHigh(units[i]) && i + 1 < units.size() && isLow(units[i + 1])) ||
                                (isLow(units[i]) && i > 0 && isHigh(units[i - 1]));
            if (paired || back[i] != 0xFFFD || !(isHigh(units[i]) || isLow(units[i]))) std::abort();
        }
        if (wellPaired(units) && back != units) std::abort();
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::u16string units = utf8ToUtf16(text);
    if (!wellPaired(units)) std::abort();
    // Converting again changes nothing: what came out is valid.
    const std::string valid = utf16ToUtf8(units);
    if (utf8ToUtf16(valid) != units) std::abort();
    if (valid.size() > 3 * text.size()) std::abort();
    // The JVM's form holds the same units, in a form it accepts.
    const std::string modified = utf8ToModifiedUtf8(text);
    std::u16string decoded;
    if (!decodeModified(modified, decoded) || decoded != units) std::abort();
    return 0;
}
