// The block atlas: glossy gem blocks, each colour with its own symbol so that colour-blind
// players can tell them apart, the special blocks, the selection outline, the festive "s_"
// variants of the bonus stage and the hammer animation, packed into plist/blocks.png.
#include "Catalog.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Turns a list of named frames into one packed sheet, a plist that locates each frame in it, and a
// separate image per frame. drawBlock picks the picture from the colour index: a gem with its
// symbol, or one of two special blocks. atlasFrames binds such calls into callbacks, and the job
// queued by addBlockJobs places all frames first, then draws them, because the sheet height
// depends on the placement. The orders of kBlockColors, kBlockNames and the cases in symbol must
// agree, as one index is used for all three.
const uint32_t kBlockColors[5] = {0xe8364a, 0x3cc84a, 0x2f86f0, 0xf6c21c, 0x9b4de0};
const char* kBlockNames[5] = {"red", "green", "blue", "yellow", "purple"};

// Only builds the path; the caller fills or strokes it. Index 4 reaches the moon through the
// default case.
void symbol(cairo_t* cr, int color, double cx, double cy) {
    switch (color) {
    case 0: heartPath(cr, cx, cy + 1, 12); break;
    case 1: leafPath(cr, cx, cy, 12); break;
    case 2: dropPath(cr, cx, cy + 1, 12); break;
    case 3: starPath(cr, cx, cy + 1, 15, 6.5, 5); break;
    default: moonPath(cr, cx - 2, cy, 13); break;
    }
}

// Paints back to front inside a 64-pixel cell whose top left corner is x, y. With m at 2.5 the rim
// is 59 wide and the body 55, which leaves a 2-pixel dark edge around it.
void gemBase(cairo_t* cr, double x, double y, const Rgba& base, bool festive) {
    const double m = 2.5, s = 64 - 2 * m, r = 12;
    // Dark rim, then the body with a light top and a deep bottom.
    roundRect(cr, x + m, y + m, s, s, r);
    setColor(cr, darken(base, 0.45));
    cairo_fill(cr);
    roundRect(cr, x + m + 2, y + m + 2, s - 4, s - 4, r - 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y + m, x + 20, y + 64 - m);
    Rgba a = lighten(base, 0.35), b = base, c = darken(base, 0.3);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
    cairo_set_source(cr, p);
    // The body path is kept because the festive branch turns it into the clip.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (festive) {
        // Candy stripes clipped to the body.
        cairo_save(cr);
        // Clipping also uses up the path, so the stripes start from an empty one; the restore
        // below lifts the clip again.
        cairo_clip(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
        // Each stripe is 8 wide, repeats every 16 and leans 64 to the right over the cell's
        // height. Starting at -4 puts the first one's foot at x - 64 and its top at x, so the
        // upper left corner is covered too.
        for (int i = -4; i < 8; ++i) {
            double sx = x + i * 16;
            cairo_move_to(cr, sx, y + 64);
            cairo_line_to(cr, sx + 8, y + 64);
            cairo_line_to(cr, sx + 8 + 64, y);
            cairo_line_to(cr, sx + 64, y);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        // Drops the preserved body path. Otherwise the facet below would be added to it and its
        // gradient would be filled over the whole body.
        cairo_new_path(cr);
    }
    // Facet: a soft inner bevel.
    roundRect(cr, x + m + 6, y + m + 6, s - 12, s - 12, r - 5);
    cairo_pattern_t* q = cairo_pattern_create_linear(x, y + 10, x, y + 58);
    cairo_pattern_add_color_stop_rgba(q, 0, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(q, 1, 0, 0, 0, 0.12);
    cairo_set_source(cr, q);
    cairo_fill(cr);
    cairo_pattern_destroy(q);
    gloss(cr, x + 9, y + 6, 46, 22, festive ? 0.5 : 0.55);
    if (festive) {
        // The gold line is 3.2 wide and centred 3.5 pixels inside the cell, so it reaches to 1.9
        // pixels from the cell's edge and is not cut off by the frame.
        roundRect(cr, x + m + 1, y + m + 1, s - 2, s - 2, r - 1);
        cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + 64, y + 64);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.93, 0.55);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.92, 0.66, 0.12);
        cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.88, 0.45);
        cairo_set_source(cr, g);
        cairo_set_line_width(cr, 3.2);
        cairo_stroke(cr);
        cairo_pattern_destroy(g);
    }
}

