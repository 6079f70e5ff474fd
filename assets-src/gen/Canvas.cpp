// Canvas helpers: shapes, gradients, gloss and Pango text with strokes and shadows.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Provides an in-memory cairo image and the drawing helpers that work on any cairo context. The
// path helpers add to the current path without painting, while the fill and stroke helpers use it
// up unless told to preserve it, so the order of calls decides what gets painted. Text runs
// through makeLayout for both measuring and drawing, and both add the same stroke margin, so a
// measured box matches what drawText covers. drawTextFit builds on the two, shrinking a style
// until its box fits.
Rgba hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}
// Blends all four channels: t of 0 gives x and 1 gives y, with no clamping outside that range.
Rgba mix(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// White is given the colour's own alpha, so only the colour channels change.
Rgba lighten(const Rgba& c, double t) { return mix(c, Rgba{1, 1, 1, c.a}, t); }
Rgba darken(const Rgba& c, double t) { return mix(c, Rgba{0, 0, 0, c.a}, t); }

// A new image surface starts fully transparent. The canvas owns surface and context and releases
// both in its destructor.
Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Cairo hands over the PNG in pieces, in order, so each is added at the end.
static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> Canvas::png() const {
    std::vector<unsigned char> out;
    cairo_surface_flush(surface_);
    cairo_surface_write_to_png_stream(surface_, appendBytes, &out);
    return out;
}

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the corners from overlapping: a 40 by 10 box asked for radius 12 gets 5 and becomes a
    // capsule.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides need no calls, since cairo joins each arc to the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
    // The context holds its own reference to the pattern, so ours can be dropped at once.
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void strokeWith(cairo_t* cr, double width, const Rgba& c, bool preserve) {
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, c);
    preserve ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
}

// Places 2n points, alternating between the outer and inner radius, beginning at the top when rot
// is 0. For n = 5 the step is 36 degrees. The angle rot is in radians.
void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int n, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * n; ++i) {
        double a = rot - M_PI / 2 + i * M_PI / n;
        double r = (i % 2) ? ri : ro;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.9 * s);
    cairo_curve_to(cr, cx - 1.3 * s, cy + 0.1 * s, cx - 1.0 * s, cy - 1.0 * s, cx, cy - 0.4 * s);
    cairo_curve_to(cr, cx + 1.0 * s, cy - 1.0 * s, cx + 1.3 * s, cy + 0.1 * s, cx, cy + 0.9 * s);
    cairo_close_path(cr);
}

void dropPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - 1.05 * s);
    cairo_curve_to(cr, cx + 0.35 * s, cy - 0.5 * s, cx + 0.8 * s, cy - 0.05 * s, cx + 0.8 * s, cy + 0.3 * s);
    // With y pointing down, the arc from 0 to pi runs along the bottom from right to left, where
    // the mirrored curve takes over.
    cairo_arc(cr, cx, cy + 0.3 * s, 0.8 * s, 0, M_PI);
    cairo_curve_to(cr, cx - 0.8 * s, cy - 0.05 * s, cx - 0.35 * s, cy - 0.5 * s, cx, cy - 1.05 * s);
    cairo_close_path(cr);
}

void leafPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 0.85 * s, cy + 0.85 * s);
    cairo_curve_to(cr, cx - 1.0 * s, cy - 0.4 * s, cx - 0.1 * s, cy - 1.0 * s, cx + 0.95 * s, cy - 0.95 * s);
    cairo_curve_to(cr, cx + 1.0 * s, cy + 0.1 * s, cx + 0.4 * s, cy + 1.0 * s, cx - 0.85 * s, cy + 0.85 * s);
    cairo_close_path(cr);
}

void moonPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // The outer arc runs from 63 to 297 degrees and leaves the right side open. The second arc
    // returns along a smaller circle shifted to the right, which hollows out the crescent.
    cairo_arc(cr, cx, cy, s, 0.35 * M_PI, 1.65 * M_PI);
    cairo_arc_negative(cr, cx + 0.45 * s, cy - 0.1 * s, 0.78 * s, 1.52 * M_PI, 0.52 * M_PI);
    cairo_close_path(cr);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring resets the scale but not the path, so the ellipse stays while the gradient below
    // is set in the caller's coordinates. The path must be empty on entry, or the old shape is
    // filled too.
    cairo_restore(cr);
    fillVertical(cr, y, y + h, Rgba{1, 1, 1, alpha}, Rgba{1, 1, 1, 0});
}

