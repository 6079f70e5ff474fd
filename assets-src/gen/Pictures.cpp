// Pictures of the play screen and the main menu: backgrounds, title, lights, prop buttons,
// windmill meter, level indicator, menu buttons, fireworks textures and small effects.
#include "Pictures.h"

#include <jpeglib.h>

#include <cmath>
#include <cstdio>

namespace assetgen {

// Provides the job wrappers and shared painters for generated artwork, and queues the play screen
// and main menu pictures. picture and captioned append closures that own copies of their
// arguments, because they run after the caller's locals are gone. A running closure makes a
// canvas, calls its painter and hands the result to the Sink. Painters work from back to front, so
// the order of calls decides what covers what. Helpers in the unnamed namespaces serve this file
// alone, while panel, button, roundBadge and nightSky have external linkage.
void picture(Jobs& jobs, const std::string& path, int w, int h, DrawFn draw) {
    jobs.push_back({"picture " + path, [=](Sink& sink) {
        Canvas c(w, h);
        draw(c.cr(), w, h);
        sink.writePng(path, c);
    }});
}

// One job writes two files: the first pass puts zh under "Images/", the second en under
// "en/Images/". The background is painted anew on a fresh canvas for each, so it must give the
// same result when called twice. Both captions share one box, so a longer translation has to fit
// the same space.
void captioned(Jobs& jobs, const std::string& name, int w, int h, DrawFn background, const std::string& zh,
               const std::string& en, const std::string& style, double bx, double by, double bw, double bh) {
    jobs.push_back({"picture Images/" + name, [=](Sink& sink) {
        for (int lang = 0; lang < 2; ++lang) {
            Canvas c(w, h);
            // A background may be empty, as when a caller passes nullptr. Calling an empty
            // std::function would throw, so the test is needed.
            if (background) background(c.cr(), w, h);
            // The box arrives as left, top, width and height, but the text is placed by its
            // centre: a box at (30, 10) of 170 x 52 gives (115, 36).
            drawTextFit(c.cr(), lang ? en : zh, textStyleNamed(style), bx + bw / 2, by + bh / 2, bw, bh);
            sink.writePng((lang ? "en/Images/" : "Images/") + name, c);
        }
    }});
}

void panel(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top, uint32_t bottom, bool goldRim) {
    roundRect(cr, x, y, w, h, r);
    setColor(cr, hex(0x140a2e));
    cairo_fill(cr);
    if (goldRim) {
        roundRect(cr, x + 2, y + 2, w - 4, h - 4, r - 2);
        cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x, y + h);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.9, 0.55);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.86, 0.56, 0.14);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.98, 0.8, 0.4);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // cairo_set_source holds its own reference to the pattern, so dropping this one after the
        // fill frees nothing still in use and prevents a leak.
        cairo_pattern_destroy(g);
    }
    // With gold the face starts 7 units in: 2 of dark edge and 5 of rim. Without it, 3 units of
    // the dark base serve as the border.
    double in = goldRim ? 7 : 3;
    roundRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, r - in);
    // The path is kept because the clip two lines below is made from it. cairo_save does not touch
    // the path, so it is still the face's outline there.
    fillVertical(cr, y + in, y + h - in, hex(top), hex(bottom), true);
    cairo_save(cr);
    cairo_clip(cr);
    // Soft light from the top edge.
    cairo_rectangle(cr, x, y, w, std::min(h * 0.5, 60.0));
    // The light fades out over half the height, but no more than 60 units: 42 for a panel 84 high
    // and 60 for one 124 high. The clip keeps this square-cornered band inside the rounded face.
    fillVertical(cr, y, y + std::min(h * 0.5, 60.0), Rgba{1, 1, 1, 0.14}, Rgba{1, 1, 1, 0});
    cairo_restore(cr);
    roundRect(cr, x + in + 2, y + in + 2, w - 2 * in - 4, h - 2 * in - 4, r - in - 2);
    strokeWith(cr, 1.2, Rgba{1, 1, 1, 0.22});
}