// Here color indexes kBlockColors directly, so it must be 0 to 4; the special blocks never come
// this way.
void drawSymbol(cairo_t* cr, int color, double cx, double cy) {
    // Shadow, then white symbol with a coloured edge.
    cairo_save(cr);
    // The shift must be set before the path is built, since cairo transforms points as they are
    // added. The symbol is then built a second time without the shift.
    cairo_translate(cr, 1.2, 1.6);
    symbol(cr, color, cx, cy);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    symbol(cr, color, cx, cy);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    cairo_fill_preserve(cr);
    strokeWith(cr, 1.2, darken(hex(kBlockColors[color]), 0.35));
}

void drawBomb(cairo_t* cr, double x, double y, bool festive) {
    gemBase(cr, x, y, hex(0x3b3f58), festive);
    // The ball sits a little left of and below the middle, which leaves the upper right corner to
    // the fuse and the spark.
    double cx = x + 31, cy = y + 35;
    cairo_arc(cr, cx, cy, 15, 0, 2 * M_PI);
    // The gradient's centre is up and left of the ball's, so the light seems to come from there.
    // Parts of the ball farther than 18 from that centre keep the dark outer colour, as cairo
    // extends a gradient's last stop.
    fillRadial(cr, cx - 5, cy - 6, 18, hex(0x6a6f8a), hex(0x121420));
    cairo_arc(cr, cx - 5, cy - 6, 4.5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    // Fuse cap and cord.
    roundRect(cr, cx + 6, cy - 20, 9, 8, 2);
    setColor(cr, hex(0x9aa0b8));
    cairo_fill(cr);
    cairo_move_to(cr, cx + 11, cy - 20);
    cairo_curve_to(cr, cx + 13, cy - 26, cx + 18, cy - 25, cx + 19, cy - 29);
    strokeWith(cr, 2.2, hex(0xd9b98a));
    // Spark.
    starPath(cr, x + 51, y + 13, 9, 3.5, 8);
    fillRadial(cr, x + 51, y + 13, 9, hex(0xffffff), hex(0xff8a00));
    cairo_arc(cr, x + 51, y + 13, 2.5, 0, 2 * M_PI);
    setColor(cr, hex(0xffffe0));
    cairo_fill(cr);
}

// Paints its own body instead of calling gemBase, with the same margins, so it lines up with the
// gems.
void drawRainbow(cairo_t* cr, double x, double y, bool festive) {
    const double m = 2.5, s = 64 - 2 * m;
    roundRect(cr, x + m, y + m, s, s, 12);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    roundRect(cr, x + m + 2, y + m + 2, s - 4, s - 4, 10);
    cairo_save(cr);
    cairo_clip(cr);
    const uint32_t bands[6] = {0xff4a5a, 0xff9a2a, 0xffe03a, 0x48d858, 0x3a9cff, 0xa25cf0};
    double cx = x + 32, cy = y + 32;
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, cx, cy);
        // Six wedges of 60 degrees each, the first starting straight up. The radius of 60 goes
        // past the body's corners, at most about 39 from the centre, and the clip trims the rest.
        cairo_arc(cr, cx, cy, 60, i * M_PI / 3 - M_PI / 2, (i + 1) * M_PI / 3 - M_PI / 2);
        cairo_close_path(cr);
        setColor(cr, hex(bands[i]));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 40, 0, 2 * M_PI);
    // A white haze that is strongest in the middle and fades to nothing at radius 40, softening
    // the point where the wedges meet.
    fillRadial(cr, cx, cy, 40, Rgba{1, 1, 1, 0.55}, Rgba{1, 1, 1, 0});
    cairo_restore(cr);
    gloss(cr, x + 9, y + 6, 46, 20, 0.5);
    starPath(cr, cx, cy + 1, 16, 7, 5);
    setColor(cr, hex(0xffffff));
    cairo_fill_preserve(cr);
    strokeWith(cr, 1.6, hex(0x7a3ad0));
    twinkle(cr, x + 50, y + 14, 6, hex(0xffffff));
    twinkle(cr, x + 14, y + 50, 4, hex(0xffffff));
    if (festive) {
        roundRect(cr, x + m + 1, y + m + 1, s - 2, s - 2, 11);
        strokeWith(cr, 3.2, hex(0xf2b232));
    }
}

