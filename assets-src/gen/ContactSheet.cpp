// Contact sheets: every picture of the tree in a labelled grid, and every bitmap font
// rendering a sample line from its .fnt file and pages (which also proves the files load).
#include "Catalog.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Paints a grey chessboard of 10-pixel cells as a backdrop, so transparent parts of a picture
// show. The std::min calls cut the last column and row, so the pattern stays inside w x h when a
// side is not a multiple of 10.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            cairo_rectangle(cr, x + i * 10, y + j * 10, std::min(10.0, w - i * 10), std::min(10.0, h - j * 10));
            double v = ((i + j) % 2) ? 0.32 : 0.42;
            cairo_set_source_rgb(cr, v, v, v + 0.04);
            cairo_fill(cr);
        }
}

// Collects the .png paths first, because their number decides the sheet's height, then draws them
// one tile at a time, twelve to a row.
int pictureSheet(const std::string& dir, const std::string& out) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().extension() != ".png") continue;
        // The generic form has forward slashes on every platform, which the prefix tests below and
        // the "Images/" test further down rely on.
        std::string rel = fs::relative(e.path(), dir).generic_string();
        // Font pages and the en/ tree are left out, at the top level of the asset directory only;
        // a deeper folder of the same name is still listed.
        if (rel.rfind("fnt/", 0) == 0 || rel.rfind("en/", 0) == 0) continue;
        names.push_back(rel);
    }
    // Directory iteration has no defined order; sorting gives the same tree the same layout on
    // every run.
    std::sort(names.begin(), names.end());
    const int cols = 12, tile = 104, label = 16;
    // Rounds up, so a part-filled last row still gets its space: 25 names give (25 + 11) / 12 = 3
    // rows.
    int rows = int((names.size() + cols - 1) / cols);
    // The extra 40 pixels are the heading strip above the first row; the tile positions below add
    // the same 40.
    Canvas sheet(cols * tile, rows * (tile + label) + 40);
    cairo_t* cr = sheet.cr();
    cairo_rectangle(cr, 0, 0, sheet.width(), sheet.height());
    cairo_set_source_rgb(cr, 0.12, 0.1, 0.18);
    cairo_fill(cr);
    TextStyle head;
    head.size = 22;
    head.center = false;
    drawText(cr, "Glimzo pictures (" + std::to_string(names.size()) + ")", head, 8, 6);
    TextStyle small;
    small.size = 10;
    small.bold = false;
    small.center = false;
    for (size_t i = 0; i < names.size(); ++i) {
        // Integer division picks the row and the remainder the column: picture 13 lands at x =
        // 104, y = 40 + 120 = 160.
        double x = double(i % cols) * tile, y = 40 + double(i / cols) * (tile + label);
        checker(cr, x + 2, y + 2, tile - 4, tile - 4);
        cairo_surface_t* img = cairo_image_surface_create_from_png((dir + "/" + names[i]).c_str());
        // A file that does not decode leaves its tile with the bare chessboard, but its name is
        // still written below, so the failure can be seen.
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
            // Shrinks to fit 98 x 98 and never enlarges: a 200 x 50 picture gets k = min(0.49,
            // 1.96) = 0.49, while a 30 x 30 one stays at 1.
            double k = std::min(1.0, std::min((tile - 6.0) / w, (tile - 6.0) / h));
            cairo_save(cr);
            cairo_translate(cr, x + (tile - w * k) / 2, y + (tile - h * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(img);
        std::string n = names[i].rfind("Images/", 0) == 0 ? names[i].substr(7) : names[i];
        // Keeps the first 10 and last 11 bytes around an ellipsis, so the end of the name, which
        // often tells similar files apart, stays visible.
        if (n.size() > 22) n = n.substr(0, 10) + "…" + n.substr(n.size() - 11);
        // The clip keeps a wide name from running into the next tile; save and restore confine it
        // to this one label.
        cairo_save(cr);
        cairo_rectangle(cr, x, y + tile, tile, label);
        cairo_clip(cr);
        drawText(cr, n, small, x + 2, y + tile);
        cairo_restore(cr);
    }
    std::vector<unsigned char> png = sheet.png();
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::printf("contact sheet: %zu pictures -> %s\n", names.size(), out.c_str());
    return 0;
}

// One "char" line of a .fnt file: the glyph's rectangle within its page, its offset from the pen
// and the top of the line, the pen advance, and the index of the page.
struct FntChar {
    int x, y, w, h, xo, yo, adv, page;
};

// Reads one integer field from a .fnt line. The leading space and the "=" make the whole field
// name match; for " x=12" the skip of key.size() + 2 = 3 lands on "12". An absent field reads as
// 0.
int value(const std::string& line, const std::string& key) {
    size_t p = line.find(" " + key + "=");
    return p == std::string::npos ? 0 : std::atoi(line.c_str() + p + key.size() + 2);
}

// Draws text with a bitmap font read from its .fnt file; returns the pen advance.
double drawFnt(cairo_t* cr, const std::string& fntPath, const std::string& text, double x, double y, int& lineHeight) {
    // The font file and its pages are read anew on each call and nothing is cached, so a call
    // costs a full load.
    std::ifstream in(fntPath);
    std::string line;
    std::map<char32_t, FntChar> chars;
    std::vector<cairo_surface_t*> pages;
    std::string dir = fs::path(fntPath).parent_path().string();
    while (std::getline(in, line)) {
        // lineHeight is written only when a "common" line is found; otherwise the caller's
        // starting value stays in force.
        if (line.rfind("common ", 0) == 0) lineHeight = value(line, "lineHeight");
        if (line.rfind("page ", 0) == 0) {
            size_t q = line.find("file=\"");
            std::string file = line.substr(q + 6, line.find('"', q + 6) - q - 6);
            // Pages are stored in the order of their lines and the id is not read, so the lines
            // must run from page 0 upwards for a glyph's page number to index this vector.
            pages.push_back(cairo_image_surface_create_from_png((dir + "/" + file).c_str()));
        }
        if (line.rfind("char ", 0) == 0)
            chars[char32_t(value(line, "id"))] = {value(line, "x"),       value(line, "y"),      value(line, "width"),
                                                  value(line, "height"),  value(line, "xoffset"), value(line, "yoffset"),
                                                  value(line, "xadvance"), value(line, "page")};
    }
    std::set<char32_t> cps;
    double pen = x;
    for (size_t i = 0; i < text.size();) {
        std::set<char32_t> one;
        // The lead byte gives the length of the UTF-8 sequence: 关 starts with E5, so n = 3. ASCII
        // and stray continuation bytes count as one.
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xf0) n = 4;
        else if (c >= 0xe0) n = 3;
        else if (c >= 0xc0) n = 2;
        addUtf8Chars(text.substr(i, n), one);
        i += n;
        // Bytes that yield no character are passed over without moving the pen.
        if (one.empty()) continue;
        auto it = chars.find(*one.begin());
        if (it == chars.end()) {
            // A character the font lacks shows as a red box as high as the line; the pen moves 22
            // for a box of 20, so neighbouring boxes stay apart.
            cairo_rectangle(cr, pen, y, 20, lineHeight);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_fill(cr);
            pen += 22;
            continue;
        }
        const FntChar& g = it->second;
        // Glyphs without pixels, such as a space, skip the drawing but still advance the pen
        // below.
        if (g.w > 0 && g.page < int(pages.size())) {
            cairo_save(cr);
            // The page holds other glyphs around this one, so painting must be clipped to its own
            // rectangle.
            cairo_rectangle(cr, pen + g.xo, y + g.yo, g.w, g.h);
            cairo_clip(cr);
            // Shifts the page so that its pixel (g.x, g.y) falls on the glyph's place: with pen
            // 100, xo 2 and g.x 50 the page starts at 52, and its column 50 lands at 102.
            cairo_set_source_surface(cr, pages[size_t(g.page)], pen + g.xo - g.x, y + g.yo - g.y);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        pen += g.adv;
    }
    for (auto* p : pages) cairo_surface_destroy(p);
    // The width is relative to the starting x, which lets label() use the result for centring.
    return pen - x;
}


// The caller owns the returned surface and must release it with cairo_surface_destroy.
cairo_surface_t* load(const std::string& dir, const std::string& name) {
    return cairo_image_surface_create_from_png((dir + "/" + name).c_str());
}

// Draws a picture centred at (cx, cy) (screen coordinates, y down), scaled by k.
void put(cairo_t* cr, const std::string& dir, const std::string& name, double cx, double cy, double k = 1.0) {
    cairo_surface_t* img = load(dir, name);
    int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    cairo_save(cr);
    // Moves the origin to the top-left corner of the scaled picture before scaling: 100 x 40 at k
    // = 0.5 around (320, 480) starts at (295, 470). Scaling first would scale this offset too.
    cairo_translate(cr, cx - w * k / 2, cy - h * k / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
}

// Nine-slice: corners kept, edges and centre stretched to w x h, centred at (cx, cy).
void nine(cairo_t* cr, const std::string& dir, const std::string& name, double l, double t, double r, double b, double cx,
          double cy, double w, double h) {
    cairo_surface_t* img = load(dir, name);
    double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
    // Cut positions in the picture; the next line has the matching ones in the target. With iw =
    // 100, l = r = 44 and w = 480, the source cuts are 0, 44, 56, 100 and the target cuts 0, 44,
    // 436, 480, so the middle 12 pixels stretch to 392.
    double sx[4] = {0, l, iw - r, iw}, sy[4] = {0, t, ih - b, ih};
    double dx[4] = {0, l, w - r, w}, dy[4] = {0, t, h - b, h};
    double x0 = cx - w / 2, y0 = cy - h / 2;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            double sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j], dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
            // Empty cells arise when the borders meet in the picture or the target; skipping them
            // also avoids a division by zero in the scale below.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            cairo_save(cr);
            // Without this clip the whole stretched picture would be painted, not just the part
            // for this cell.
            cairo_rectangle(cr, x0 + dx[i], y0 + dy[j], dw, dh);
            cairo_clip(cr);
            cairo_translate(cr, x0 + dx[i], y0 + dy[j]);
            cairo_scale(cr, dw / sw, dh / sh);
            // The origin is now the cell's corner and the units are source pixels, so the offset
            // is the plain negative source cut.
            cairo_set_source_surface(cr, img, -sx[i], -sy[j]);
            // The filter belongs to the current source pattern, so it has to be set after the
            // source.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    cairo_surface_destroy(img);
}

// A bitmap-font label centred at (cx, cy), scaled by k.
void label(cairo_t* cr, const std::string& dir, const std::string& font, const std::string& text, double cx, double cy,
           double k = 1.0, const Rgba* tint = nullptr) {
    // The first drawFnt call runs on a 1 x 1 scratch surface just to learn the width and line
    // height; centring needs both before the visible drawing starts.
    int lh = 0;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* sc = cairo_create(scratch);
    double w = drawFnt(sc, dir + "/fnt/" + font, text, 0, 0, lh);
    cairo_destroy(sc);
    cairo_surface_destroy(scratch);
    cairo_save(cr);
    cairo_translate(cr, cx - w * k / 2, cy - lh * k / 2);
    cairo_scale(cr, k, k);
    if (tint) {
        // The engine tints a label by multiplying its colour: white glyphs take the tint.
        cairo_push_group(cr);
        drawFnt(cr, dir + "/fnt/" + font, text, 0, 0, lh);
        cairo_pattern_t* glyphs = cairo_pop_group(cr);
        setColor(cr, *tint);
        // The mask uses only the glyphs' alpha, so every covered pixel takes the tint, outline and
        // shadow included.
        cairo_mask(cr, glyphs);
        cairo_pattern_destroy(glyphs);
    } else {
        drawFnt(cr, dir + "/fnt/" + font, text, 0, 0, lh);
    }
    cairo_restore(cr);
}

// Cuts one named frame out of the block atlas. The plist and the atlas picture are read again on
// each call.
void frame(cairo_t* cr, const std::string& dir, const std::string& name, double cx, double cy) {
    // Looks a frame up in the atlas plist and draws it centred.
    std::ifstream in(dir + "/plist/blocks.plist");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string p = ss.str();
    size_t k = p.find("<key>" + name + "</key>");
    // A name that is not in the plist draws nothing.
    if (k == std::string::npos) return;
    // Takes the first "{{" string after the key as the frame's rectangle in the atlas, so that
    // entry must come before any other nested one.
    size_t f = p.find("<string>{{", k);
    int x = 0, y = 0, w = 0, h = 0;
    std::sscanf(p.c_str() + f, "<string>{{%d,%d},{%d,%d}}", &x, &y, &w, &h);
    cairo_surface_t* img = load(dir, "plist/blocks.png");
    cairo_save(cr);
    cairo_rectangle(cr, cx - w / 2.0, cy - h / 2.0, w, h);
    cairo_clip(cr);
    // Same shift as in drawFnt: atlas pixel (x, y) lands on the corner of the clipped rectangle.
    cairo_set_source_surface(cr, img, cx - w / 2.0 - x, cy - h / 2.0 - y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
}

// Three 640 x 960 screens stand side by side at x = 0, 640 and 1280. Pictures are painted back to
// front, so the order of the calls decides what covers what.
int mockScreens(const std::string& dir, const std::string& out) {
    Canvas sheet(1920, 960);
    cairo_t* cr = sheet.cr();
    const std::string I = "Images/";
    // Play screen (design y counts from the bottom: screen y = 960 - y).
    put(cr, dir, I + "bg_classic.png", 320, 480);
    const char* names[7] = {"block_red.png", "block_green.png", "block_blue.png", "block_yellow.png", "block_purple.png",
                            "block_boom.png", "block_rgb.png"};
    // The fixed seed gives the same board on every run.
    Rng rng(2024);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            // Leaves the upper right 3 x 3 corner of the board empty, which leaves 91 blocks.
            // These cells draw no random number.
            if (row > 6 && col > 6) continue;
            // The first five names are the plain colours; the two special blocks are put in
            // afterwards at fixed cells, so they do not disturb the random sequence.
            int c = int(rng.next() % 5);
            if (row == 2 && col == 4) c = 5;
            if (row == 5 && col == 7) c = 6;
            // Row 0 is the bottom row: its centres lie at 960 - 124 = 836, and those of row 9 at
            // 836 - 576 = 260.
            double x = 32 + 64 * col, y = 960 - (92 + 32 + 64 * row);
            frame(cr, dir, names[c], x, y);
            if (row == 0 && col < 3) frame(cr, dir, "block_select.png", x, y);
        }
    label(cr, dir, "wb.fnt", "最高分：12000", 320, 960 - 904);
    label(cr, dir, "wb.fnt", "关卡：3", 110, 960 - 866, 0.9);
    label(cr, dir, "gold.fnt", "目标：3000", 325, 960 - 866, 1.0);
    label(cr, dir, "gold.fnt", "2480", 320, 960 - 790, 1.5);
    put(cr, dir, I + "hammer.png", 594, 960 - 832);
    put(cr, dir, I + "item_shuffle.png", 524, 960 - 832);
    put(cr, dir, I + "item_color.png", 458, 960 - 832);
    put(cr, dir, I + "windMillbkBG.png", 64, 960 - 782);
    put(cr, dir, I + "windmillBg.png", 64, 960 - 782);
    put(cr, dir, I + "windMillMk.png", 64, 960 - 782);
    put(cr, dir, I + "option_button.png", 40, 960 - 916, 1.3);
    put(cr, dir, I + "shop.png", 540, 960 - 920);
    label(cr, dir, "bs.fnt", "128", 560, 960 - 920);
    label(cr, dir, "wb.fnt", "×3", 620, 960 - 852, 0.7);
    put(cr, dir, I + "combo_awesome.png", 320, 960 - 560);
    label(cr, dir, "wb.fnt", "12连消 720分", 320, 960 - 620, 0.8);
    // Menu screen with the activity-mode intro panel.
    cairo_save(cr);
    // From here to the restore, coordinates are local to the second screen, and the clip below
    // keeps its pictures off the neighbours.
    cairo_translate(cr, 640, 0);
    cairo_rectangle(cr, 0, 0, 640, 960);
    cairo_clip(cr);
    put(cr, dir, I + "background_layer0.png", 320, 480);
    put(cr, dir, I + "background_layer0_fx.png", 320, 480);
    put(cr, dir, I + "title_glimzo.png", 320, 960 - 700);
    put(cr, dir, I + "menu_start.png", 320, 960 - 444);
    put(cr, dir, I + "menu_tone.png", 320, 960 - 334);
    put(cr, dir, I + "attendance/menu_qiandao.png", 90, 960 - 444);
    put(cr, dir, I + "bottom_4.png", 384, 960 - 100);
    put(cr, dir, I + "bottom_5.png", 544, 960 - 100);
    put(cr, dir, I + "img_active.png", 640 - 65, 960 - 810);
    // Dims what this screen shows so far; the panel is drawn afterwards and keeps its full
    // brightness.
    cairo_rectangle(cr, 0, 0, 640, 960);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    nine(cr, dir, I + "bk_image_2.png", 44, 44, 44, 44, 320, 480, 480, 600);
    // The panel is 600 high around y = 480, so its top edge is at 180 and the title bar sits 5
    // pixels below that. The close button uses the same height.
    nine(cr, dir, I + "title_image.png", 26, 13, 26, 13, 320, 480 - 300 + 5, 320, 60);
    put(cr, dir, I + "text_title_lxsl.png", 320, 480 - 300 + 5);
    put(cr, dir, I + "text_lxsl_info.png", 320, 480 - 40);
    put(cr, dir, I + "quit_button.png", 320 + 240 - 5, 480 - 300 + 5);
    put(cr, dir, I + "common_button.png", 320, 480 + 300 - 80, 0.7);
    put(cr, dir, I + "text_know.png", 320, 480 + 300 - 80, 0.7);
    cairo_restore(cr);
    // Attendance book over the play background.
    cairo_save(cr);
    // The restore above undid the menu's shift, so this one counts from the sheet's left edge
    // again.
    cairo_translate(cr, 1280, 0);
    cairo_rectangle(cr, 0, 0, 640, 960);
    cairo_clip(cr);
    put(cr, dir, I + "background_layer0.png", 320, 480);
    cairo_rectangle(cr, 0, 0, 640, 960);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    // Left and right borders of 281 fill the whole width of 562, so the middle column is empty and
    // skipped; only the 424 rows between the top 196 and the bottom 80 are stretched.
    nine(cr, dir, I + "attendance/bg_attendance.png", 281, 196, 281, 80, 320, 960 - 430, 562, 700);
    put(cr, dir, I + "attendance/bg_top.png", 320, 960 - 480 - 250 - 60);
    put(cr, dir, I + "attendance/close.png", 320 + 281 - 30, 960 - 430 - 350 + 34);
    const char* rewards[6] = {"star", "hammer", "shuffle", "color", "addtime", "gift1"};
    for (int i = 0; i < 30; ++i) {
        // Five days to a row: day 1 is centred at (120, 330) and day 30 at (520, 810).
        double x = 320 - 2 * 100 + (i % 5) * 100, y = 960 - 430 - 350 + 150 + (i / 5) * 96;
        bool signedIn = i < 8;
        put(cr, dir, I + "attendance/normal.png", x, y, 0.9);
        // Each seventh day shows a gift, numbered in turn: i = 6, 13, 20, 27 give gift1 to gift4.
        // The other days cycle through the first five rewards.
        std::string rw = (i % 7 == 6) ? "gift" + std::to_string(1 + (i / 7) % 4) : rewards[i % 5];
        put(cr, dir, I + "attendance/" + rw + ".png", x, y + 6, 0.75);
        label(cr, dir, "wh.fnt", "第" + std::to_string(i + 1) + "天", x, y - 34, 0.6);
        if (signedIn) put(cr, dir, I + "attendance/marked.png", x, y, 0.9);
        // Eight days are signed, so index 8, the ninth day, is the current one.
        if (i == 8) put(cr, dir, I + "attendance/today.png", x, y, 0.9);
        if (i == 27) put(cr, dir, I + "attendance/mostvalue.png", x + 26, y - 34, 0.8);
    }
    put(cr, dir, I + "attendance/alert.png", 320, 960 - 180);
    const Rgba alertTint = hex(0x9f4507);
    label(cr, dir, "wh.fnt", "获得幸运星×20", 320, 960 - 180, 1.0, &alertTint);
    cairo_restore(cr);
    std::vector<unsigned char> png = sheet.png();
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::printf("mock screens -> %s\n", out.c_str());
    return 0;
}

// Gives each font a band 150 pixels high with its file name and two sample lines. A sample
// character missing from a font appears as drawFnt's red box.
int fontSheet(const std::string& dir, const std::string& out) {
    const char* fonts[7] = {"wb", "gold", "bs", "db", "wh", "bg", "wol"};
    const std::string lines[2] = {"第12关 目标：3000 幸运星×25 恭喜升级！", "Glimzo Stage 7 Best: 98,760 x%d ?!"};
    Canvas sheet(1100, 7 * 150 + 20);
    cairo_t* cr = sheet.cr();
    cairo_rectangle(cr, 0, 0, sheet.width(), sheet.height());
    fillVertical(cr, 0, sheet.height(), hex(0x2a2070), hex(0x120c34));
    TextStyle label;
    label.size = 18;
    label.center = false;
    for (int f = 0; f < 7; ++f) {
        double y = 10 + f * 150;
        drawText(cr, std::string(fonts[f]) + ".fnt", label, 10, y + 8);
        // A starting value that the first drawFnt call replaces with the font's own line height,
        // which then places the second line.
        int lh = 40;
        std::string path = dir + "/fnt/" + fonts[f] + ".fnt";
        drawFnt(cr, path, lines[0], 110, y, lh);
        drawFnt(cr, path, lines[1], 110, y + lh + 4, lh);
    }
    std::vector<unsigned char> png = sheet.png();
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::printf("font sheet -> %s\n", out.c_str());
    return 0;
}

}  // namespace

// Entry point for the sheets: each one is made only when its output path is not empty, and the
// results are combined with OR, so a nonzero code from one would survive the others.
int contactSheet(const std::string& assetDir, const std::string& outPng, const std::string& fontsPng,
                 const std::string& mockPng) {
    int rc = 0;
    if (!mockPng.empty()) rc |= mockScreens(assetDir, mockPng);
    if (!outPng.empty()) rc |= pictureSheet(assetDir, outPng);
    if (!fontsPng.empty()) rc |= fontSheet(assetDir, fontsPng);
    return rc;
}

}  // namespace assetgen