// Three shapes give the button its depth: a dark base reaching y + h, a lighter edge ending at y +
// h - 4 and the face ending at y + h - 6.5. The bottom therefore shows a lip, and the usable face
// is centred about 2 units above the middle.
void button(cairo_t* cr, double x, double y, double w, double h, uint32_t color) {
    Rgba c = hex(color);
    // At 0.42 of the height the ends are nearly half-round. The face is 9 units lower with a
    // radius 2 less, so its two corners fit while 0.84h - 4 is at most h - 9, that is from a
    // height of about 31.25.
    double r = h * 0.42;
    roundRect(cr, x, y + 3, w, h - 3, r);
    setColor(cr, darken(c, 0.55));
    cairo_fill(cr);
    roundRect(cr, x, y, w, h - 4, r);
    setColor(cr, darken(c, 0.4));
    cairo_fill(cr);
    roundRect(cr, x + 2.5, y + 2.5, w - 5, h - 9, r - 2);
    fillVertical(cr, y + 2, y + h - 6, lighten(c, 0.3), darken(c, 0.12));
    gloss(cr, x + w * 0.08, y + 4, w * 0.84, (h - 8) * 0.5, 0.45);
}

// The shadow is shifted down by 0.06r, so the badge reaches 1.06r below its centre, and callers
// need to leave room for that: radius 29 centred at 32 ends at 62.74 on a 64-unit canvas. The ring
// of gold is 0.12r wide.
void roundBadge(cairo_t* cr, double cx, double cy, double r, uint32_t color) {
    Rgba c = hex(color);
    cairo_arc(cr, cx, cy + r * 0.06, r, 0, 2 * M_PI);
    setColor(cr, Rgba{0, 0, 0, 0.35});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColor(cr, hex(0xf2c04a));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.88, 0, 2 * M_PI);
    // The highlight lies up and to the left by 0.3r and 0.4r, a distance of 0.5r. The far side of
    // the face is then 0.88r + 0.5r = 1.38r away, just within the gradient's 1.4r.
    fillRadial(cr, cx - r * 0.3, cy - r * 0.4, r * 1.4, lighten(c, 0.35), darken(c, 0.3));
    gloss(cr, cx - r * 0.62, cy - r * 0.8, r * 1.24, r * 0.7, 0.4);
}

// Paints the complete canvas, so it has to come first in a picture. The clouds and the stars draw
// from the same Rng in turn: changing the number of clouds also moves the stars that a given seed
// produces.
void nightSky(cairo_t* cr, int w, int h, uint32_t seed, double density) {
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.03, 0.05, 0.16);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.12, 0.08, 0.32);
    cairo_pattern_add_color_stop_rgb(p, 0.8, 0.3, 0.14, 0.42);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.2, 0.4);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Rng rng(seed);
    // Nebula clouds.
    for (int i = 0; i < 6; ++i) {
        double cx = rng.range(0, w), cy = rng.range(0, h * 0.7), r = rng.range(120, 260);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        Rgba tint = (i % 2) ? Rgba{0.5, 0.3, 0.9, 0.12} : Rgba{0.2, 0.5, 0.9, 0.1};
        // The outer colour repeats the tint with alpha 0, so the cloud fades without changing hue.
        fillRadial(cr, cx, cy, r, tint, Rgba{tint.r, tint.g, tint.b, 0});
    }
    // Star count follows the area: 640 x 960 / 1800 is 341 at density 1, 204 at 0.6 and 409 at
    // 1.2, with fractions dropped.
    int stars = int(w * h / 1800.0 * density);
    for (int i = 0; i < stars; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h * 0.85), s = rng.range(0.4, 1.6);
        // Stars grow dimmer toward the horizon. The factor falls from 1 at the top to 1 - 0.85 *
        // 0.6 = 0.49 at the lowest row in which a star can lie.
        double a = rng.range(0.3, 1.0) * (1.0 - y / h * 0.6);
        cairo_arc(cr, x, y, s, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 0.96, 0.88, a);
        cairo_fill(cr);
        // Sizes run from 0.4 to 1.6, so this picks out the largest few for a sparkle, whose own
        // size is then between 5.8 and 6.4.
        if (s > 1.45) twinkle(cr, x, y, s * 4, Rgba{1, 1, 0.9, a * 0.8});
    }
}

namespace {

// Two ridges, the far and lighter one first so that the near one covers its foot. Each gradient
// starts at the height of its highest control point, h - 190 and h - 110. A Bézier curve can't
// rise above its control points, so the gradient spans the whole shape.
void hills(cairo_t* cr, int w, int h) {
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, h - 130);
    cairo_curve_to(cr, w * 0.2, h - 190, w * 0.35, h - 120, w * 0.5, h - 140);
    cairo_curve_to(cr, w * 0.7, h - 170, w * 0.85, h - 100, w, h - 150);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillVertical(cr, h - 190, h, hex(0x2a1a4a), hex(0x120a24));
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, h - 70);
    cairo_curve_to(cr, w * 0.3, h - 110, w * 0.6, h - 40, w, h - 90);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillVertical(cr, h - 110, h, hex(0x1a1034), hex(0x0a0618));
}

