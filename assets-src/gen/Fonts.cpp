// Bitmap fonts in the BMFont text format with PNG pages, one style per font, holding every
// character the string tables, the text inputs and the game's sources can show.
#include "Catalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

struct FontSpec {
    std::string name;
    TextStyle style;
};

std::vector<FontSpec> fontSpecs() {
    std::vector<FontSpec> f;
    TextStyle s;
    // wb: white with a deep violet outline, the play screen's main font.
    s.size = 36;
    s.outline = 5;
    s.outlineColor = hex(0x2a1448);
    s.shadow = 2;
    s.shadowColor = hex(0x000000, 0.45);
    f.push_back({"wb", s});
    // gold: gold gradient with a brown outline, for scores and targets.
    s = TextStyle();
    s.size = 32;
    s.top = hex(0xfff6a0);
    s.bottom = hex(0xf08a10);
    s.outline = 5;
    s.outlineColor = hex(0x5a2000);
    s.shadow = 2;
    s.shadowColor = hex(0x1a0a30, 0.5);
    f.push_back({"gold", s});
    // bs: warm cream with a thin brown outline, the panels' body text (tintable).
    s = TextStyle();
    s.size = 26;
    s.top = hex(0xfffaf0);
    s.bottom = hex(0xffe8c0);
    s.outline = 3;
    s.outlineColor = hex(0x4a2410);
    f.push_back({"bs", s});
    // db: sky blue on deep navy, for amounts and captions on panels.
    s = TextStyle();
    s.size = 30;
    s.top = hex(0xf0faff);
    s.bottom = hex(0x8ad0ff);
    s.outline = 4;
    s.outlineColor = hex(0x0a1a4a);
    f.push_back({"db", s});
    // wh: plain white with a soft shadow, made to be tinted by the code.
    s = TextStyle();
    s.size = 28;
    s.bold = false;
    s.shadow = 1.5;
    s.shadowColor = hex(0x000000, 0.35);
    f.push_back({"wh", s});
    // bg: the big score font, pink to orange with a white rim and dark edge.
    s = TextStyle();
    s.size = 56;
    s.top = hex(0xffb0e0);
    s.bottom = hex(0xff5a2a);
    s.outline = 5;
    s.outlineColor = hex(0x4a0a2a);
    s.outline2 = 10;
    s.outline2Color = hex(0xffffff, 0.9);
    f.push_back({"bg", s});
    // wol: white with an orange outline, for rewards and slogans.
    s = TextStyle();
    s.size = 34;
    s.outline = 4;
    s.outlineColor = hex(0xe0661a);
    s.outline2 = 7;
    s.outline2Color = hex(0x5a2000, 0.8);
    f.push_back({"wol", s});
    return f;
}

struct Glyph {
    char32_t id;
    int w = 0, h = 0, xoff = 0, yoff = 0, adv = 0;
    int page = 0, x = 0, y = 0;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, w x h
};

