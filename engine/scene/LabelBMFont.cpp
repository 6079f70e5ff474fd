/*
 * Wraps, aligns and draws text with a bitmap font. The setters store an input and run layout(),
 * which decodes the text, breaks it into lines, measures them and writes quads to local_, one list
 * per font page. draw() then only transforms and tints these quads and submits one batch per page.
 * local_ and pages_ are both indexed by the glyph's page number, so their order must stay the
 * same.
 */
#include "engine/scene/LabelBMFont.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Characters of scripts written without spaces; a line may break before or after each.
bool isBreakAnywhere(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

}  // namespace

LabelBMFont* LabelBMFont::create() { return createAutoreleased<LabelBMFont>(); }

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    auto* label = new LabelBMFont();
    label->initWithString(text, fntFile, width, alignment, imageOffset);
    label->autorelease();
    return label;
}

bool LabelBMFont::init() { return initWithString("", ""); }

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The text, width, alignment and offset must be set before setFntFile, because that call
    // already runs layout() with them.
    text_ = text;
    width_ = std::max(0.f, width);
    alignment_ = alignment;
    imageOffset_ = imageOffset;
    fntFile_.clear();
    config_.reset();
    pages_.clear();
    if (!fntFile.empty()) setFntFile(fntFile);
    else layout();
    return true;
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    config_ = BMFontConfiguration::getOrLoad(fntFile);
    pages_.clear();
    if (config_) {
        for (const std::string& page : config_->getPageFiles()) {
            Texture2D* texture = TextureCache::getInstance()->addImage(page);
            if (!texture) log("LabelBMFont: page image missing for %s: %s", fntFile.c_str(), page.c_str());
            // A missing image is stored as null so that later pages keep their index; its glyphs
            // still advance the pen but get no quads.
            pages_.push_back(texture);
        }
    }
    layout();
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void LabelBMFont::setWidth(float width) {
    width_ = std::max(0.f, width);
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    layout();
}

