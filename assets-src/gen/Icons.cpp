// Icons drawn into buttons, badges and reward pictures: the props, lucky stars, gifts and
// the small symbols of the menus. One drawing per kind keeps the look consistent.
#include "Catalog.h"

#include <cmath>

namespace assetgen {

namespace {

// Layers three five-pointed outlines: a translucent brown one shifted right and down by a few
// percent of r as the shadow, the gradient body with its outline, and a smaller pale one on top as
// the shine. All offsets scale with r, so the same code serves the big crest star and the small
// star on the phone icon.
void goldStar(cairo_t* cr, double cx, double cy, double r) {
    starPath(cr, cx + r * 0.06, cy + r * 0.1, r, r * 0.48, 5);
    cairo_set_source_rgba(cr, 0.3, 0.12, 0, 0.35);
    cairo_fill(cr);
    starPath(cr, cx, cy, r, r * 0.48, 5);
    fillRadial(cr, cx - r * 0.2, cy - r * 0.3, r * 1.2, hex(0xfff6a8), hex(0xf2a018), true);
    // The outline keeps a minimum width of one unit. With r = 8 the factor gives 0.72, so 1.0 is
    // used; from r of about 11.2 upwards the scaled width takes over.
    strokeWith(cr, std::max(1.0, r * 0.09), hex(0xa05a08));
    starPath(cr, cx, cy - r * 0.05, r * 0.55, r * 0.26, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

// Draws in local coordinates: the origin moves to (cx, cy) and the axes turn by -0.7 radians,
// about 40 degrees anticlockwise on screen. The handle comes first, because the head, drawn later,
// has to cover the handle's upper end, from -0.2s to -0.14s.
void hammerIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.7);
    roundRect(cr, -s * 0.08, -s * 0.2, s * 0.16, s * 0.72, s * 0.06);
    fillVertical(cr, -s * 0.2, s * 0.52, hex(0xd9995a), hex(0x7a4a1e), true);
    strokeWith(cr, s * 0.03, hex(0x4a2a0e));
    roundRect(cr, -s * 0.36, -s * 0.46, s * 0.72, s * 0.32, s * 0.08);
    // The two y values are the head's top and bottom edge (-0.46s + 0.32s = -0.14s). The gradient
    // follows the rotated axes, so the metal shading tilts with the hammer; move these values
    // together with the head's rectangle.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -s * 0.46, 0, -s * 0.14);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.96, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.62, 0.66, 0.78);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.36, 0.38, 0.5);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // This drops our own reference. The context holds another one since cairo_set_source, and the
    // pattern would leak without this call.
    cairo_pattern_destroy(p);
    strokeWith(cr, s * 0.035, hex(0x2a2e3e));
    // The gold bands stick out 0.04s beyond the ends of the head and 0.03s above and below it, so
    // they must be drawn after the head and its outline.
    roundRect(cr, -s * 0.4, -s * 0.49, s * 0.1, s * 0.38, s * 0.04);
    setColor(cr, hex(0xf2b232));
    cairo_fill(cr);
    roundRect(cr, s * 0.3, -s * 0.49, s * 0.1, s * 0.38, s * 0.04);
    setColor(cr, hex(0xf2b232));
    cairo_fill(cr);
    cairo_restore(cr);
}

void shuffleIcon(cairo_t* cr, double cx, double cy, double s) {
    // Two curved arrows chasing each other.
    for (int k = 0; k < 2; ++k) {
        // The second pass repeats the same arrow turned by half a circle, so one set of
        // coordinates gives both arrows; k also selects the blue or the green fill.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, k * M_PI);
        cairo_new_path(cr);
        // The arc runs from 189 to 333 degrees, which is over the top because y grows downwards.
        // Each arrow takes 144 degrees, leaving 36 degrees between one arrow and the next.
        cairo_arc(cr, 0, 0, s * 0.3, M_PI * 1.05, M_PI * 1.85);
        strokeWith(cr, s * 0.14, hex(0x1e6a2a));
        // The dark stroke has used up the path, so the arc is built again. The narrower stroke
        // leaves a dark rim of 0.025s on both sides.
        cairo_arc(cr, 0, 0, s * 0.3, M_PI * 1.05, M_PI * 1.85);
        strokeWith(cr, s * 0.09, k ? hex(0x8ff07a) : hex(0x5ad0ff));
        // Must equal the end angle of the arcs above, since the arrow head is placed there: at
        // about (0.267s, -0.136s), with its tip 0.16s further right.
        double a = M_PI * 1.85;
        double hx = s * 0.3 * std::cos(a), hy = s * 0.3 * std::sin(a);
        cairo_move_to(cr, hx + s * 0.16, hy - s * 0.02);
        cairo_line_to(cr, hx - s * 0.06, hy - s * 0.14);
        cairo_line_to(cr, hx - s * 0.02, hy + s * 0.14);
        cairo_close_path(cr);
        setColor(cr, k ? hex(0x8ff07a) : hex(0x5ad0ff));
        cairo_fill_preserve(cr);
        strokeWith(cr, s * 0.03, hex(0x1e4a2a));
        cairo_restore(cr);
    }
}

// Uses local axes turned by 0.75 radians, about 43 degrees clockwise, with the bristles pointing
// up the negative y axis. Handle, metal band and bristles follow in that order; the band hides the
// handle's top edge, and the bristles start at the band's upper edge.
void brushIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, 0.75);
    roundRect(cr, -s * 0.08, -s * 0.1, s * 0.16, s * 0.6, s * 0.07);
    fillVertical(cr, -s * 0.1, s * 0.5, hex(0xff7ab0), hex(0xb02a6a), true);
    strokeWith(cr, s * 0.03, hex(0x5a1030));
    cairo_rectangle(cr, -s * 0.1, -s * 0.2, s * 0.2, s * 0.12);
    setColor(cr, hex(0xd8dce8));
    cairo_fill(cr);
    cairo_move_to(cr, -s * 0.12, -s * 0.2);
    cairo_curve_to(cr, -s * 0.14, -s * 0.38, -s * 0.02, -s * 0.48, 0, -s * 0.52);
    cairo_curve_to(cr, s * 0.02, -s * 0.48, s * 0.14, -s * 0.38, s * 0.12, -s * 0.2);
    cairo_close_path(cr);
    // The gradient runs across the width of the bristles, so the paint colours stand side by side
    // as stripes blending into one another.
    cairo_pattern_t* p = cairo_pattern_create_linear(-s * 0.12, 0, s * 0.12, 0);
    const uint32_t c[4] = {0xe8364a, 0xf6c21c, 0x3cc84a, 0x2f86f0};
    for (int i = 0; i < 4; ++i) {
        Rgba r = hex(c[i]);
        // Four colours need stops at 0, 1/3, 2/3 and 1. The divisor is a double because integer
        // division would put the first three stops at 0.
        cairo_pattern_add_color_stop_rgb(p, i / 3.0, r.r, r.g, r.b);
    }
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeWith(cr, s * 0.03, hex(0x40204a));
    cairo_restore(cr);
}