void buildFont(const FontSpec& fontDef, const std::set<char32_t>& chars, Sink& sink) {
    const TextStyle& st = fontDef.style;
    const double m = std::ceil(std::max(st.outline, st.outline2) / 2 + 1);
    // Line metrics from a reference layout.
    int baseline = 0, lineH = 0;
    {
        cairo_surface_t* sf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* cr = cairo_create(sf);
        PangoLayout* l = makeLayout(cr, "Ag国", st);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(l, &ink, &logical);
        baseline = pango_layout_get_baseline(l) / PANGO_SCALE;
        lineH = logical.height;
        g_object_unref(l);
        cairo_destroy(cr);
        cairo_surface_destroy(sf);
    }
    std::vector<Glyph> glyphs;
    for (char32_t c : chars) {
        Glyph g;
        g.id = c;
        std::string text = utf8(c);
        cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* pcr = cairo_create(probe);
        PangoLayout* l = makeLayout(pcr, text, st);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(l, &ink, &logical);
        g_object_unref(l);
        cairo_destroy(pcr);
        cairo_surface_destroy(probe);
        g.adv = int(std::lround(logical.width + std::max(st.outline, st.outline2) * 0.5));
        int cw = logical.width + int(2 * m + st.shadow) + 4, ch = lineH + int(2 * m + st.shadow) + 4;
        Canvas cell(cw, ch);
        drawText(cell.cr(), text, st, 0, 0);
        cairo_surface_flush(cell.surface());
        const unsigned char* data = cairo_image_surface_get_data(cell.surface());
        int stride = cairo_image_surface_get_stride(cell.surface());
        int x0 = cw, y0 = ch, x1 = -1, y1 = -1;
        for (int y = 0; y < ch; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int x = 0; x < cw; ++x)
                if (row[x] >> 24) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
        if (x1 >= 0) {
            g.w = x1 - x0 + 1;
            g.h = y1 - y0 + 1;
            // The layout's logical origin sits at (m, m) in the cell.
            g.xoff = x0 - int(m);
            g.yoff = y0 - int(m) + int(m);
            for (int y = y0; y <= y1; ++y) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
                g.pixels.insert(g.pixels.end(), row + x0, row + x1 + 1);
            }
        }
        glyphs.push_back(std::move(g));
    }
    // Shelf packing, tallest first, several pages when needed. A page is as high as its
    // glyphs need (every page of a font has the same size, as the format has one scaleH);
    // a full-height page that is mostly empty would only cost memory once decoded.
    const int P = 1024, gap = 2;
    std::vector<size_t> order(glyphs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return glyphs[a].h > glyphs[b].h; });
    // Places every glyph on pages pageH high; returns the number of pages and the lowest
    // row any glyph reaches (plus the gap below it).
    auto pack = [&](int pageH, int& usedH) {
        int page = 0, x = gap, y = gap, rowH = 0;
        usedH = 0;
        for (size_t i : order) {
            Glyph& g = glyphs[i];
            if (g.w == 0) continue;
            if (x + g.w + gap > P) {
                x = gap;
                y += rowH + gap;
                rowH = 0;
            }
            if (y + g.h + gap > pageH) {
                ++page;
                x = gap;
                y = gap;
                rowH = 0;
            }
            g.page = page;
            g.x = x;
            g.y = y;
            x += g.w + gap;
            rowH = std::max(rowH, g.h);
            usedH = std::max(usedH, y + g.h + gap);
        }
        return page + 1;
    };
    int pageH = P, usedH = 0;
    int pages = pack(P, usedH);
    if (pages > 1) {
        // The lowest page height that still needs no more pages than full-height ones.
        int lo = 1, hi = P;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            int ignored = 0;
            if (pack(mid, ignored) <= pages) hi = mid;
            else lo = mid + 1;
        }
        pages = pack(lo, usedH);
    }
    pageH = std::max(usedH, 1);
    for (int p = 0; p < pages; ++p) {
        Canvas c(P, pageH);
        cairo_surface_flush(c.surface());
        unsigned char* data = cairo_image_surface_get_data(c.surface());
        int stride = cairo_image_surface_get_stride(c.surface());
        for (const Glyph& g : glyphs) {
            if (g.w == 0 || g.page != p) continue;
            for (int row = 0; row < g.h; ++row)
                std::copy(g.pixels.begin() + size_t(row) * size_t(g.w), g.pixels.begin() + size_t(row + 1) * size_t(g.w),
                          reinterpret_cast<uint32_t*>(data + size_t(g.y + row) * size_t(stride)) + g.x);
        }
        cairo_surface_mark_dirty(c.surface());
        sink.writePng("fnt/" + fontDef.name + "_" + std::to_string(p) + ".png", c);
    }
    char buf[512];
    std::string fnt;
    std::snprintf(buf, sizeof buf,
                  "info face=\"%s\" size=%d bold=%d italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=%d,%d outline=%d\n",
                  fontDef.name.c_str(), int(st.size), st.bold ? 1 : 0, gap, gap, int(std::max(st.outline, st.outline2) / 2));
    fnt += buf;
    std::snprintf(buf, sizeof buf, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=%d packed=0\n",
                  lineH + int(m), baseline + int(m), P, pageH, pages);
    fnt += buf;
    for (int p = 0; p < pages; ++p) {
        std::snprintf(buf, sizeof buf, "page id=%d file=\"%s_%d.png\"\n", p, fontDef.name.c_str(), p);
        fnt += buf;
    }
    std::snprintf(buf, sizeof buf, "chars count=%zu\n", glyphs.size());
    fnt += buf;
    for (const Glyph& g : glyphs) {
        std::snprintf(buf, sizeof buf,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=%d chnl=15\n",
                      unsigned(g.id), g.x, g.y, g.w, g.h, g.xoff, g.yoff, g.adv, g.page);
        fnt += buf;
    }
    sink.write("fnt/" + fontDef.name + ".fnt", fnt);
}

}  // namespace

void addFontJobs(const Context& ctx, Jobs& jobs) {
    for (const FontSpec& fontDef : fontSpecs()) {
        const std::set<char32_t>* chars = &ctx.fontChars;
        jobs.push_back({"font " + fontDef.name, [fontDef, chars](Sink& sink) { buildFont(fontDef, *chars, sink); }});
    }
}

}  // namespace assetgen
