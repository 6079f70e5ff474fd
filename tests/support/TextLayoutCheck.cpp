// The text layout check: finding a screen's texts, their ink boxes and their panels, and
// judging how they sit (see TextLayoutCheck.h).
#include "support/TextLayoutCheck.h"

#include "engine/scene/MenuItem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace textcheck {

namespace {

constexpr float kScreenWidth = 640.f;
constexpr float kScreenHeight = 960.f;
// Ink closer than this is antialiasing or shadow, not a collision.
constexpr float kSlack = 1.5f;
// Texts fainter than this are fading in or out, not read.
constexpr uint8_t kReadableOpacity = 40;
// A background only a few times the text's size is the button or badge the text sits on
// (a count at a button's corner), not a panel it must stay inside.
constexpr float kPanelToText = 6.f;
constexpr float kPanelToTextHeight = 2.5f;
// A text closer than this to a picture beside it reads as touching it.
constexpr float kIconGap = 4.f;
// Pictures up to this size beside a text are icons (a star, a gear); larger ones are scenery,
// and so are pictures several times the text's area (a neighbouring cell, a highlight frame).
constexpr float kIconSize = 200.f;
constexpr float kIconToText = 4.f;

std::string rectText(const engine::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", double(r.getMinX()), double(r.getMinY()),
                  double(r.size.width), double(r.size.height));
    return buf;
}