void moon(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r * 2.6, 0, 2 * M_PI);
    fillRadial(cr, cx, cy, r * 2.6, Rgba{1, 0.95, 0.75, 0.25}, Rgba{1, 0.9, 0.7, 0});
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    fillRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.3, hex(0xfffbe8), hex(0xf0d890));
}

// Both outline widths are fractions of the size, so the lettering keeps its look when scaled: size
// 120 gives 19.2 and 36. The box is 520 wide whatever the size.
void logoText(cairo_t* cr, double cx, double cy, double size) {
    TextStyle s = textStyleNamed("gold");
    s.family = "DejaVu Sans";
    s.size = size;
    s.outline = size * 0.16;
    s.outline2 = size * 0.3;
    s.outline2Color = hex(0x2a0a4a);
    drawTextFit(cr, "Glimzo", s, cx, cy, 520, size * 1.5);
}

// Centre and radius both come from w, so the canvas should be square. The colour reaches alpha 0
// exactly at the circle's edge, which leaves no visible rim.
void light(cairo_t* cr, int w, int h, uint32_t color) {
    double c = w / 2.0;
    cairo_arc(cr, c, c, c, 0, 2 * M_PI);
    Rgba k = hex(color);
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.2, k.r, k.g, k.b, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.55, k.r, k.g, k.b, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, k.r, k.g, k.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    twinkle(cr, c, c, c * 0.9, Rgba{1, 1, 1, 0.6});
    (void)h;
}