void LabelBMFont::layout() {
    // layout() never shrinks local_, so after a change to a font with fewer pages it can be longer
    // than pages_; draw() checks both sizes.
    for (auto& page : local_) page.clear();
    if (!config_) {
        setContentSize(Size());
        return;
    }
    const BMFontConfiguration& font = *config_;
    if (local_.size() < pages_.size()) local_.resize(pages_.size());
    std::vector<uint32_t> cps = decodeUtf8(text_);

    // A character missing from the font has no advance, and prev 0 means there is nothing to kern
    // against. The placement loop below must add up the same amounts, or the measured widths would
    // not match the drawn text.
    auto advanceOf = [&font](uint32_t cp, uint32_t prev) {
        const BMFontGlyph* g = font.glyph(cp);
        if (!g) return 0.f;
        return g->xAdvance + float(prev ? font.kerning(prev, cp) : 0);
    };

    // Break into lines: explicit newlines, then (with a width limit) greedy wrapping at
    // spaces or between CJK characters; a word longer than the limit is split by characters.
    std::vector<std::vector<uint32_t>> lines(1);
    float penX = 0.f;
    size_t lastBreak = 0;  // index in the current line after which a break may happen
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            lines.emplace_back();
            penX = 0.f;
            lastBreak = 0;
            continue;
        }
        auto& line = lines.back();
        float adv = advanceOf(cp, line.empty() ? 0 : line.back());
        // Blanks never start a wrap; they may hang past the limit and are trimmed once a visible
        // character overflows. With width 50 and advances of 10, `aaa bbb` overflows at the second
        // b: lastBreak is 4, so the first b is carried over and the lines become `aaa` and `bbb`.
        if (width_ > 0.f && penX + adv > width_ && !line.empty() && !isSpace(cp)) {
            std::vector<uint32_t> carry;
            // If lastBreak is 0 the word itself is cut before cp; if it equals the line's length,
            // nothing needs carrying.
            if (lastBreak > 0 && lastBreak < line.size()) {
                carry.assign(line.begin() + long(lastBreak), line.end());
                line.resize(lastBreak);
            }
            while (!line.empty() && isSpace(line.back())) line.pop_back();
            lines.emplace_back(std::move(carry));
            auto& next = lines.back();
            penX = 0.f;
            // Counted afresh because the first carried character no longer kerns against the one
            // before it. The carried part holds no break point, hence lastBreak 0.
            for (size_t k = 0; k < next.size(); ++k) penX += advanceOf(next[k], k ? next[k - 1] : 0);
            lastBreak = 0;
            adv = advanceOf(cp, next.empty() ? 0 : next.back());
        }
        auto& current = lines.back();
        // This affects blanks right after a newline, since a wrapped line already holds the
        // visible character that caused the wrap.
        if (current.empty() && isSpace(cp) && lines.size() > 1 && width_ > 0.f) continue;  // no leading blank
        if (isBreakAnywhere(cp) && !current.empty()) lastBreak = current.size();
        current.push_back(cp);
        penX += adv;
        if (isSpace(cp) || isBreakAnywhere(cp)) lastBreak = current.size();
    }

    std::vector<float> widths;
    float maxWidth = 0.f;
    for (const auto& line : lines) {
        float w = 0.f;
        for (size_t k = 0; k < line.size(); ++k) w += advanceOf(line[k], k ? line[k - 1] : 0);
        widths.push_back(w);
        maxWidth = std::max(maxWidth, w);
    }
    // Trailing blanks or a single glyph wider than the limit can push a line past width_, so the
    // box grows to fit it.
    const float boxWidth = width_ > 0.f ? std::max(width_, maxWidth) : maxWidth;
    const float lineHeight = font.getLineHeight();
    const float height = lineHeight * float(lines.size());
    const Color4B white(255, 255, 255, 255);

    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float x = 0.f;
        if (alignment_ == TextHAlignment::Center) x = (boxWidth - widths[li]) * 0.5f;
        if (alignment_ == TextHAlignment::Right) x = boxWidth - widths[li];
        // The first line is highest. With a line height of 20 and two lines, height is 40 and the
        // tops are 40 and 20; on the first line a glyph with yOffset 3 and height 12 spans y 37
        // down to 25.
        const float top = height - float(li) * lineHeight;
        for (size_t k = 0; k < line.size(); ++k) {
            const BMFontGlyph* g = font.glyph(line[k]);
            if (!g) continue;  // not in the font: skipped
            if (k) x += float(font.kerning(line[k - 1], line[k]));
            Texture2D* page = size_t(g->page) < pages_.size() ? pages_[size_t(g->page)].get() : nullptr;
            if (page && g->rect.size.width > 0.f && g->rect.size.height > 0.f) {
                float tw = float(page->getPixelsWide()), th = float(page->getPixelsHigh());
                float u0 = (g->rect.origin.x + imageOffset_.x) / tw, u1 = u0 + g->rect.size.width / tw;
                float v0 = (g->rect.origin.y + imageOffset_.y) / th, v1 = v0 + g->rect.size.height / th;
                float x0 = x + g->xOffset, x1 = x0 + g->rect.size.width;
                float y1 = top - g->yOffset, y0 = y1 - g->rect.size.height;
                Vertex bl{{x0, y0}, white, {u0, v1}}, br{{x1, y0}, white, {u1, v1}};
                Vertex tl{{x0, y1}, white, {u0, v0}}, tr{{x1, y1}, white, {u1, v0}};
                local_[size_t(g->page)].insert(local_[size_t(g->page)].end(), {bl, br, tl, br, tr, tl});
            }
            x += g->xAdvance;
        }
    }
    setContentSize(Size(boxWidth, height));
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (opacity == 0) return;
    Color4B c(drawColor(), opacity);
    for (size_t p = 0; p < local_.size() && p < pages_.size(); ++p) {
        const auto& quads = local_[p];
        if (quads.empty() || !pages_[p]) continue;
        const Texture* backend = pages_[p]->getBackendTexture();
        if (!backend) continue;
        // The buffer is refilled for each page, which relies on drawTriangles not needing the
        // array after it returns.
        scratch_.resize(quads.size());
        for (size_t i = 0; i < quads.size(); ++i) scratch_[i] = {world.apply(quads[i].pos), c, quads[i].uv};
        renderer.drawTriangles(backend, scratch_.data(), int(scratch_.size()), blend_);
    }
}

}  // namespace engine