engine::Rect worldBox(const engine::Node* node, const engine::Rect& local) {
    const engine::AffineTransform t = node->getNodeToWorldTransform();
    const engine::Vec2 corners[4] = {t.apply(local.origin), t.apply({local.getMaxX(), local.getMinY()}),
                                     t.apply({local.getMinX(), local.getMaxY()}), t.apply({local.getMaxX(), local.getMaxY()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const engine::Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > kSlack && h > kSlack;
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

float area(const engine::Rect& r) { return r.size.width * r.size.height; }

// A label's ink: its whole width, and from the highest glyph top to the lowest glyph
// bottom of its lines (a font's line height leaves room that no glyph uses).
engine::Rect labelInk(const engine::LabelBMFont& label) {
    const engine::Size size = label.getContentSize();
    engine::BMFontConfiguration* font = engine::BMFontConfiguration::getOrLoad(label.getFntFile());
    if (font == nullptr || font->getLineHeight() <= 0.f) return {0, 0, size.width, size.height};
    float top = font->getLineHeight(), bottom = 0.f;
    for (uint32_t cp : engine::decodeUtf8(label.getString())) {
        const engine::BMFontGlyph* g = font->glyph(cp);
        if (g == nullptr || g->rect.size.height <= 0.f) continue;
        top = std::min(top, g->yOffset);
        bottom = std::max(bottom, g->yOffset + g->rect.size.height);
    }
    if (bottom <= top) return {0, 0, 0, 0};
    const float lineHeight = font->getLineHeight();
    const float lines = std::max(1.f, std::round(size.height / lineHeight));
    const float y1 = size.height - top;
    const float y0 = size.height - (lines - 1.f) * lineHeight - bottom;
    return {0, y0, size.width, y1 - y0};
}

// The per-language pictures: what each says in both languages (from the generator's list),
// and the opaque part of each image file, measured once.
struct PictureFacts {
    std::map<std::string, std::pair<std::string, std::string>> texts;  // name under Images/ -> zh, en
    std::map<std::string, std::string> styles;                         // name under Images/ -> style
    std::map<std::string, std::optional<engine::Rect>> ink;           // full path -> ink in pixels, y down
};

PictureFacts& pictureFacts() {
    static PictureFacts facts = [] {
        PictureFacts f;
        std::ifstream in(std::string(GLIMZO_SOURCE_DIR) + "/assets-src/text/text_images.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> cols;
            std::stringstream ss(line);
            for (std::string col; std::getline(ss, col, '|');) {
                const size_t a = col.find_first_not_of(' '), b = col.find_last_not_of(' ');
                cols.push_back(a == std::string::npos ? "" : col.substr(a, b - a + 1));
            }
            if (cols.size() == 5) f.texts[cols[0]] = {cols[3], cols[4]}, f.styles[cols[0]] = cols[1];
        }
        return f;
    }();
    return facts;
}

std::optional<engine::Rect> pictureInk(const std::string& path) {
    auto& cache = pictureFacts().ink;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::optional<engine::Rect> ink;
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
        if (SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
            SDL_LockSurface(s);
            int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
            for (int y = 0; y < s->h; ++y) {
                const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
                for (int x = 0; x < s->w; ++x)
                    if (row[x * 4 + 3] >= 96) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
            SDL_UnlockSurface(s);
            if (x1 >= x0) ink = engine::Rect(float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1));
            SDL_FreeSurface(s);
        }
        SDL_FreeSurface(loaded);
    }
    cache[path] = ink;
    return ink;
}

// Where a picture comes from: the English tree, the Chinese one with an English twin (a
// picture with words on it), or neither (no text).
enum class PictureLanguage { None, Chinese, English };

PictureLanguage languageOf(const std::string& fullPath, std::string* nameUnderImages) {
    const std::filesystem::path assets = std::filesystem::weakly_canonical(GLIMZO_TEST_ASSETS);
    const std::filesystem::path file = std::filesystem::weakly_canonical(fullPath);
    const std::filesystem::path rel = file.lexically_relative(assets);
    const std::string r = rel.generic_string();
    if (r.empty() || r.rfind("..", 0) == 0) return PictureLanguage::None;
    auto under = [&](const std::string& prefix) { return r.rfind(prefix, 0) == 0 ? r.substr(prefix.size()) : std::string(); };
    if (std::string name = under("en/Images/"); !name.empty()) {
        *nameUnderImages = name;
        return PictureLanguage::English;
    }
    if (std::string name = under("Images/"); !name.empty() && std::filesystem::exists(assets / "en" / "Images" / name)) {
        *nameUnderImages = name;
        return PictureLanguage::Chinese;
    }
    return PictureLanguage::None;
}

bool readable(const engine::Node* node) {
    if (!node->isVisibleInTree() || node->getDisplayedOpacity() < kReadableOpacity) return false;
    for (const engine::Node* n = node; n != nullptr; n = n->getParent())
        if (n->getScaleX() == 0.f || n->getScaleY() == 0.f) return false;
    return true;
}

// A text that moves, scales or fades is judged where it comes to rest, not on its way.
bool moving(const engine::Node* node) {
    for (const engine::Node* n = node; n != nullptr; n = n->getParent())
        if (n->getNumberOfRunningActions() > 0) return true;
    return false;
}

// Pictures that may be a text's background: sprites and nine-slices that are not text.
bool isBackground(const engine::Node* node) {
    if (!node->isVisibleInTree()) return false;
    if (dynamic_cast<const engine::Scale9Sprite*>(node) != nullptr) return true;
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (sprite == nullptr || !sprite->hasContent() || sprite->getTexture() == nullptr) return false;
    std::string name;
    return languageOf(sprite->getTexture()->getPath(), &name) == PictureLanguage::None;
}

// The ink of a picture that is no text, on screen: its opaque part where the sprite shows a
// whole picture file, else its box.
engine::Rect iconInk(const engine::Sprite& sprite) {
    const engine::Size size = sprite.getContentSize();
    engine::Rect local{{0, 0}, size};
    const engine::Rect tex = sprite.getTextureRect();
    const engine::Texture2D* texture = sprite.getTexture();
    if (texture != nullptr && tex.size.width > 0 && tex.size.height > 0) {
        if (auto ink = pictureInk(texture->getPath());
            ink && ink->getMaxX() <= tex.getMaxX() + 0.5f && ink->getMaxY() <= tex.getMaxY() + 0.5f) {
            const float x0 = std::max(ink->getMinX(), tex.getMinX()), x1 = std::min(ink->getMaxX(), tex.getMaxX());
            const float y0 = std::max(ink->getMinY(), tex.getMinY()), y1 = std::min(ink->getMaxY(), tex.getMaxY());
            if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
            const float sx = size.width / tex.size.width, sy = size.height / tex.size.height;
            local = {(x0 - tex.getMinX()) * sx, (tex.getMaxY() - y1) * sy, (x1 - x0) * sx, (y1 - y0) * sy};
        }
    }
    return worldBox(&sprite, local);
}

// A picture with texts on it is a cell or a plate, not an icon.
bool carriesText(const engine::Node* node) {
    for (const engine::Node* child : node->getChildren()) {
        if (dynamic_cast<const engine::LabelBMFont*>(child) != nullptr || dynamic_cast<const engine::LabelAtlas*>(child) != nullptr)
            return true;
        if (carriesText(child)) return true;
    }
    return false;
}

// The button (menu item) a node is drawn in, if any.
const engine::Node* buttonOf(const engine::Node* node) {
    for (const engine::Node* n = node; n != nullptr; n = n->getParent())
        if (dynamic_cast<const engine::MenuItem*>(n) != nullptr) return n;
    return nullptr;
}

bool related(const engine::Node* a, const engine::Node* b) {
    for (const engine::Node* n = a; n != nullptr; n = n->getParent())
        if (n == b) return true;
    for (const engine::Node* n = b; n != nullptr; n = n->getParent())
        if (n == a) return true;
    return false;
}

struct Walk {
    const engine::Node* root;
    bool english;
    ScreenTexts out;
    std::vector<const engine::Node*> backgrounds;  // in the order they are met
    std::vector<const engine::Sprite*> icons;       // pictures without text, resting and readable
    CheckOptions options{};

    void visit(const engine::Node* node) {
        if (!node->isVisible()) return;
        if (isBackground(node)) backgrounds.push_back(node);
        if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
            sprite != nullptr && dynamic_cast<const engine::Scale9Sprite*>(node) == nullptr && sprite->hasContent() &&
            sprite->getTexture() != nullptr && readable(node) && !moving(node)) {
            std::string name;
            if (languageOf(sprite->getTexture()->getPath(), &name) == PictureLanguage::None) icons.push_back(sprite);
        }
        inspect(node);
        for (const engine::Node* child : node->getChildren()) visit(child);
    }

    void inspect(const engine::Node* node) {
        ShownText t;
        if (const auto* label = dynamic_cast<const engine::LabelBMFont*>(node)) {
            if (label->getString().find_first_not_of(" \n") == std::string::npos) return;
            t.text = label->getString(), t.kind = "label";
            t.box = worldBox(node, labelInk(*label));
        } else if (const auto* counter = dynamic_cast<const engine::LabelAtlas*>(node)) {
            if (counter->getString().empty()) return;
            t.text = counter->getString(), t.kind = "counter";
            t.box = worldBox(node, {{0, 0}, node->getContentSize()});
        } else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
            if (!sprite->hasContent()) return;
            std::string name;
            const PictureLanguage lang = languageOf(sprite->getTexture()->getPath(), &name);
            if (lang == PictureLanguage::None) return;
            const auto& texts = pictureFacts().texts;
            const auto known = texts.find(name);
            t.text = known == texts.end() ? "[picture " + name + "]"
                                          : (lang == PictureLanguage::English ? known->second.second : known->second.first);
            t.kind = known == texts.end() ? "captioned" : "picture";
            t.title = pictureFacts().styles[name] == "title";
            if (english && lang == PictureLanguage::Chinese)
                out.problems.push_back(out.screen + ": the Chinese picture " + name + " is shown in English");
            // The sprite shows its texture rectangle over its whole content size.
            const engine::Rect tex = sprite->getTextureRect();
            const engine::Size size = node->getContentSize();
            engine::Rect local{{0, 0}, size};
            if (auto ink = pictureInk(sprite->getTexture()->getPath()); ink && tex.size.width > 0 && tex.size.height > 0) {
                const float x0 = std::max(ink->getMinX(), tex.getMinX()), x1 = std::min(ink->getMaxX(), tex.getMaxX());
                const float y0 = std::max(ink->getMinY(), tex.getMinY()), y1 = std::min(ink->getMaxY(), tex.getMaxY());
                if (x1 <= x0 || y1 <= y0) return;  // nothing of the picture's ink is in its rectangle
                const float sx = size.width / tex.size.width, sy = size.height / tex.size.height;
                // Texture y runs down, node y up.
                local = {(x0 - tex.getMinX()) * sx, (tex.getMaxY() - y1) * sy, (x1 - x0) * sx, (y1 - y0) * sy};
            }
            t.box = worldBox(node, local);
        } else {
            return;
        }
        t.moving = moving(node);
        if (!readable(node) || t.box.size.width <= 0.f || t.box.size.height <= 0.f) return;
        // Parked off the screen (a HUD label waiting to slide in) is not shown.
        if (t.box.getMaxX() <= 0 || t.box.getMinX() >= kScreenWidth || t.box.getMaxY() <= 0 || t.box.getMinY() >= kScreenHeight)
            return;
        t.node = node;
        for (const engine::Node* up = node; up != nullptr && t.button == nullptr; up = up->getParent())
            if (dynamic_cast<const engine::MenuItem*>(up)) t.button = up;
        if (english && hasChinese(t.text)) out.problems.push_back(out.screen + ": Chinese text \"" + t.text + "\" in English");
        out.texts.push_back(t);
    }

    // The text's panel: the smallest background under the same root that holds the text's
    // centre and is clearly larger than the text. A text wholly on some background holding
    // its centre (a title on its bar across the panel's edge) has that one as its panel.
    void findPanels() {
        for (ShownText& t : out.texts) {
            const engine::Vec2 centre(t.box.getMidX(), t.box.getMidY());
            float best = 0.f;
            bool onSome = false;
            for (const engine::Node* bg : backgrounds) {
                if (bg == t.node) continue;
                const engine::Rect box = worldBox(bg, {{0, 0}, bg->getContentSize()});
                if (!box.containsPoint(centre)) continue;
                if (box.size.width >= kScreenWidth - 1 && box.size.height >= kScreenHeight - 1) continue;  // the screen itself
                if (area(box) >= 2.f * area(t.box) && inside(t.box, box)) onSome = true;
                // A background much larger than the text, or of several lines' height, is
                // its panel however long the text has grown.
                const bool panelSized =
                    area(box) >= kPanelToText * area(t.box) || box.size.height >= kPanelToTextHeight * t.box.size.height;
                if (!panelSized) continue;
                if (best == 0.f || area(box) < best) best = area(box), t.panel = bg, t.panelBox = box;
            }
            if (onSome) t.panel = nullptr;
        }
    }

    // A title picture may stand across its panel's top edge, as on a ribbon; only there.
    static bool titleOnTopEdge(const ShownText& t) {
        engine::Rect below = t.box;
        below.size.height = std::max(0.f, std::min(t.box.getMaxY(), t.panelBox.getMaxY()) - t.box.getMinY());
        return t.title && t.box.getMidY() <= t.panelBox.getMaxY() + t.box.size.height && inside(below, t.panelBox);
    }

    const engine::Node* dialogPanel = nullptr;
    engine::Rect dialogBox;

    // The dialog's own panel: the largest background under the root, short of the screen.
    void findDialogPanel() {
        float best = 0.f;
        for (const engine::Node* bg : backgrounds) {
            const engine::Rect box = worldBox(bg, {{0, 0}, bg->getContentSize()});
            if (box.size.width >= kScreenWidth - 1 && box.size.height >= kScreenHeight - 1) continue;
            if (area(box) > best) best = area(box), dialogPanel = bg, dialogBox = box;
        }
    }

    static bool titleOnTopEdgeOf(const ShownText& t, const engine::Rect& panelBox) {
        ShownText copy = t;
        copy.panelBox = panelBox;
        return titleOnTopEdge(copy);
    }

    // A pill or plate: a background under the text's centre too small to be its panel but
    // as tall as the text. A text standing on one stays on it.
    void judgePill(const ShownText& t) {
        if (t.kind == "captioned") return;
        const engine::Vec2 centre(t.box.getMidX(), t.box.getMidY());
        for (const engine::Node* bg : backgrounds) {
            if (bg == t.node || bg == t.panel) continue;
            const engine::Rect box = worldBox(bg, {{0, 0}, bg->getContentSize()});
            if (!box.containsPoint(centre) || box.size.height < t.box.size.height - kSlack) continue;
            if (box.size.width < 1.5f * box.size.height) continue;  // a badge or a button's face, not a plate
            const bool panelSized =
                area(box) >= kPanelToText * area(t.box) || box.size.height >= kPanelToTextHeight * t.box.size.height;
            if (panelSized || inside(t.box, box)) continue;
            out.problems.push_back(out.screen + ": \"" + t.text + "\" " + rectText(t.box) + " spills out of its plate " +
                                   rectText(box));
            return;
        }
    }

    // An icon beside a text (a star, a gear) keeps a gap to it; one under the text's centre
    // is what the text stands on.
    void judgeIcons(const ShownText& t) {
        // A button or row picture with its caption drawn in is a picture itself.
        if (t.kind == "captioned") return;
        const engine::Vec2 centre(t.box.getMidX(), t.box.getMidY());
        engine::Rect grown = t.box;
        grown.origin.x -= kIconGap, grown.origin.y -= kIconGap;
        grown.size.width += 2 * kIconGap, grown.size.height += 2 * kIconGap;
        for (const engine::Sprite* icon : icons) {
            if (icon == t.node || related(icon, t.node)) continue;
            // A button's count and badges are drawn as one with its face.
            if (const engine::Node* button = buttonOf(t.node); button != nullptr && button == buttonOf(icon)) continue;
            const engine::Rect frame = worldBox(icon, {{0, 0}, icon->getContentSize()});
            if (frame.containsPoint(centre) || frame.size.width > kIconSize || frame.size.height > kIconSize ||
                area(frame) > kIconToText * area(t.box) || carriesText(icon))
                continue;
            const engine::Rect ink = iconInk(*icon);
            if (ink.size.width <= 0 || ink.size.height <= 0 || ink.containsPoint(centre)) continue;
            if (!overlaps(grown, ink)) continue;
            std::string name = icon->getTexture()->getPath();
            name = name.substr(name.find_last_of('/') + 1);
            out.problems.push_back(out.screen + ": \"" + t.text + "\" " + rectText(t.box) + " touches the picture " +
                                   name + " " + rectText(ink));
        }
    }

    // A title picture's bar: a background behind its centre at least as wide as its ink
    // but lower than it, so that the words stick out above and below the ribbon.
    const engine::Node* lowBarUnder(const ShownText& t) const {
        if (!t.title || t.moving) return nullptr;
        const engine::Vec2 centre(t.box.getMidX(), t.box.getMidY());
        for (const engine::Node* bg : backgrounds) {
            if (bg == t.node) continue;
            const engine::Rect box = worldBox(bg, {{0, 0}, bg->getContentSize()});
            if (box.containsPoint(centre) && box.size.width >= t.box.size.width && box.size.height < t.box.size.height)
                return bg;
        }
        return nullptr;
    }

    void judge() {
        const engine::Rect screen(0, 0, kScreenWidth, kScreenHeight);
        for (size_t i = 0; i < out.texts.size(); ++i) {
            const ShownText& a = out.texts[i];
            if (a.moving) continue;
            if (!inside(a.box, screen))
                out.problems.push_back(out.screen + ": \"" + a.text + "\" " + rectText(a.box) + " leaves the screen");
            else if (a.panel != nullptr && !inside(a.box, a.panelBox) && !titleOnTopEdge(a))
                out.problems.push_back(out.screen + ": \"" + a.text + "\" " + rectText(a.box) + " leaves its panel " +
                                       rectText(a.panelBox));
            else if (options.onePanel && dialogPanel != nullptr && !inside(a.box, dialogBox) && !titleOnTopEdgeOf(a, dialogBox))
                out.problems.push_back(out.screen + ": \"" + a.text + "\" " + rectText(a.box) + " lies off its dialog " +
                                       rectText(dialogBox));
            judgePill(a);
            judgeIcons(a);
            if (const engine::Node* bar = lowBarUnder(a))
                out.problems.push_back(out.screen + ": title \"" + a.text + "\" " + rectText(a.box) +
                                       " is taller than its bar " + rectText(worldBox(bar, {{0, 0}, bar->getContentSize()})));
            for (size_t j = i + 1; j < out.texts.size(); ++j) {
                const ShownText& b = out.texts[j];
                if (b.moving) continue;
                // Copies of one picture over each other are an effect's trail, not two texts.
                const bool trail = a.kind == "picture" && b.kind == "picture" && a.text == b.text;
                // A button or row picture with its caption drawn in is the ground other
                // texts of the row stand on.
                const bool ground = a.kind == "captioned" || b.kind == "captioned";
                if (!trail && !ground && overlaps(a.box, b.box))
                    out.problems.push_back(out.screen + ": \"" + a.text + "\" " + rectText(a.box) + " overlaps \"" +
                                           b.text + "\" " + rectText(b.box));
            }
        }
    }
};

}  // namespace

bool hasChinese(const std::string& text) {
    for (uint32_t cp : engine::decodeUtf8(text)) {
        if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x3000 && cp <= 0x303F) ||
            (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0xF900 && cp <= 0xFAFF))
            return true;
    }
    return false;
}

ScreenTexts checkTextLayout(const engine::Node* root, const std::string& screen, bool english) {
    return checkTextLayout(root, screen, english, CheckOptions{});
}

ScreenTexts checkTextLayout(const engine::Node* root, const std::string& screen, bool english,
                            const CheckOptions& options) {
    Walk walk{root, english, {}, {}, {}, options, nullptr, {}};
    walk.out.screen = screen;
    if (root != nullptr) walk.visit(root);
    walk.findPanels();
    walk.findDialogPanel();
    walk.judge();
    return walk.out;
}

std::string inventoryLines(const ScreenTexts& screen) {
    std::string lines;
    for (const ShownText& t : screen.texts) {
        std::string oneLine = t.text;
        std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
        lines += screen.screen + " [" + t.kind + "] " + oneLine + "\n";
    }
    return lines;
}

}  // namespace textcheck