// Holds its colour further out than light does: halfway to the edge the alpha is still 0.6, where
// light has dropped to about 0.44. It too needs a square canvas.
void sparkleTexture(cairo_t* cr, int w, uint32_t color) {
    double c = w / 2.0;
    Rgba k = hex(color);
    cairo_arc(cr, c, c, c, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.25, k.r, k.g, k.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, k.r, k.g, k.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    twinkle(cr, c, c, c * 0.95, Rgba{1, 1, 1, 0.85});
}

// The 3 units taken off the radius make room for the badge's shadow. On a 64-unit canvas the
// radius is 29 and the icon size 46.08.
void propButton(cairo_t* cr, int w, int h, uint32_t color, const std::string& icon) {
    roundBadge(cr, w / 2.0, h / 2.0, w / 2.0 - 3, color);
    drawIcon(cr, icon, w / 2.0, h / 2.0, w * 0.72);
}

// Encodes the canvas into memory and passes the bytes to the Sink. JPEG has no alpha and the
// pixels' top byte is dropped, so the caller must have painted the entire canvas opaque.
void writeJpeg(Sink& sink, const std::string& path, const Canvas& c) {
    // Cairo may hold back drawing operations; the flush must come before the pixels are read
    // directly.
    cairo_surface_flush(c.surface());
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    // Rows may be padded, so they are stepped over in bytes by the stride and not by width times
    // 4.
    int stride = cairo_image_surface_get_stride(c.surface());
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // Starting with a null pointer and size 0 makes libjpeg allocate the buffer and enlarge it as
    // needed.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(c.width());
    cinfo.image_height = JDIMENSION(c.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that must be set before this call, and the
    // quality after it, or the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(c.width()) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    // jpeg_finish_compress requires that the full image height has been written.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + size_t(cinfo.next_scanline) * size_t(stride));
        for (int x = 0; x < c.width(); ++x) {
            // Pixels are 32-bit values with red in bits 16 to 23, green in 8 to 15 and blue in 0
            // to 7. Shifting the whole value instead of picking bytes gives the same result on
            // either byte order.
            row[size_t(x) * 3] = (px[x] >> 16) & 0xff;
            row[size_t(x) * 3 + 1] = (px[x] >> 8) & 0xff;
            row[size_t(x) * 3 + 2] = px[x] & 0xff;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // mem and size are final only once jpeg_finish_compress has flushed the output, so the copy
    // can't be made earlier.
    sink.write(path, std::vector<unsigned char>(mem, mem + size));
    jpeg_destroy_compress(&cinfo);
    // jpeg_destroy_compress does not release the memory destination's buffer. It came from malloc
    // and belongs to this function.
    free(mem);
}

}  // namespace

void addPictureJobs(const Context&, Jobs& jobs) {
    picture(jobs, "Images/background_layer0.png", 640, 960, [](cairo_t* cr, int w, int h) {
        nightSky(cr, w, h, 11, 1.0);
        moon(cr, 520, 120, 34);
        // The hills come last so that they cover the lower sky.
        hills(cr, w, h);
    });
    picture(jobs, "Images/background_layer0_fx.png", 640, 960, [](cairo_t* cr, int w, int h) {
        // Light rays falling from above the title, and a few bright sparkles.
        for (int i = 0; i < 9; ++i) {
            // Nine rays fan out from a point 60 units above the canvas, at angles from -0.68 to
            // 0.68. Each is 0.08 wide with 0.09 between neighbours. At length 1400 even the
            // outermost edge gets down to about y 992, below the canvas, so no ray ends in view.
            double a = (i - 4) * 0.17, L = 1400;
            cairo_move_to(cr, w / 2.0, -60);
            // Angles are measured from straight down, hence sine for x and cosine for y.
            cairo_line_to(cr, w / 2.0 + L * std::sin(a - 0.04), -60 + L * std::cos(a - 0.04));
            cairo_line_to(cr, w / 2.0 + L * std::sin(a + 0.04), -60 + L * std::cos(a + 0.04));
            cairo_close_path(cr);
            fillVertical(cr, 0, h * 0.85, Rgba{1, 0.95, 0.8, 0.16}, Rgba{1, 0.9, 0.8, 0});
        }
        Rng rng(29);
        for (int i = 0; i < 26; ++i) twinkle(cr, rng.range(20, w - 20), rng.range(40, h * 0.7), rng.range(4, 11), Rgba{1, 1, 0.85, 0.8});
    });
    picture(jobs, "Images/bg_classic.png", 640, 960, [](cairo_t* cr, int w, int h) {
        nightSky(cr, w, h, 37, 0.6);
        // A calm frame behind the board (board from y 92 to 732, counted from the bottom).
        roundRect(cr, 4, 960 - 736, w - 8, 648, 18);
        // The frame runs from y 224 to 872. The board spans 228 to 868 in these downward units, so
        // the frame shows 4 units beyond it above and below.
        setColor(cr, Rgba{0.05, 0.03, 0.14, 0.55});
        cairo_fill_preserve(cr);
        strokeWith(cr, 3, Rgba{0.95, 0.75, 0.35, 0.7});
        // A light band for the score area.
        roundRect(cr, 60, 30, w - 120, 150, 30);
        setColor(cr, Rgba{1, 1, 1, 0.06});
        cairo_fill(cr);
    });
    picture(jobs, "Images/splash.png", 640, 960, [](cairo_t* cr, int w, int h) {
        nightSky(cr, w, h, 53, 1.2);
        moon(cr, 480, 180, 40);
        hills(cr, w, h);
        for (int i = 0; i < 5; ++i) drawBlock(cr, 160 + i * 66, 560 - (i % 2) * 20, i, false);
        logoText(cr, w / 2.0, 420, 120);
    });
    // Appends its own closure because picture writes PNG, and this file has to be a JPEG.
    jobs.push_back({"picture Images/vantor_logo.jpg", [](Sink& sink) {
        Canvas c(640, 960);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, 640, 960);
        // This opaque fill over the whole canvas is what writeJpeg needs, as it ignores alpha.
        fillVertical(cr, 0, 960, hex(0xffffff), hex(0xeef0ff));
        cairo_arc(cr, 320, 420, 90, 0, 2 * M_PI);
        fillRadial(cr, 290, 390, 120, hex(0x8a6aff), hex(0x3a1a9a));
        starPath(cr, 320, 424, 60, 26, 5);
        setColor(cr, hex(0xffd84a));
        cairo_fill(cr);
        TextStyle s;
        s.family = "DejaVu Sans";
        s.size = 64;
        s.top = hex(0x3a1a9a);
        s.bottom = hex(0x1a0a5a);
        drawTextFit(cr, "VANTOR", s, 320, 580, 500, 90);
        // The same style object is changed between the two words. That works because the first is
        // already drawn when the second's size, weight and colours are set.
        s.size = 26;
        s.bold = false;
        s.top = s.bottom = hex(0x6a6a8a);
        drawTextFit(cr, "games", s, 320, 635, 300, 40);
        writeJpeg(sink, "Images/vantor_logo.jpg", c);
    }});
    captioned(
        jobs, "title_glimzo.png", 520, 260,
        [](cairo_t* cr, int w, int) {
            // The blocks are drawn before the lettering, so the name lies over them wherever they
            // meet. Odd blocks sit 12 units lower than even ones.
            for (int i = 0; i < 5; ++i) drawBlock(cr, 96 + i * 66, 140 + ((i % 2) ? 8 : -4), i, false);
            logoText(cr, w / 2.0, 80, 118);
        },
        "星光消消乐", "Starlight Match", "title", 520 / 2.0 - 150, 238 - 19, 300, 38);
    const char* lights[5] = {"light_blue.png", "light_red.png", "light_green.png", "light_pink.png", "light_yellow.png"};
    const uint32_t lightColors[5] = {0x4aa8ff, 0xff4a5a, 0x5aff6a, 0xff7ad8, 0xffe04a};
    for (int i = 0; i < 5; ++i) {
        // Each job captures its own copy of the colour, because lightColors is a local array that
        // is gone when the job runs.
        uint32_t c = lightColors[i];
        picture(jobs, std::string("Images/") + lights[i], 48, 48, [c](cairo_t* cr, int w, int h) { light(cr, w, h, c); });
    }
    const uint32_t fw[5] = {0xffd84a, 0xff5a7a, 0x5ad8ff, 0x8aff6a, 0xd08aff};
    for (int i = 0; i < 5; ++i) {
        char name[64];
        // Gives fireworks_01 to fireworks_05. The buffer can be reused on the next pass because
        // picture receives a std::string made from it and copies that into the job.
        std::snprintf(name, sizeof name, "Images/fireworks/fireworks_%02d.png", i + 1);
        uint32_t c = fw[i];
        picture(jobs, name, 32, 32, [c](cairo_t* cr, int w, int) { sparkleTexture(cr, w, c); });
    }
    picture(jobs, "eff_click_star.png", 32, 32, [](cairo_t* cr, int w, int) {
        starPath(cr, w / 2.0, w / 2.0 + 1, 15, 6.5, 5);
        fillRadial(cr, w / 2.0, w / 2.0, 16, hex(0xffffff), Rgba{1, 1, 1, 0.7});
    });
    picture(jobs, "Images/white.png", 640, 960, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    });
    picture(jobs, "Images/blank.png", 4, 4, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    });
    // Prop buttons and their reward pictures.
    picture(jobs, "Images/hammer.png", 64, 64, [](cairo_t* cr, int w, int h) { propButton(cr, w, h, 0xe85a3a, "hammer"); });
    picture(jobs, "Images/item_shuffle.png", 64, 64, [](cairo_t* cr, int w, int h) { propButton(cr, w, h, 0x2a9a6a, "shuffle"); });
    picture(jobs, "Images/item_color.png", 64, 64, [](cairo_t* cr, int w, int h) { propButton(cr, w, h, 0x8a4ad8, "brush"); });
    picture(jobs, "Images/item_addtime.png", 64, 64, [](cairo_t* cr, int w, int h) { propButton(cr, w, h, 0x2a7ae0, "addtime"); });
    picture(jobs, "Images/lucky_star.png", 56, 56, [](cairo_t* cr, int w, int h) { drawIcon(cr, "star", w / 2.0, h / 2.0, w * 1.0); });
    picture(jobs, "Images/star_yellow.png", 96, 96, [](cairo_t* cr, int w, int h) {
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0, 0, 2 * M_PI);
        fillRadial(cr, w / 2.0, h / 2.0, w / 2.0, Rgba{1, 0.9, 0.4, 0.5}, Rgba{1, 0.8, 0.3, 0});
        drawIcon(cr, "star", w / 2.0, h / 2.0, w * 0.85);
    });
    picture(jobs, "Images/star5.png", 240, 72, [](cairo_t* cr, int, int) {
        // The five stars form an arch: x 28, 74, 120, 166 and 212 with y 38, 35, 32, 35 and 38.
        // The middle one is larger, 62 against 50.
        for (int i = 0; i < 5; ++i) drawIcon(cr, "star", 28 + i * 46, 38 - (i == 2 ? 6 : (i % 2 ? 3 : 0)), i == 2 ? 62 : 50);
    });
    picture(jobs, "Images/year/jiahao.png", 22, 22, [](cairo_t* cr, int w, int h) { drawIcon(cr, "plus", w / 2.0, h / 2.0, w); });
    // The balance label ends at x 142 (anchored right), so the plus sits beyond it.
    picture(jobs, "Images/shop.png", 166, 50, [](cairo_t* cr, int w, int h) {
        // A radius of half the height turns the bar into a pill. The inner one is 2 units smaller
        // all round, with radius 17 instead of 19, and so leaves an even dark edge.
        roundRect(cr, 8, 6, w - 10, h - 12, (h - 12) / 2.0);
        setColor(cr, hex(0x140a2e));
        cairo_fill(cr);
        roundRect(cr, 10, 8, w - 14, h - 16, (h - 16) / 2.0);
        fillVertical(cr, 8, h - 8, hex(0xfff2d0), hex(0xf2c880));
        // No "+": the game sells no stars, so there is no shop for one to open.
        drawIcon(cr, "star", 20, h / 2.0, 46);
    });
    // Windmill meter: frame, wheel and the radial fill.
    picture(jobs, "Images/windMillbkBG.png", 84, 84, [](cairo_t* cr, int w, int h) { roundBadge(cr, w / 2.0, h / 2.0, 38, 0x3a2a8a); });
    picture(jobs, "Images/windmillBg.png", 64, 64, [](cairo_t* cr, int w, int h) {
        double c = w / 2.0;
        cairo_arc(cr, c, c, 30, 0, 2 * M_PI);
        setColor(cr, Rgba{0.05, 0.03, 0.15, 0.7});
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
            cairo_save(cr);
            cairo_translate(cr, c, c);
            // Translating before rotating turns each blade about the hub. The save and restore
            // around it keep the four turns from adding up. The wheel in windMillMk.png uses the
            // same angles and a nearly equal blade, one unit shorter, so the two line up.
            cairo_rotate(cr, i * M_PI / 2 + 0.3);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 6, -8, 8, -22, 2, -27);
            cairo_line_to(cr, -6, -24);
            cairo_close_path(cr);
            setColor(cr, Rgba{1, 1, 1, 0.28});
            cairo_fill(cr);
            cairo_restore(cr);
        }
        (void)h;
    });
    picture(jobs, "Images/windMillMk.png", 56, 56, [](cairo_t* cr, int w, int) {
        double c = w / 2.0;
        const uint32_t cols[4] = {0xff5a6a, 0xffd84a, 0x5ae06a, 0x5ab8ff};
        for (int i = 0; i < 4; ++i) {
            cairo_save(cr);
            cairo_translate(cr, c, c);
            cairo_rotate(cr, i * M_PI / 2 + 0.3);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 6, -8, 8, -22, 2, -26);
            cairo_line_to(cr, -6, -23);
            cairo_close_path(cr);
            setColor(cr, hex(cols[i]));
            cairo_fill_preserve(cr);
            strokeWith(cr, 1.5, hex(0xffffff));
            cairo_restore(cr);
        }
        // The hub follows the blades to cover the point where they meet.
        cairo_arc(cr, c, c, 5, 0, 2 * M_PI);
        setColor(cr, hex(0xf2c04a));
        cairo_fill(cr);
    });
    picture(jobs, "Images/cloud.png", 110, 64, [](cairo_t* cr, int, int) {
        const double bubbles[5][3] = {{30, 40, 20}, {52, 28, 24}, {76, 34, 20}, {92, 44, 14}, {18, 48, 12}};
        // cairo_new_sub_path is needed after each circle; otherwise the next cairo_arc would be
        // joined to the last by a straight line. Circles and rectangle run in the same direction,
        // so their overlaps fill solid and become one cloud.
        for (auto& b : bubbles) cairo_arc(cr, b[0], b[1], b[2], 0, 2 * M_PI), cairo_new_sub_path(cr);
        cairo_rectangle(cr, 18, 40, 76, 20);
        fillVertical(cr, 4, 60, hex(0xffffff), hex(0xd8d0f8), true);
        strokeWith(cr, 2, Rgba{0.5, 0.4, 0.8, 0.5});
    });
    // Level indicator.
    // 140 wide: its level label ends at 120, and the high score beside it starts near 197.
    picture(jobs, "Images/bg_indicator.png", 140, 56, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 20);
        setColor(cr, Rgba{0.06, 0.03, 0.16, 0.75});
        cairo_fill_preserve(cr);
        strokeWith(cr, 2, Rgba{0.95, 0.75, 0.35, 0.9});
    });
    picture(jobs, "Images/progress.png", 10, 12, [](cairo_t* cr, int w, int h) {
        // Each column of this bar is alike, since the gradient and the light band vary only with
        // height, so it can be stretched sideways without showing it.
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, hex(0xfff27a), hex(0xf29a18));
        cairo_rectangle(cr, 0, 2, w, 3);
        setColor(cr, Rgba{1, 1, 1, 0.45});
        cairo_fill(cr);
    });
    picture(jobs, "Images/progress_r.png", 6, 12, [](cairo_t* cr, int, int h) {
        // A half disc centred on the left edge forms the bar's rounded end, 6 wide and 12 high. It
        // has the height and gradient colours of progress.png so that the two join.
        cairo_arc(cr, 0, h / 2.0, h / 2.0, -M_PI / 2, M_PI / 2);
        cairo_close_path(cr);
        fillVertical(cr, 0, h, hex(0xfff27a), hex(0xf29a18));
    });
    const uint32_t ranks[4] = {0xc87a3a, 0xb8c4d8, 0xf2c04a, 0x6ae0ff};
    for (int i = 0; i < 4; ++i) {
        uint32_t c = ranks[i];
        int n = i;
        picture(jobs, "Images/level_" + std::to_string(i) + ".png", 40, 40, [c, n](cairo_t* cr, int w, int h) {
            roundBadge(cr, w / 2.0, h / 2.0, 18, c);
            // Draws n + 1 stars centred as a group: level 0 has one in the middle, level 1 two at
            // -4 and 4, level 3 four at -12, -4, 4 and 12. Dividing by 2.0 matters, as integer
            // division would push even groups off centre. With radius 6 the outermost reaches 18,
            // the badge's own radius.
            for (int k = 0; k <= n; ++k) starPath(cr, w / 2.0 + (k - n / 2.0) * 8, h / 2.0, 6, 2.6, 5);
            setColor(cr, hex(0xffffff));
            cairo_fill(cr);
        });
    }
    picture(jobs, "Images/reddot.png", 24, 24, [](cairo_t* cr, int w, int h) {
        cairo_arc(cr, w / 2.0, h / 2.0, 10, 0, 2 * M_PI);
        fillRadial(cr, w / 2.0 - 3, h / 2.0 - 3, 13, hex(0xff8a7a), hex(0xd0101a), true);
        strokeWith(cr, 2, hex(0xffffff));
    });
    // Main menu.
    DrawFn startBg = [](cairo_t* cr, int w, int h) { button(cr, 4, 4, w - 8, h - 8, 0xf2a018); };
    DrawFn toneBg = [](cairo_t* cr, int w, int h) { button(cr, 4, 4, w - 8, h - 8, 0x8a4ad8); };
    captioned(jobs, "menu_start.png", 300, 100, startBg, "开始游戏", "Play", "menu", 30, 12, 240, 70);
    captioned(jobs, "menu_tone.png", 300, 100, toneBg, "流星试炼", "Meteor Trial", "menu", 30, 12, 240, 70);
    // Three menu icons share this layout: badge centre (50, 46), radius 42 and a caption box from
    // y 82. The badge reaches below 82, so the words overlap its foot and stay readable because
    // captioned draws them last.
    captioned(jobs, "attendance/menu_qiandao.png", 100, 110,
              [](cairo_t* cr, int w, int) {
                  roundBadge(cr, w / 2.0, 46, 42, 0xe8364a);
                  drawIcon(cr, "calendar", w / 2.0, 46, 62);
              },
              "签到", "Sign in", "badge", 10, 82, 80, 28);
    captioned(jobs, "icon_iphone.png", 100, 110,
              [](cairo_t* cr, int w, int) {
                  roundBadge(cr, w / 2.0, 46, 42, 0x2a7ae0);
                  drawIcon(cr, "phone", w / 2.0, 46, 64);
              },
              "活动", "Event", "badge", 10, 82, 80, 28);
    captioned(jobs, "custom_samsung.png", 100, 110,
              [](cairo_t* cr, int w, int) {
                  roundBadge(cr, w / 2.0, 46, 42, 0x2aa0a0);
                  drawIcon(cr, "gift2", w / 2.0, 50, 60);
              },
              "专属", "Special", "badge", 10, 82, 80, 28);
    picture(jobs, "Images/bottom_4.png", 90, 90, [](cairo_t* cr, int w, int h) {
        roundBadge(cr, w / 2.0, h / 2.0, 40, 0x2a7ae0);
        drawIcon(cr, "megaphone", w / 2.0, h / 2.0, 58);
    });
    picture(jobs, "Images/bottom_5.png", 90, 90, [](cairo_t* cr, int w, int h) {
        roundBadge(cr, w / 2.0, h / 2.0, 40, 0x6a4ac8);
        drawIcon(cr, "gear", w / 2.0, h / 2.0, 58);
    });
    captioned(jobs, "img_active.png", 130, 72,
              [](cairo_t* cr, int w, int h) {
                  // A whole pill: the button stands free on the menu, not against its edge.
                  roundRect(cr, 2, 4, w - 4, h - 8, 26);
                  setColor(cr, hex(0x140a2e));
                  cairo_fill(cr);
                  roundRect(cr, 4, 6, w - 8, h - 12, 24);
                  fillVertical(cr, 6, h - 6, hex(0xff8a4a), hex(0xd0401a));
                  gloss(cr, 10, 8, w - 20, 22, 0.4);
                  // Centred at 32 with size 44, the icon takes the left end, and the caption box
                  // begins at 56.
                  drawIcon(cr, "gift1", 32, h / 2.0, 44);
              },
              "任务", "Tasks", "button", 56, 14, 68, 44);
    picture(jobs, "Images/effect_act_shine.png", 40, 72, [](cairo_t* cr, int w, int h) {
        cairo_move_to(cr, 14, 0);
        cairo_line_to(cr, 30, 0);
        cairo_line_to(cr, 26, h);
        cairo_line_to(cr, 10, h);
        cairo_close_path(cr);
        // The gradient runs sideways and peaks at x 20, while the shape leans 4 units to the left
        // on its way down, which gives the streak its slant.
        cairo_pattern_t* p = cairo_pattern_create_linear(8, 0, 32, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.75);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        (void)w;
    });
    picture(jobs, "Images/option_button.png", 48, 48, [](cairo_t* cr, int w, int h) {
        roundBadge(cr, w / 2.0, h / 2.0, 21, 0x4a3aa8);
        drawIcon(cr, "gear", w / 2.0, h / 2.0, 32);
    });
    picture(jobs, "Images/option_button41.png", 44, 40, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 14);
        fillVertical(cr, 2, h - 2, hex(0xfff2c0), hex(0xf2b232), true);
        strokeWith(cr, 2, hex(0x7a3a08));
    });
    // The sound switch of the options panel: a check box (the game puts its tick in the
    // middle and its on/off word just right of it) on a row strip captioned at the left.
    picture(jobs, "Images/sound_box.png", 40, 40, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 8);
        fillVertical(cr, 2, h - 2, hex(0xfaf4ff), hex(0xc8c0e8), true);
        strokeWith(cr, 2.5, hex(0xf2c04a));
    });
    captioned(
        jobs, "option_sfx.png", 380, 80,
        [](cairo_t* cr, int w, int h) {
            roundRect(cr, 2, 6, w - 4, h - 12, 18);
            setColor(cr, hex(0x140a3e, 0.55));
            cairo_fill_preserve(cr);
            strokeWith(cr, 2, hex(0x8a7ad8, 0.8));
            drawIcon(cr, "speaker", 42, h / 2.0, 40);
        },
        "音效", "Sound", "title", 70, 18, 80, 44);
    picture(jobs, "Images/daily_mark.png", 56, 48, [](cairo_t* cr, int w, int h) { drawIcon(cr, "tick", w / 2.0, h / 2.0, 52); });
    // Colour-brush panel: at most 438 wide, so that over columns 0 and 9 it stays on the board.
    picture(jobs, "Images/color_bg.png", 432, 84, [](cairo_t* cr, int w, int h) {
        // Unlike the larger panels this one fills its canvas with no margin, so the picture's size
        // is the panel's size.
        panel(cr, 0, 0, w, h, 20, 0x3a2a7a, 0x20185a, true);
    });
    picture(jobs, "Images/color_arrow.png", 32, 20, [](cairo_t* cr, int w, int) {
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, 0);
        cairo_line_to(cr, w / 2.0, 19);
        cairo_close_path(cr);
        setColor(cr, hex(0xf2c04a));
        cairo_fill(cr);
        // The dark triangle shares the top edge y 0 with the gold one, so gold remains on the two
        // slanted sides and at the tip but no line runs across the middle of the top.
        cairo_move_to(cr, 6, 0);
        cairo_line_to(cr, w - 6, 0);
        cairo_line_to(cr, w / 2.0, 12);
        cairo_close_path(cr);
        setColor(cr, hex(0x2a1e6a));
        cairo_fill(cr);
    });
    picture(jobs, "Images/color_back.png", 64, 64, [](cairo_t* cr, int w, int h) {
        roundBadge(cr, w / 2.0, h / 2.0, 26, 0x6a6a8a);
        // The path is left open: closing it would add a third side and turn the arrowhead into a
        // triangle.
        cairo_move_to(cr, 40, 22);
        cairo_line_to(cr, 24, 32);
        cairo_line_to(cr, 40, 42);
        strokeWith(cr, 6, hex(0xffffff));
    });
}

}  // namespace assetgen
