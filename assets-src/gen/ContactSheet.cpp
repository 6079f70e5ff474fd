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

void checker(cairo_t* cr, double x, double y, double w, double h) {
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            cairo_rectangle(cr, x + i * 10, y + j * 10, std::min(10.0, w - i * 10), std::min(10.0, h - j * 10));
            double v = ((i + j) % 2) ? 0.32 : 0.42;
            cairo_set_source_rgb(cr, v, v, v + 0.04);
            cairo_fill(cr);
        }
}

int pictureSheet(const std::string& dir, const std::string& out) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().extension() != ".png") continue;
        std::string rel = fs::relative(e.path(), dir).generic_string();
        if (rel.rfind("fnt/", 0) == 0 || rel.rfind("en/", 0) == 0) continue;
        names.push_back(rel);
    }
    std::sort(names.begin(), names.end());
    const int cols = 12, tile = 104, label = 16;
    int rows = int((names.size() + cols - 1) / cols);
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
        double x = double(i % cols) * tile, y = 40 + double(i / cols) * (tile + label);
        checker(cr, x + 2, y + 2, tile - 4, tile - 4);
        cairo_surface_t* img = cairo_image_surface_create_from_png((dir + "/" + names[i]).c_str());
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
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
        if (n.size() > 22) n = n.substr(0, 10) + "…" + n.substr(n.size() - 11);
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

struct FntChar {
    int x, y, w, h, xo, yo, adv, page;
};

int value(const std::string& line, const std::string& key) {
    size_t p = line.find(" " + key + "=");
    return p == std::string::npos ? 0 : std::atoi(line.c_str() + p + key.size() + 2);
}

// Draws text with a bitmap font read from its .fnt file; returns the pen advance.
double drawFnt(cairo_t* cr, const std::string& fntPath, const std::string& text, double x, double y, int& lineHeight) {
    std::ifstream in(fntPath);
    std::string line;
    std::map<char32_t, FntChar> chars;
    std::vector<cairo_surface_t*> pages;
    std::string dir = fs::path(fntPath).parent_path().string();
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) lineHeight = value(line, "lineHeight");
        if (line.rfind("page ", 0) == 0) {
            size_t q = line.find("file=\"");
            std::string file = line.substr(q + 6, line.find('"', q + 6) - q - 6);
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
        size_t n = 1;
        unsigned char c = text[i];
        if (c >= 0xf0) n = 4;
        else if (c >= 0xe0) n = 3;
        else if (c >= 0xc0) n = 2;
        addUtf8Chars(text.substr(i, n), one);
        i += n;
        if (one.empty()) continue;
        auto it = chars.find(*one.begin());
        if (it == chars.end()) {
            cairo_rectangle(cr, pen, y, 20, lineHeight);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_fill(cr);
            pen += 22;
            continue;
        }
        const FntChar& g = it->second;
        if (g.w > 0 && g.page < int(pages.size())) {
            cairo_save(cr);
            cairo_rectangle(cr, pen + g.xo, y + g.yo, g.w, g.h);
            cairo_clip(cr);
            cairo_set_source_surface(cr, pages[size_t(g.page)], pen + g.xo - g.x, y + g.yo - g.y);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        pen += g.adv;
    }
    for (auto* p : pages) cairo_surface_destroy(p);
    return pen - x;
}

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

int contactSheet(const std::string& assetDir, const std::string& outPng, const std::string& fontsPng) {
    int rc = 0;
    if (!outPng.empty()) rc |= pictureSheet(assetDir, outPng);
    if (!fontsPng.empty()) rc |= fontSheet(assetDir, fontsPng);
    return rc;
}

}  // namespace assetgen