// Draws in absolute coordinates, without a transform of its own. It begins with cairo_arc, which
// joins to a current point if there is one, so the path has to be empty on entry.
void clockIcon(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy + s * 0.04, s * 0.38, 0, 2 * M_PI);
    fillRadial(cr, cx - s * 0.1, cy - s * 0.1, s * 0.5, hex(0xffffff), hex(0xc8e8ff), true);
    strokeWith(cr, s * 0.07, hex(0x1e4a9a));
    // Both hands are separate subpaths of one stroke; the second move_to returns to the centre of
    // the face, which lies 0.04s below cy.
    cairo_move_to(cr, cx, cy + s * 0.04);
    cairo_line_to(cr, cx, cy - s * 0.22);
    cairo_move_to(cr, cx, cy + s * 0.04);
    cairo_line_to(cr, cx + s * 0.18, cy + s * 0.1);
    strokeWith(cr, s * 0.06, hex(0x1e2a4a));
    // Plus sign: more time.
    double px = cx + s * 0.3, py = cy - s * 0.3, q = s * 0.12;
    // The badge has a radius of 0.156s around a point 0.3s right and above the centre, so it
    // reaches 0.456s and stays within half the icon size.
    cairo_arc(cr, px, py, q * 1.3, 0, 2 * M_PI);
    setColor(cr, hex(0x35b843));
    cairo_fill_preserve(cr);
    strokeWith(cr, s * 0.03, hex(0xffffff));
    cairo_move_to(cr, px - q * 0.7, py);
    cairo_line_to(cr, px + q * 0.7, py);
    cairo_move_to(cr, px, py - q * 0.7);
    cairo_line_to(cr, px, py + q * 0.7);
    strokeWith(cr, s * 0.05, hex(0xffffff));
}

