// A bitmap font in the BMFont text format (".fnt": info, common, page, char and kerning
// lines; several pages; character ids are Unicode code points). Parsed once and cached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// One glyph: its rectangle on its page (pixels, y down) and its placement.
struct BMFontGlyph {
    Rect rect;
    float xOffset = 0.f;
    float yOffset = 0.f;
    float xAdvance = 0.f;
    int page = 0;
};

// The parsed contents of one .fnt file.
class BMFontConfiguration : public Ref {
public:
    // The cached configuration of the font file, or nullptr (logged) when it is missing or
    // malformed.
    static BMFontConfiguration* getOrLoad(const std::string& fntFile);
    static void purgeCache();
    // Parses .fnt text; page files are taken relative to `folder` (may be empty). False when
    // the text has no usable common/page/char data; `error` says why.
    bool parse(const std::string& text, const std::string& folder, std::string* error);

    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    const std::vector<std::string>& getPageFiles() const { return pages_; }
    const BMFontGlyph* glyph(uint32_t codepoint) const;
    int kerning(uint32_t first, uint32_t second) const;
    size_t getGlyphCount() const { return glyphs_.size(); }

private:
    float lineHeight_ = 0.f;
    float base_ = 0.f;
    std::vector<std::string> pages_;  // asset names of the page images, by page id
    std::unordered_map<uint32_t, BMFontGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