void drawSelect(cairo_t* cr, double x, double y) {
    // Widest and faintest first: widths 8, 6 and 4 with alpha 0.18, 0.36 and 0.54, so the glow
    // builds up towards the white line. The widest stroke reaches 2 pixels outside the cell, where
    // the frame's clip or the image edge cuts it.
    for (int i = 3; i >= 1; --i) {
        roundRect(cr, x + 2, y + 2, 60, 60, 12);
        strokeWith(cr, 2.0 + 2.0 * i, Rgba{1, 0.9, 0.45, 0.18 * (4 - i)});
    }
    roundRect(cr, x + 2.5, y + 2.5, 59, 59, 12);
    strokeWith(cr, 2.5, hex(0xffffff));
}

void drawHammer(cairo_t* cr, double x, double y, double angleDeg) {
    // A rotating hammer about a pivot low in the frame; the frame is 128 x 128.
    cairo_save(cr);
    // The hammer is drawn upright around the origin, so these steps must run in this order for it
    // to turn about the pivot. Negative angles lean it left: at -34 degrees the head's corner lies
    // about 62 pixels left of the pivot, just inside the 64 available.
    cairo_translate(cr, x + 64, y + 112);
    cairo_rotate(cr, angleDeg * M_PI / 180);
    cairo_scale(cr, 0.95, 0.95);
    roundRect(cr, -4.5, -58, 9, 62, 4);
    fillVertical(cr, -58, 4, hex(0xc98a4a), hex(0x7a4a1e));
    roundRect(cr, -4.5, -58, 9, 62, 4);
    strokeWith(cr, 1.5, hex(0x4a2a0e));
    roundRect(cr, -24, -76, 48, 24, 6);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -76, 0, -52);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.92, 0.94, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.6, 0.64, 0.74);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.38, 0.48);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeWith(cr, 2, hex(0x2a2e3e));
    roundRect(cr, -26, -78, 8, 28, 3);
    setColor(cr, hex(0xf2b232));
    cairo_fill(cr);
    roundRect(cr, 18, -78, 8, 28, 3);
    setColor(cr, hex(0xf2b232));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The callback receives the top left corner to draw at, so the same one serves the sheet and the
// separate image. The name is both plist key and file name; x and y stay 0 until the packing loop
// sets them.
struct Frame {
    std::string name;
    int w, h;
    std::function<void(cairo_t*, double, double)> draw;
    int x = 0, y = 0;
};

// The order of the list is the packing order: eight plain blocks, eight festive ones, then ten
// hammer frames. The callbacks capture by value because they run after the loops have ended.
std::vector<Frame> atlasFrames() {
    std::vector<Frame> f;
    for (int festive = 0; festive < 2; ++festive) {
        std::string pre = festive ? "s_" : "";
        for (int c = 0; c < 5; ++c)
            f.push_back({pre + "block_" + kBlockNames[c] + ".png", 64, 64,
                         [c, festive](cairo_t* cr, double x, double y) { drawBlock(cr, x, y, c, festive); }});
        // 6 and 7 are the indexes drawBlock maps to the bomb and the rainbow; they have no entry
        // in the colour table.
        f.push_back({pre + "block_boom.png", 64, 64, [festive](cairo_t* cr, double x, double y) { drawBlock(cr, x, y, 6, festive); }});
        f.push_back({pre + "block_rgb.png", 64, 64, [festive](cairo_t* cr, double x, double y) { drawBlock(cr, x, y, 7, festive); }});
        // The outline looks the same in both passes, but it is stored under both names so that
        // every plain block name also exists with the prefix.
        f.push_back({pre + "block_select.png", 64, 64, [](cairo_t* cr, double x, double y) { drawSelect(cr, x, y); }});
    }
    // A swing: raise, strike, bounce.
    const double angles[10] = {-8, -18, -27, -34, -22, 0, 24, 16, 7, -2};
    for (int i = 0; i < 10; ++i) {
        char name[32];
        // Numbers start at 1 and are padded to three digits: hammer001.png to hammer010.png.
        std::snprintf(name, sizeof name, "hammer%03d.png", i + 1);
        double a = angles[i];
        f.push_back({name, 128, 128, [a](cairo_t* cr, double x, double y) { drawHammer(cr, x, y, a); }});
    }
    return f;
}

}  // namespace