// Box and lid take their shades and outlines from the one box colour. The lid is 0.05s wider than
// the body on both sides and overlaps its top by 0.02s, so no gap shows between them; the ribbon
// then runs over both.
void giftIcon(cairo_t* cr, double cx, double cy, double s, uint32_t box, uint32_t ribbon) {
    roundRect(cr, cx - s * 0.38, cy - s * 0.08, s * 0.76, s * 0.46, s * 0.05);
    fillVertical(cr, cy - s * 0.08, cy + s * 0.38, lighten(hex(box), 0.2), darken(hex(box), 0.2), true);
    strokeWith(cr, s * 0.03, darken(hex(box), 0.55));
    roundRect(cr, cx - s * 0.43, cy - s * 0.22, s * 0.86, s * 0.16, s * 0.04);
    fillVertical(cr, cy - s * 0.22, cy - s * 0.06, lighten(hex(box), 0.35), hex(box), true);
    strokeWith(cr, s * 0.03, darken(hex(box), 0.55));
    cairo_rectangle(cr, cx - s * 0.07, cy - s * 0.22, s * 0.14, s * 0.6);
    setColor(cr, hex(ribbon));
    cairo_fill(cr);
    // The step of 2 gives k = -1 and k = 1, which mirrors one bow loop to the left and right. The
    // curve ends 0.04s beside its start; the fill closes that gap by itself, the outline leaves it
    // open.
    for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, cx, cy - s * 0.22);
        cairo_curve_to(cr, cx + k * s * 0.1, cy - s * 0.5, cx + k * s * 0.36, cy - s * 0.42, cx + k * s * 0.04, cy - s * 0.22);
        setColor(cr, hex(ribbon));
        cairo_fill_preserve(cr);
        strokeWith(cr, s * 0.025, darken(hex(ribbon), 0.4));
    }
}

}  // namespace