void twinkle(cairo_t* cr, double cx, double cy, double r, const Rgba& c) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - r);
    // Both control points sit at 12 percent of r from the centre, which pulls the sides inward and
    // leaves four thin points.
    cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& s) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* fo = cairo_font_options_create();
    // With hinting off, glyph shapes and advances are not rounded to the pixel grid, so text
    // scales evenly as its size changes.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
    // Needed after changing the context's options, as the layout does not notice such changes
    // itself.
    pango_layout_context_changed(layout);
    cairo_font_options_destroy(fo);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, s.family.c_str());
    pango_font_description_set_weight(d, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, s.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    if (s.wrapWidth > 0) {
        // Pango counts in units of 1/PANGO_SCALE. Without a positive wrapWidth, lines break only
        // where the text itself does; with one, a word too long for a line is split.
        pango_layout_set_width(layout, s.wrapWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_line_spacing(layout, float(s.lineSpacing));
    pango_layout_set_alignment(layout, s.center ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Half of a stroke falls outside the glyph, plus one spare pixel: outlines of 4 and 10 give 6.
static double strokeMargin(const TextStyle& s) { return std::max(s.outline, s.outline2) / 2 + 1; }

void measureText(const std::string& text, const TextStyle& s, double& w, double& h) {
    // Layout needs a context but no pixels, so the smallest surface will do.
    cairo_surface_t* sf = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(sf);
    PangoLayout* layout = makeLayout(cr, text, s);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    double m = strokeMargin(s);
    // The margin counts on both sides, the shadow once since it falls only right and down. A
    // logical width of 100 with an outline of 4 and a shadow of 3 gives 109.
    w = logical.width + 2 * m + s.shadow;
    h = logical.height + 2 * m + s.shadow;
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(sf);
}

void drawText(cairo_t* cr, const std::string& text, const TextStyle& s, double x, double y) {
    PangoLayout* layout = makeLayout(cr, text, s);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    double m = strokeMargin(s);
    // Moves the logical box, not the ink, to the margin, so x, y is the top left corner of the box
    // measureText reports.
    double ox = x + m - logical.x, oy = y + m - logical.y;
    cairo_save(cr);
    cairo_new_path(cr);
    // Painted first so that the text covers it. It is widened by the first outline to match the
    // outlined letters.
    if (s.shadow > 0) {
        cairo_move_to(cr, ox + s.shadow, oy + s.shadow);
        pango_cairo_layout_path(cr, layout);
        if (s.outline > 0) strokeWith(cr, s.outline, s.shadowColor, true);
        setColor(cr, s.shadowColor);
        cairo_fill(cr);
    }
    cairo_move_to(cr, ox, oy);
    pango_cairo_layout_path(cr, layout);
    // Strokes go from the lower layer to the upper, both keeping the path, and the fill comes last
    // to cover the halves that fall inside the letters. outline2 shows only where it is wider than
    // outline.
    if (s.outline2 > 0) strokeWith(cr, s.outline2, s.outline2Color, true);
    if (s.outline > 0) strokeWith(cr, s.outline, s.outlineColor, true);
    fillVertical(cr, oy + logical.y + logical.height * 0.15, oy + logical.y + logical.height * 0.9, s.top, s.bottom);
    cairo_restore(cr);
    g_object_unref(layout);
}

// The style is taken by value, so shrinking it leaves the caller's copy alone. A size below 8 ends
// the search even if the text is still too large.
void drawTextFit(cairo_t* cr, const std::string& text, TextStyle s, double cx, double cy, double maxW, double maxH) {
    double w = 0, h = 0;
    for (int i = 0; i < 40; ++i) {
        measureText(text, s, w, h);
        if ((w <= maxW && h <= maxH) || s.size < 8) break;
        double f = std::min(maxW / w, maxH / h);
        // The cap of 0.97 makes every round shrink noticeably, and the floor of 0.5 limits a
        // single step. Text 300 wide for a limit of 200, with height to spare, is scaled by 0.67
        // and measured again.
        double k = std::max(0.5, std::min(0.97, f));
        s.size *= k;
        s.outline *= k;
        s.outline2 *= k;
        s.shadow *= k;
    }
    drawText(cr, text, s, cx - w / 2, cy - h / 2);
}

}  // namespace assetgen
