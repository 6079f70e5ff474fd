/*
 * Turns BMFont text into lookup tables and keeps one parsed configuration per file name. getOrLoad
 * answers from the cache or reads the file and runs parse, which splits lines with readPairs,
 * takes numbers through number and numberOr, and fills the tables that glyph() and kerning()
 * search later. Configurations are shared by pointer, and the cache holds a reference until
 * purgeCache drops it. decodeUtf8 uses none of these tables; it yields code points of the kind
 * they are keyed by.
 */
#include "engine/scene/BMFontConfiguration.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

std::map<std::string, BMFontConfiguration*>& cache() {
    // Never destroyed, like the other caches; the fonts are retained.
    static auto* fonts = new std::map<std::string, BMFontConfiguration*>();
    return *fonts;
}

// Splits `key=value key="quoted value"` pairs of one line after its tag.
std::map<std::string, std::string> readPairs(const std::string& line, size_t from) {
    // Each pass consumes characters or reaches the end, so the loop terminates. Blanks around '='
    // are not skipped: `a = 5` yields the keys a and 5, both with empty values.
    std::map<std::string, std::string> pairs;
    size_t i = from, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') {
            if (!key.empty()) pairs[key] = "";
            continue;
        }
        ++i;  // '='
        std::string value;
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line, and i then lands past n, which ends
            // the loop.
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        if (!key.empty()) pairs[key] = value;
    }
    return pairs;
}

// True only when the whole value is a decimal integer. For `12px` out is already 12 when false is
// returned, so callers must not use out after a failure.
bool number(const std::map<std::string, std::string>& pairs, const char* key, long& out) {
    auto it = pairs.find(key);
    if (it == pairs.end() || it->second.empty()) return false;
    char* end = nullptr;
    out = std::strtol(it->second.c_str(), &end, 10);
    return end && *end == '\0';
}

long numberOr(const std::map<std::string, std::string>& pairs, const char* key, long def) {
    long v;
    return number(pairs, key, v) ? v : def;
}

}  // namespace

// The returned pointer is borrowed: a caller that keeps it past purgeCache needs its own
// reference. The key is the name exactly as passed, and failed loads are not stored, so the next
// call for that name tries the file again.
BMFontConfiguration* BMFontConfiguration::getOrLoad(const std::string& fntFile) {
    auto& fonts = cache();
    auto it = fonts.find(fntFile);
    if (it != fonts.end()) return it->second;
    FileUtils* files = FileUtils::getInstance();
    if (files->fullPathForFilename(fntFile).empty()) {
        log("LabelBMFont: font file not found: %s", fntFile.c_str());
        return nullptr;
    }
    std::string text = files->getStringFromFile(fntFile);
    auto slash = fntFile.find_last_of('/');
    // Keeps the slash, so `fonts/a.fnt` gives `fonts/` and parse can prepend it to page names
    // directly.
    std::string folder = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
    auto* config = new BMFontConfiguration();
    std::string error;
    if (!config->parse(text, folder, &error)) {
        log("LabelBMFont: bad font file %s: %s", fntFile.c_str(), error.c_str());
        delete config;
        return nullptr;
    }
    fonts[fntFile] = config;
    return config;
}

void BMFontConfiguration::purgeCache() {
    auto old = std::move(cache());
    // A moved-from map has no guaranteed contents, so it is cleared explicitly. The releases come
    // afterwards, when the cache no longer holds these pointers.
    cache().clear();
    for (auto& [name, config] : old) config->release();
}

// Can be called again on the same object, since the tables are reset first. After a false return
// they may be partly filled; getOrLoad deletes the object in that case.
bool BMFontConfiguration::parse(const std::string& text, const std::string& folder, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    lineHeight_ = 0.f;
    base_ = 0.f;
    pages_.clear();
    glyphs_.clear();
    kernings_.clear();
    bool haveCommon = false;
    long pageCount = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        size_t tagEnd = line.find_first_of(" \t\r", start);
        std::string tag = line.substr(start, tagEnd == std::string::npos ? std::string::npos : tagEnd - start);
        size_t rest = tagEnd == std::string::npos ? line.size() : tagEnd;
        // These lines are not needed, as the tables grow by themselves. Unknown tags match no
        // branch below and are ignored too.
        if (tag == "info" || tag == "chars" || tag == "kernings") continue;
        auto pairs = readPairs(line, rest);
        if (tag == "common") {
            long lh;
            if (!number(pairs, "lineHeight", lh) || lh <= 0) return fail("common line without a lineHeight");
            lineHeight_ = float(lh);
            base_ = float(numberOr(pairs, "base", lh));
            pageCount = numberOr(pairs, "pages", 1);
            if (pageCount < 1 || pageCount > 256) return fail("bad page count");
            // One empty slot per page; a slot still empty after the last line makes the parse
            // fail.
            pages_.assign(size_t(pageCount), "");
            haveCommon = true;
        } else if (tag == "page") {
            long id;
            auto file = pairs.find("file");
            if (!haveCommon) return fail("page line before the common line");
            if (!number(pairs, "id", id) || id < 0 || id >= pageCount || file == pairs.end() || file->second.empty())
                return fail("bad page line " + std::to_string(lineNo));
            pages_[size_t(id)] = folder + file->second;
        } else if (tag == "char") {
            long id, x, y, w, h;
            if (!number(pairs, "id", id) || !number(pairs, "x", x) || !number(pairs, "y", y) ||
                !number(pairs, "width", w) || !number(pairs, "height", h) || id < 0 || w < 0 || h < 0) {
                log("LabelBMFont: skipping malformed char line %d", lineNo);
                continue;
            }
            BMFontGlyph g;
            g.rect = Rect(float(x), float(y), float(w), float(h));
            g.xOffset = float(numberOr(pairs, "xoffset", 0));
            g.yOffset = float(numberOr(pairs, "yoffset", 0));
            g.xAdvance = float(numberOr(pairs, "xadvance", w));
            g.page = int(numberOr(pairs, "page", 0));
            // Before a common line pageCount is 0, so a char line there is dropped here.
            if (g.page < 0 || g.page >= pageCount) {
                log("LabelBMFont: char %ld on missing page %d skipped", id, g.page);
                continue;
            }
            glyphs_[uint32_t(id)] = g;
        } else if (tag == "kerning") {
            long first, second, amount;
            // First goes into the upper 32 bits and second into the lower, the same packing
            // kerning() uses for its lookup. The pair 65, 86 becomes (65 << 32) | 86. Going
            // through uint32_t stops a negative value from spreading its sign into the upper half.
            if (number(pairs, "first", first) && number(pairs, "second", second) && number(pairs, "amount", amount))
                kernings_[(uint64_t(uint32_t(first)) << 32) | uint32_t(second)] = int(amount);
        }
    }
    if (!haveCommon) return fail("no common line");
    for (const auto& p : pages_)
        if (p.empty()) return fail("a page has no file");
    if (glyphs_.empty()) return fail("no characters");
    return true;
}

const BMFontGlyph* BMFontConfiguration::glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
    if (kernings_.empty()) return 0;
    auto it = kernings_.find((uint64_t(first) << 32) | second);
    return it == kernings_.end() ? 0 : it->second;
}

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + size_t(k) >= n || (s[i + size_t(k)] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
        }
        // Only the lead byte is consumed, so the bytes after it are examined afresh: E2 82 41
        // gives U+FFFD, U+FFFD and 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace engine