// Selects the drawing by name and centres it on (cx, cy), with s as the nominal side length. An
// unknown name raises no error and yields the gold star, so a misspelt kind shows up only in the
// picture. The save and restore pair keeps colours, line widths and transforms from reaching the
// caller, but cairo does not save the path, so callers should arrive with an empty one.
void drawIcon(cairo_t* cr, const std::string& kind, double cx, double cy, double s) {
    cairo_save(cr);
    if (kind == "star") {
        goldStar(cr, cx, cy, s * 0.45);
    } else if (kind == "hammer") {
        hammerIcon(cr, cx, cy + s * 0.05, s);
    } else if (kind == "shuffle") {
        shuffleIcon(cr, cx, cy, s);
    } else if (kind == "brush") {
        brushIcon(cr, cx, cy + s * 0.04, s);
    } else if (kind == "addtime") {
        clockIcon(cr, cx, cy, s);
    } else if (kind.rfind("gift", 0) == 0) {
        // Reached by any name that begins with "gift". The two tables are read with the same index
        // and must keep equal lengths.
        const uint32_t boxes[4] = {0xe8364a, 0x2f86f0, 0x9b4de0, 0xf2a018};
        const uint32_t ribbons[4] = {0xffd84a, 0xffd84a, 0xffd84a, 0xe8364a};
        // Turns the fifth character into an index and clamps it: "gift3" gives '3' - '1' = 2,
        // plain "gift" gives 0, "gift0" is raised to 0 and "gift9" is lowered to 3.
        int i = std::max(0, std::min(3, kind.size() > 4 ? kind[4] - '1' : 0));
        giftIcon(cr, cx, cy, s, boxes[i], ribbons[i]);
    } else if (kind == "close") {
        cairo_arc(cr, cx, cy, s * 0.44, 0, 2 * M_PI);
        fillVertical(cr, cy - s * 0.44, cy + s * 0.44, hex(0xff7a6a), hex(0xc8202a), true);
        strokeWith(cr, s * 0.07, hex(0xffffff));
        cairo_move_to(cr, cx - s * 0.16, cy - s * 0.16);
        cairo_line_to(cr, cx + s * 0.16, cy + s * 0.16);
        cairo_move_to(cr, cx + s * 0.16, cy - s * 0.16);
        cairo_line_to(cr, cx - s * 0.16, cy + s * 0.16);
        strokeWith(cr, s * 0.1, hex(0xffffff));
        gloss(cr, cx - s * 0.3, cy - s * 0.38, s * 0.6, s * 0.3, 0.4);
    } else if (kind == "plus") {
        cairo_arc(cr, cx, cy, s * 0.44, 0, 2 * M_PI);
        fillVertical(cr, cy - s * 0.44, cy + s * 0.44, hex(0x8af05a), hex(0x26a03a), true);
        strokeWith(cr, s * 0.08, hex(0xffffff));
        cairo_move_to(cr, cx - s * 0.2, cy);
        cairo_line_to(cr, cx + s * 0.2, cy);
        cairo_move_to(cr, cx, cy - s * 0.2);
        cairo_line_to(cr, cx, cy + s * 0.2);
        strokeWith(cr, s * 0.12, hex(0xffffff));
    } else if (kind == "tick") {
        // The same line is stroked twice, dark at 0.22s and then green at 0.13s, which leaves a
        // rim of 0.045s around the tick.
        cairo_move_to(cr, cx - s * 0.32, cy);
        cairo_line_to(cr, cx - s * 0.08, cy + s * 0.26);
        cairo_line_to(cr, cx + s * 0.36, cy - s * 0.28);
        strokeWith(cr, s * 0.22, hex(0x1a6a1e));
        cairo_move_to(cr, cx - s * 0.32, cy);
        cairo_line_to(cr, cx - s * 0.08, cy + s * 0.26);
        cairo_line_to(cr, cx + s * 0.36, cy - s * 0.28);
        strokeWith(cr, s * 0.13, hex(0x6aff5a));
    } else if (kind == "gear") {
        // With an empty path the first cairo_line_to acts as a move_to, so the loop needs no
        // special case for its first point.
        cairo_new_path(cr);
        for (int i = 0; i < 16; ++i) {
            double a = i * M_PI / 8;
            double r = (i % 2) ? s * 0.3 : s * 0.42;
            // Each of the 16 sectors covers 22.5 degrees. The end angle of one is the start angle
            // of the next, so the step between radius 0.42s and 0.3s becomes a straight radial
            // flank, giving eight teeth.
            double a0 = a - M_PI / 16, a1 = a + M_PI / 16;
            cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
            cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
        }
        cairo_close_path(cr);
        // Without a new subpath a line would join the rim to the hole. The hole also runs against
        // the direction of the rim, which leaves it empty under cairo's default winding rule.
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy, s * 0.13, 2 * M_PI, 0);
        fillVertical(cr, cy - s * 0.42, cy + s * 0.42, hex(0xfff2c0), hex(0xe0a030), true);
        strokeWith(cr, s * 0.05, hex(0x6a3a08));
    } else if (kind == "speaker") {
        cairo_move_to(cr, cx - s * 0.36, cy - s * 0.12);
        cairo_line_to(cr, cx - s * 0.18, cy - s * 0.12);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.34);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.34);
        cairo_line_to(cr, cx - s * 0.18, cy + s * 0.12);
        cairo_line_to(cr, cx - s * 0.36, cy + s * 0.12);
        cairo_close_path(cr);
        fillVertical(cr, cy - s * 0.34, cy + s * 0.34, hex(0xffffff), hex(0xb8d8ff), true);
        strokeWith(cr, s * 0.05, hex(0x1e3a7a));
        // Two sound waves with radii 0.27s and 0.4s, both centred on the front edge of the cone
        // and opening 0.8 radians up and down.
        for (int i = 1; i <= 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, cx + s * 0.05, cy, s * (0.14 + 0.13 * i), -0.8, 0.8);
            strokeWith(cr, s * 0.07, hex(0xffffff));
        }
    } else if (kind == "megaphone") {
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.25, cy - s * 0.34);
        cairo_line_to(cr, cx + s * 0.25, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.1);
        cairo_close_path(cr);
        fillVertical(cr, cy - s * 0.34, cy + s * 0.3, hex(0xfff2a0), hex(0xf29a18), true);
        strokeWith(cr, s * 0.05, hex(0x7a3a08));
        roundRect(cr, cx - s * 0.4, cy - s * 0.12, s * 0.14, s * 0.24, s * 0.04);
        setColor(cr, hex(0xe8364a));
        cairo_fill(cr);
        twinkle(cr, cx + s * 0.38, cy - s * 0.3, s * 0.1, hex(0xffffff));
    } else if (kind == "calendar") {
        roundRect(cr, cx - s * 0.36, cy - s * 0.3, s * 0.72, s * 0.66, s * 0.08);
        setColor(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        strokeWith(cr, s * 0.05, hex(0x7a2a1a));
        roundRect(cr, cx - s * 0.36, cy - s * 0.3, s * 0.72, s * 0.2, s * 0.08);
        fillVertical(cr, cy - s * 0.3, cy - s * 0.1, hex(0xff6a5a), hex(0xd02a2a));
        // i counts columns and j rows. Steps of 0.19s and 0.12s leave gaps of 0.06s and 0.04s
        // between the days; the middle row's last day is marked in orange.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                cairo_rectangle(cr, cx - s * 0.26 + i * s * 0.19, cy - s * 0.02 + j * s * 0.12, s * 0.13, s * 0.08);
                setColor(cr, (i == 2 && j == 1) ? hex(0xf2a018) : hex(0xc8c0d8));
                cairo_fill(cr);
            }
        goldStar(cr, cx + s * 0.28, cy + s * 0.28, s * 0.18);
    } else if (kind == "phone") {
        roundRect(cr, cx - s * 0.2, cy - s * 0.38, s * 0.4, s * 0.76, s * 0.08);
        fillVertical(cr, cy - s * 0.38, cy + s * 0.38, hex(0x5a6a8a), hex(0x1a2030), true);
        strokeWith(cr, s * 0.04, hex(0xd8e0f0));
        roundRect(cr, cx - s * 0.15, cy - s * 0.3, s * 0.3, s * 0.54, s * 0.03);
        fillVertical(cr, cy - s * 0.3, cy + s * 0.24, hex(0x7ad0ff), hex(0x9a5ae0));
        goldStar(cr, cx, cy - s * 0.04, s * 0.12);
    } else if (kind == "lock") {
        // The angles from pi to 2 pi give the upper half circle. The shackle comes before the
        // body, whose top edge at -0.1s then hides the open ends at -0.08s.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy - s * 0.08, s * 0.18, M_PI, 2 * M_PI);
        strokeWith(cr, s * 0.08, hex(0xb8c0d0));
        roundRect(cr, cx - s * 0.26, cy - s * 0.1, s * 0.52, s * 0.4, s * 0.06);
        fillVertical(cr, cy - s * 0.1, cy + s * 0.3, hex(0xffd84a), hex(0xc88a10));
    } else {
        goldStar(cr, cx, cy, s * 0.45);
    }
    cairo_restore(cr);
}

}  // namespace assetgen
