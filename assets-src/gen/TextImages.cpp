// Text images: captions, titles and paragraphs rendered from the text-image list in both
// languages (Chinese under Images/, English under en/Images/).
#include "Catalog.h"

#include <stdexcept>

namespace assetgen {

// Turns each entry of the text-image list into a job that renders the text twice, Chinese first
// and then English, and writes one PNG per language. A style name selects the colours, outline and
// shadow here, and the job then picks one of three layouts: a wrapped paragraph, text confined to
// the left part, or a fitted caption. The style is resolved while the job runs, so an unknown name
// throws there and not when the jobs are registered.
TextStyle textStyleNamed(const std::string& style) {
    // Branches set only what they need and leave the other fields at the TextStyle defaults;
    // "yellow", for instance, sets no shadow and "para" no outline.
    TextStyle s;
    if (style == "title") {
        s.size = 34;
        s.top = hex(0xffffff);
        s.bottom = hex(0xfff0c8);
        s.outline = 5;
        s.outlineColor = hex(0x6a2a08);
        s.shadow = 2;
        s.shadowColor = hex(0x3a1000, 0.5);
    } else if (style == "button") {
        s.size = 34;
        s.top = hex(0xffffff);
        s.bottom = hex(0xf0f0ff);
        s.outline = 5;
        s.outlineColor = hex(0x2a1448);
        s.shadow = 2;
        s.shadowColor = hex(0x000000, 0.35);
    } else if (style == "menu") {
        s.size = 48;
        s.top = hex(0xffffff);
        s.bottom = hex(0xfff4d8);
        s.outline = 6;
        s.outlineColor = hex(0x5a2a08);
        s.shadow = 3;
        s.shadowColor = hex(0x000000, 0.35);
    } else if (style == "gold") {
        s.size = 72;
        s.top = hex(0xfff6a0);
        s.bottom = hex(0xf08a10);
        s.outline = 7;
        s.outlineColor = hex(0x6a2a00);
        s.outline2 = 13;
        s.outline2Color = hex(0xffffff, 0.85);
        s.shadow = 4;
        s.shadowColor = hex(0x1a0a30, 0.55);
    } else if (style == "yellow") {
        s.size = 30;
        s.top = hex(0xfff27a);
        s.bottom = hex(0xffc21a);
        s.outline = 4;
        s.outlineColor = hex(0x5a2a00);
    } else if (style == "para") {
        s.size = 24;
        s.bold = false;
        s.top = s.bottom = hex(0xfff6e0);
        s.shadow = 1.5;
        s.shadowColor = hex(0x000000, 0.5);
        s.lineSpacing = 1.25;
        s.center = false;
    } else if (style == "badge") {
        s.size = 24;
        s.top = hex(0xffffff);
        s.bottom = hex(0xfff0c8);
        s.outline = 3.5;
        s.outlineColor = hex(0x3a1448);
    } else {
        throw std::runtime_error("unknown text style " + style);
    }
    return s;
}

void addTextImageJobs(const Context& ctx, Jobs& jobs) {
    for (const TextImageSpec& image : ctx.textImages) {
        // The entry is captured by value, so the job does not depend on the list or the loop
        // variable.
        jobs.push_back({"picture Images/" + image.name, [image](Sink& sink) {
            for (int lang = 0; lang < 2; ++lang) {
                const std::string& text = lang ? image.en : image.zh;
                // A "-left" style keeps its text in the left part of the canvas, leaving the
                // right part free for a number that the game draws over the picture.
                const std::string leftSuffix = "-left";
                // "menu-left" becomes "menu" with leftPart set. A bare "-left" is not longer than
                // the suffix, so it stays whole and is rejected as an unknown style.
                bool leftPart = image.style.size() > leftSuffix.size() &&
                                image.style.compare(image.style.size() - leftSuffix.size(), leftSuffix.size(), leftSuffix) == 0;
                std::string styleName = leftPart ? image.style.substr(0, image.style.size() - leftSuffix.size()) : image.style;
                TextStyle s = textStyleNamed(styleName);
                int w = image.width, h = image.height;
                // Must be set before any measuring, since the wrap width decides the number of
                // lines and so the height.
                if (styleName == "para") s.wrapWidth = w - 8;
                // If either dimension is zero or negative, both are taken from the measured text
                // plus 4 pixels, so the two languages can get different canvas sizes.
                if (w <= 0 || h <= 0) {
                    double tw = 0, th = 0;
                    measureText(text, s, tw, th);
                    w = int(tw + 4);
                    h = int(th + 4);
                }
                Canvas c(w, h);
                if (styleName == "para") {
                    // Shrink the paragraph until it fits the height.
                    for (int i = 0; i < 30; ++i) {
                        double tw = 0, th = 0;
                        measureText(text, s, tw, th);
                        if (th <= h) break;
                        s.size *= 0.95;
                    }
                    drawText(c.cr(), text, s, 0, 0);
                } else if (leftPart) {
                    // For w = 200 this passes x 46 and width 88, against 100 and 198 for an
                    // ordinary caption.
                    drawTextFit(c.cr(), text, s, w * 0.23, h / 2.0, w * 0.44, h - 2);
                } else {
                    drawTextFit(c.cr(), text, s, w / 2.0, h / 2.0, w - 2, h - 2);
                }
                sink.writePng((lang ? "en/Images/" : "Images/") + image.name, c);
            }
        }});
    }
}

}  // namespace assetgen