// The two special indexes must be handled first, since kBlockColors has five entries and any other
// value is used to index it.
void drawBlock(cairo_t* cr, double x, double y, int color, bool festive) {
    if (color == 6) return drawBomb(cr, x, y, festive);
    if (color == 7) return drawRainbow(cr, x, y, festive);
    gemBase(cr, x, y, hex(kBlockColors[color]), festive);
    drawSymbol(cr, color, x + 32, y + 33);
    if (festive) {
        twinkle(cr, x + 12, y + 12, 5, hex(0xfff6c0));
        twinkle(cr, x + 52, y + 52, 4, hex(0xfff6c0));
    }
}

// Only queues the job; nothing is drawn until the job is called with a sink.
void addBlockJobs(const Context&, Jobs& jobs) {
    jobs.push_back({"block atlas", [](Sink& sink) {
        std::vector<Frame> frames = atlasFrames();
        // Shelf packing with a 2-pixel gutter, rows of 8 on a 1024-wide sheet.
        const int W = 1024, pad = 2;
        int x = pad, y = pad, rowH = 0;
        for (Frame& fr : frames) {
            // Starts a new row when the frame and its gutter would pass the right edge. A 64-pixel
            // frame takes 66, so fifteen fit: the next would begin at 992 and need 1058.
            if (x + fr.w + pad > W) {
                x = pad;
                y += rowH + pad;
                rowH = 0;
            }
            fr.x = x;
            fr.y = y;
            x += fr.w + pad;
            // A row is as tall as its tallest frame. The second row holds one block and seven
            // hammers, so the third starts 130 below it.
            rowH = std::max(rowH, fr.h);
        }
        // Doubles up to a power of two that holds the last row and its gutter. The present list
        // ends at 198 + 128 + 2 = 328, which gives a height of 512.
        int H = 1;
        while (H < y + rowH + pad) H *= 2;
        Canvas sheet(W, H);
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
        for (const Frame& fr : frames) {
            cairo_save(sheet.cr());
            // The clip keeps strokes and glows that pass the frame's edge out of the neighbouring
            // frames.
            cairo_rectangle(sheet.cr(), fr.x, fr.y, fr.w, fr.h);
            cairo_clip(sheet.cr());
            fr.draw(sheet.cr(), fr.x, fr.y);
            cairo_restore(sheet.cr());
            char buf[512];
            // Frames are stored untrimmed and unrotated, so the offset is zero and the source size
            // repeats the frame size. The fixed text takes about 400 of the 512 bytes; a very long
            // name would be cut and leave broken XML.
            std::snprintf(buf, sizeof buf,
                          "        <key>%s</key>\n        <dict>\n"
                          "            <key>frame</key>\n            <string>{{%d,%d},{%d,%d}}</string>\n"
                          "            <key>offset</key>\n            <string>{0,0}</string>\n"
                          "            <key>rotated</key>\n            <false/>\n"
                          "            <key>sourceColorRect</key>\n            <string>{{0,0},{%d,%d}}</string>\n"
                          "            <key>sourceSize</key>\n            <string>{%d,%d}</string>\n"
                          "        </dict>\n",
                          fr.name.c_str(), fr.x, fr.y, fr.w, fr.h, fr.w, fr.h, fr.w, fr.h);
            plist += buf;
            // The same pictures as plain image files, for code that loads them by file name.
            Canvas single(fr.w, fr.h);
            fr.draw(single.cr(), 0, 0);
            sink.writePng("Images/" + fr.name, single);
        }
        char meta[512];
        // Closes the frames dictionary before adding the metadata, so it must come after the last
        // frame's entry.
        std::snprintf(meta, sizeof meta,
                      "    </dict>\n    <key>metadata</key>\n    <dict>\n"
                      "        <key>format</key>\n        <integer>2</integer>\n"
                      "        <key>realTextureFileName</key>\n        <string>blocks.png</string>\n"
                      "        <key>size</key>\n        <string>{%d,%d}</string>\n"
                      "        <key>textureFileName</key>\n        <string>blocks.png</string>\n"
                      "    </dict>\n</dict>\n</plist>\n",
                      W, H);
        plist += meta;
        sink.write("plist/blocks.plist", plist);
        sink.writePng("plist/blocks.png", sheet);
    }});
}

}  // namespace assetgen
