// Canvas: the small drawing toolkit every picture of the asset generator is made with.
// Depends on Cairo (shapes, gradients, PNG output) and Pango (text, including Chinese).
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};
Rgba hex(uint32_t rgb, double a = 1.0);
Rgba mix(const Rgba& x, const Rgba& y, double t);
Rgba lighten(const Rgba& c, double t);
Rgba darken(const Rgba& c, double t);

// An ARGB32 image with its Cairo context; writes itself as a PNG without time chunks.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }

    // Encodes the picture as PNG bytes (Cairo's writer emits no tIME chunk).
    std::vector<unsigned char> png() const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColor(cairo_t* cr, const Rgba& c);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Vertical gradient from top colour to bottom colour over [y0, y1].
void fillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom, bool preserve = false);
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer, bool preserve = false);
void strokeWith(cairo_t* cr, double width, const Rgba& c, bool preserve = false);
void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation = 0);
void heartPath(cairo_t* cr, double cx, double cy, double s);
void dropPath(cairo_t* cr, double cx, double cy, double s);
void leafPath(cairo_t* cr, double cx, double cy, double s);
void moonPath(cairo_t* cr, double cx, double cy, double s);
// A soft white ellipse across the upper part of a shape: the glossy look of the game.
void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha);
// Small four-pointed twinkle.
void twinkle(cairo_t* cr, double cx, double cy, double r, const Rgba& c);

// Text styles shared by text images and bitmap fonts.
struct TextStyle {
    std::string family = "WenQuanYi Micro Hei";
    double size = 32;          // pixel size of the em box
    bool bold = true;
    Rgba top = hex(0xffffff);  // fill gradient, top
    Rgba bottom = hex(0xffffff);
    double outline = 0;        // stroke width around the glyphs (pixels)
    Rgba outlineColor = hex(0x000000);
    double outline2 = 0;       // optional second, outer stroke
    Rgba outline2Color = hex(0x000000);
    double shadow = 0;         // drop shadow offset (pixels, down-right)
    Rgba shadowColor = hex(0x000000, 0.5);
    double lineSpacing = 1.0;
    int wrapWidth = 0;         // pixels; 0 = no wrapping
    bool center = true;
};

PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& s);
// Logical size of the text with the style's strokes.
void measureText(const std::string& text, const TextStyle& s, double& w, double& h);
// Draws the text with its top-left logical corner at (x, y).
void drawText(cairo_t* cr, const std::string& text, const TextStyle& s, double x, double y);
// Draws the text centred on (cx, cy), shrinking the size until it fits maxW x maxH.
void drawTextFit(cairo_t* cr, const std::string& text, TextStyle s, double cx, double cy, double maxW, double maxH);

// Deterministic pseudo-random numbers (the generator never uses global randomness).
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double uniform() { return (next() & 0xffffff) / double(0x1000000); }
    double range(double a, double b) { return a + (b - a) * uniform(); }

private:
    uint32_t s_;
};

}  // namespace assetgen
