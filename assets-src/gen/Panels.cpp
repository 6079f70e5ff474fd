// Panels, buttons and dialog pictures: the nine-slice frames (insets noted beside each),
// the attendance calendar, the slot machine, the card draw, the bonus gift box and the
// lottery activity.
#include "Pictures.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Registers drawing jobs for frames, buttons, calendar, lottery, slot machine and card pictures.
// Calling addPanelJobs paints nothing: it appends closures to jobs, and a picture is drawn and
// written when its closure is run with a Sink. Single pictures go through picture, pictures with
// words through captioned, which writes a Chinese and an English file, while the number strips and
// the digit reel append closures of their own. Closures outlive the call that made them, so they
// hold copies of what they need. Scattered twinkles take their positions from an Rng seeded inside
// the closure, which keeps one job independent of the others.
const uint32_t kIndigoTop = 0x3b2c86, kIndigoBottom = 0x1f1860;

// Returns a painter that holds its own copy of the colour, so it can be stored in a job and run
// later. It adapts to the canvas it is given: 210 x 72 yields a 204 x 66 button at (3, 3), whose
// corner radius in button becomes 66 * 0.42 = 27.72.
DrawFn buttonBg(uint32_t color) {
    return [color](cairo_t* cr, int w, int h) { button(cr, 3, 3, w - 6, h - 6, color); };
}

// Paints the rounded tile behind the calendar days and the shop row. The one alpha scales fill,
// rim and gloss together, so a faded tile keeps its balance: at 0.8 the gloss is 0.25 * 0.8 = 0.2.
// The insets, rim width and gloss height are fixed and don't grow with the tile.
void cell(cairo_t* cr, int w, int h, uint32_t top, uint32_t bottom, double alpha) {
    roundRect(cr, 3, 3, w - 6, h - 6, 12);
    Rgba t = hex(top, alpha), b = hex(bottom, alpha);
    // The trailing true keeps the path after the fill. The rim stroke on the next line adds no
    // path of its own and depends on it.
    fillVertical(cr, 3, h - 3, t, b, true);
    strokeWith(cr, 2.5, hex(0xf2c04a, alpha));
    gloss(cr, 8, 6, w - 16, 20, 0.25 * alpha);
}

// The icon name is captured by value because callers may pass a temporary, as the gift loop does
// with its joined strings; a reference would dangle by the time the job runs.
void rewardPicture(Jobs& jobs, const std::string& path, const std::string& icon) {
    picture(jobs, path, 60, 60, [icon](cairo_t* cr, int w, int h) { drawIcon(cr, icon, w / 2.0, h / 2.0, 56); });
}

// Digits or characters in equal cells, for the engine's character-map labels.
void charMap(Jobs& jobs, const std::string& path, int cellW, int cellH, const std::string& chars, TextStyle style) {
    // The strip is one canvas with the cells side by side, so a character's place in chars fixes
    // its x. With "0123456789" and 37 x 36 cells the picture is 370 x 36, and '7' occupies x 259
    // to 296, centred on 277.5.
    jobs.push_back({"picture " + path, [=](Sink& sink) {
        // Cells are counted in bytes, so chars must hold single-byte characters. A UTF-8 sign such
        // as × would take two cells and shift what follows it.
        int n = int(chars.size());
        Canvas c(cellW * n, cellH);
        for (int i = 0; i < n; ++i) {
            char ch = chars[size_t(i)];
            // A space still uses up its cell but paints nothing, which keeps later characters at
            // the index the label expects.
            if (ch == ' ') continue;
            cairo_save(c.cr());
            // The clip stops outlines and shadows from spilling into the neighbouring cell. It has
            // to sit between save and restore, because cairo clips only ever shrink: without the
            // restore the second cell would be intersected with the first and nothing more would
            // show.
            cairo_rectangle(c.cr(), i * cellW, 0, cellW, cellH);
            cairo_clip(c.cr());
            drawTextFit(c.cr(), std::string(1, ch), style, i * cellW + cellW / 2.0, cellH / 2.0, cellW - 1, cellH);
            cairo_restore(c.cr());
        }
        sink.writePng(path, c);
    }});
}

}  // namespace

// Paths come in two forms here. picture and charMap take the complete path with "Images/", while
// captioned puts "Images/" or "en/Images/" in front itself, so its names must leave that prefix
// out.
void addPanelJobs(const Context&, Jobs& jobs) {
    // Nine-slice frames. bk_image_2: insets 44. bg_blue6: insets 48. bg_blue8: insets 26.
    picture(jobs, "Images/bk_image_2.png", 128, 128, [](cairo_t* cr, int w, int h) {
        // The corner has to fit inside the 44-unit inset, or stretching would distort it: offset 2
        // plus radius 34 ends at 36. The same sum gives 2 + 38 = 40 against 48 for bg_blue6, and 2
        // + 20 = 22 against 26 for bg_blue8. Check it again when changing a radius or an inset.
        panel(cr, 2, 2, w - 4, h - 4, 34, kIndigoTop, kIndigoBottom, true);
        // The twinkles sit at 20 and 108 on both axes, which puts them within the corner slices,
        // the parts a nine-slice frame draws without stretching.
        for (double x : {20.0, w - 20.0})
            for (double y : {20.0, h - 20.0}) twinkle(cr, x, y, 7, hex(0xfff2c0));
    });
    picture(jobs, "Images/bg_blue6.png", 128, 128, [](cairo_t* cr, int w, int h) {
        panel(cr, 2, 2, w - 4, h - 4, 38, 0x2a4aa8, 0x18246a, true);
    });
    picture(jobs, "Images/bg_blue8.png", 80, 80, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 20);
        fillVertical(cr, 2, h - 2, hex(0x0e0c34, 0.85), hex(0x1a1650, 0.85), true);
        strokeWith(cr, 2, Rgba{0.6, 0.7, 1.0, 0.5});
    });
    // Title bars: insets 26 left and right (13 or 10 top and bottom in some panels).
    picture(jobs, "Images/title_image.png", 120, 52, [](cairo_t* cr, int w, int h) {
        // Two stacked shapes make the border: the dark one is inset by 1 and the coloured one by
        // 3, which leaves a 2-unit edge. The outer corner ends at 1 + 24 = 25, just inside the
        // 26-unit side inset.
        roundRect(cr, 1, 1, w - 2, h - 2, 24);
        setColor(cr, hex(0x5a1e08));
        cairo_fill(cr);
        roundRect(cr, 3, 3, w - 6, h - 6, 22);
        fillVertical(cr, 3, h - 3, hex(0xffd46a), hex(0xe0781a));
        gloss(cr, 10, 4, w - 20, 20, 0.5);
    });
    picture(jobs, "Images/title_image-violet.png", 120, 52, [](cairo_t* cr, int w, int h) {
        // Keep this geometry equal to title_image.png, so that the same insets work for both bars;
        // they differ in the edge colour and the two gradient colours.
        roundRect(cr, 1, 1, w - 2, h - 2, 24);
        setColor(cr, hex(0x2a0a4a));
        cairo_fill(cr);
        roundRect(cr, 3, 3, w - 6, h - 6, 22);
        fillVertical(cr, 3, h - 3, hex(0xd08aff), hex(0x6a2ac8));
        gloss(cr, 10, 4, w - 20, 20, 0.5);
    });
    picture(jobs, "Images/text_level121.png", 96, 48, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 14);
        setColor(cr, Rgba{0.05, 0.03, 0.2, 0.55});
        // Filling with preserve leaves the outline in place for the stroke below; a plain
        // cairo_fill would clear the path and the border would vanish.
        cairo_fill_preserve(cr);
        strokeWith(cr, 1.5, Rgba{1, 0.85, 0.5, 0.6});
    });
    picture(jobs, "Images/bonus/bg_bonus_score.png", 30, 22, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 1, 1, w - 2, h - 2, 9);
        setColor(cr, Rgba{0.08, 0.04, 0.2, 0.75});
        cairo_fill_preserve(cr);
        strokeWith(cr, 1.5, hex(0xf2c04a));
    });
    picture(jobs, "Images/bg_current_level.png", 440, 56, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 16);
        setColor(cr, Rgba{0.05, 0.03, 0.2, 0.55});
        cairo_fill_preserve(cr);
        strokeWith(cr, 1.5, Rgba{1, 0.85, 0.5, 0.5});
    });
    picture(jobs, "Images/bg_effect1.png", 360, 420, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 24);
        setColor(cr, Rgba{0.05, 0.03, 0.2, 0.5});
        cairo_fill_preserve(cr);
        strokeWith(cr, 2, Rgba{1, 0.85, 0.5, 0.45});
    });
    picture(jobs, "Images/bg_gift1.png", 420, 130, [](cairo_t* cr, int w, int) {
        // Four centres are spread evenly between 70 and w - 70: with w = 420 the step is 280 / 3,
        // giving about 70, 163, 257 and 350. The icon names count from 1, hence i + 1.
        for (int i = 0; i < 4; ++i) drawIcon(cr, "gift" + std::to_string(i + 1), 70 + i * (w - 140) / 3.0, 70, 90);
    });
    picture(jobs, "Images/bg_task_stars.png", 420, 220, [](cairo_t* cr, int w, int h) {
        // The glow's radius is half the height of 220, so it just touches the top and bottom
        // edges. Its alpha reaches 0 there, so no cut line shows.
        cairo_arc(cr, w / 2.0, h / 2.0, 110, 0, 2 * M_PI);
        fillRadial(cr, w / 2.0, h / 2.0, 110, Rgba{1, 0.85, 0.4, 0.35}, Rgba{1, 0.8, 0.3, 0});
        Rng rng(71);
        for (int i = 0; i < 14; ++i) twinkle(cr, rng.range(30, w - 30), rng.range(20, h - 20), rng.range(5, 12), hex(0xfff2c0, 0.9));
    });
    picture(jobs, "Images/bg_shopitem.png", 420, 100, [](cairo_t* cr, int w, int h) { cell(cr, w, h, 0x4a3a9a, 0x2a2070, 1.0); });
    picture(jobs, "Images/bg_title_rect.png", 180, 44, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 12);
        fillVertical(cr, 2, h - 2, hex(0xffd46a), hex(0xe0781a), true);
        strokeWith(cr, 2, hex(0x5a1e08));
    });
    // Buttons.
    picture(jobs, "Images/bg_button1.png", 210, 72, buttonBg(0x35b843));
    picture(jobs, "Images/common_button.png", 230, 78, buttonBg(0xf2a018));
    picture(jobs, "Images/btn_long.png", 250, 76, buttonBg(0x2a8ae0));
    picture(jobs, "Images/btn_buy.png", 230, 78, buttonBg(0xe8364a));
    // The last four numbers are the caption's box: left, top, width, height. Here the text is
    // centred on x 30 + 170 / 2 = 115, the middle of the button, and on y 10 + 52 / 2 = 36,
    // slightly above the canvas middle of 39, because button keeps a dark lip along its bottom.
    captioned(jobs, "btn_continue.png", 230, 78, buttonBg(0x35b843), "继续", "Continue", "button", 30, 10, 170, 52);
    captioned(jobs, "enable_mission.png", 130, 58, buttonBg(0x35b843), "领取", "Claim", "button", 16, 8, 98, 38);
    // Uses the size and caption box of enable_mission.png, so swapping the two pictures moves
    // neither the outline nor the words.
    captioned(jobs, "disable_mission.png", 130, 58, buttonBg(0x7a7a92), "未完成", "Not yet", "button", 16, 8, 98, 38);
    // The slot machine's screen finds its buttons in its own folder as well.
    picture(jobs, "Images/ui_slot/bg_button1.png", 210, 72, buttonBg(0x35b843));
    picture(jobs, "Images/ui_slot/quit_button.png", 60, 60, [](cairo_t* cr, int w, int h) { drawIcon(cr, "close", w / 2.0, h / 2.0, 56); });
    picture(jobs, "Images/quit_button.png", 60, 60, [](cairo_t* cr, int w, int h) { drawIcon(cr, "close", w / 2.0, h / 2.0, 56); });
    // Character maps: num_text_yellow 37 x 36 from '0'; text_stage_num 24 x 32 from '0'.
    TextStyle yellow = textStyleNamed("yellow");
    // yellow is a local copy of the named style. Changing its size here leaves other users of that
    // style alone, and charMap copies it again into its job.
    yellow.size = 34;
    charMap(jobs, "Images/num_text_yellow.png", 37, 36, "0123456789", yellow);
    TextStyle stageNum = textStyleNamed("gold");
    stageNum.size = 30;
    charMap(jobs, "Images/text_stage_num.png", 24, 32, "0123456789", stageNum);
    // The award font: 12 x 23 cells from '*'; the same glyphs dimmed 16 code points later
    // (':' is the dimmed '*', '@' + d the dimmed digit d). A character map advances by its
    // cell's width, so the cell is as narrow as a digit: wider cells spread "×15" apart.
    {
        // Being constexpr, the cell width can be used inside the closure below without appearing
        // in its capture list.
        constexpr int kAwardCell = 12;
        std::string chars;
        // Builds the 32 consecutive codes from '*' (42) to 'I' (73). The length must stay 32, as
        // the canvas width and the drawing loop both count on it.
        for (char c = '*'; c < '*' + 32; ++c) {
            // Codes without a glyph become spaces instead of being left out, because a label finds
            // a cell by code minus '*': '0' is at 48 - 42 = 6, ':' at 16 and '@' at 22.
            bool used = c == '*' || (c >= '0' && c <= '9') || c == ':' || (c >= '@' && c <= 'I');
            chars += used ? c : ' ';
        }
        TextStyle bright = textStyleNamed("gold");
        bright.size = 26;
        bright.outline = 2.5;
        // Without the gold style's pale outer halo: at this size it boxed every glyph apart.
        bright.outline2 = 0;
        bright.shadow = 1;
        // Copied after the size, outline and shadow are set, so the dimmed glyphs have the same
        // shape as the bright ones and differ in colour alone. Later changes to bright would not
        // reach dim.
        TextStyle dim = bright;
        dim.top = hex(0xb8b0c8);
        dim.bottom = hex(0x8a8098);
        dim.outlineColor = hex(0x3a3448);
        // Draws its own strip instead of calling charMap, since it needs two styles and a glyph
        // that differs from the character code.
        jobs.push_back({"picture Images/attendance/font_award.png", [chars, bright, dim](Sink& sink) {
            Canvas c(kAwardCell * 32, 23);
            for (int i = 0; i < 32; ++i) {
                char ch = chars[size_t(i)];
                if (ch == ' ') continue;
                bool dimmed = i >= 16;
                // Undoes the 16-code shift to find the glyph to show: '@' (64) becomes '0' (48),
                // 'I' (73) becomes '9' (57) and ':' (58) becomes '*' (42).
                char shown = dimmed ? char(ch - 16) : ch;
                // The multiplication sign takes two bytes in UTF-8 and can't be held in a char, so
                // '*' stands in for it in chars and is replaced only here.
                std::string glyph = shown == '*' ? "×" : std::string(1, shown);
                cairo_save(c.cr());
                cairo_rectangle(c.cr(), i * kAwardCell, 0, kAwardCell, 23);
                cairo_clip(c.cr());
                // The fitting box, 13 x 32, is larger than the 12 x 23 cell. The clip set above is
                // therefore what holds a glyph within its cell.
                drawTextFit(c.cr(), glyph, dimmed ? dim : bright, i * kAwardCell + kAwardCell / 2.0, 11.5, kAwardCell + 1, 32);
                cairo_restore(c.cr());
            }
            sink.writePng("Images/attendance/font_award.png", c);
        }});
    }

    // Attendance book.
    picture(jobs, "Images/attendance/bg_attendance.png", 564, 700, [](cairo_t* cr, int w, int h) {
        panel(cr, 2, 2, w - 4, h - 4, 40, kIndigoTop, kIndigoBottom, true);
        // The darker area spans x 24 to 540 and y 110 to 670. It leaves 110 units of plain panel
        // above and 30 below.
        roundRect(cr, 24, 110, w - 48, h - 140, 24);
        setColor(cr, Rgba{0.05, 0.03, 0.2, 0.4});
        cairo_fill(cr);
    });
    captioned(jobs, "attendance/bg_top.png", 520, 150,
              [](cairo_t* cr, int w, int h) {
                  // The outline is a ribbon with notched ends: the points at x 50 and w - 50 cut
                  // 30 units into each side. The caption box runs from x 70 to 450, so the words
                  // stay clear of the notches at 50 and 470.
                  cairo_move_to(cr, 20, 40);
                  cairo_line_to(cr, w - 20, 40);
                  cairo_line_to(cr, w - 50, 95);
                  cairo_line_to(cr, w - 20, h - 10);
                  cairo_line_to(cr, 20, h - 10);
                  cairo_line_to(cr, 50, 95);
                  cairo_close_path(cr);
                  fillVertical(cr, 40, h - 10, hex(0xff5a4a), hex(0xb01a2a), true);
                  strokeWith(cr, 4, hex(0xf2c04a));
                  gloss(cr, 60, 44, w - 120, 40, 0.35);
              },
              "每日签到有好礼", "Daily sign-in gifts", "title", 70, 50, 380, 90);
    picture(jobs, "Images/attendance/close.png", 60, 60, [](cairo_t* cr, int w, int h) { drawIcon(cr, "close", w / 2.0, h / 2.0, 56); });
    picture(jobs, "Images/attendance/dialog.png", 440, 360, [](cairo_t* cr, int w, int h) {
        panel(cr, 2, 2, w - 4, h - 4, 36, kIndigoTop, kIndigoBottom, true);
    });
    picture(jobs, "Images/attendance/alert.png", 440, 130, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 4, 4, w - 8, h - 8, 30);
        fillVertical(cr, 4, h - 4, hex(0xfffaf0), hex(0xf8e2b8), true);
        strokeWith(cr, 4, hex(0xe0901a));
    });
    picture(jobs, "Images/attendance/tips.png", 230, 100, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 3, 3, w - 6, h - 20, 16);
        // cairo_move_to opens a second sub-path, so the bubble and its pointer are filled together
        // and one gradient runs through both, from y 3 to 97.
        cairo_move_to(cr, w / 2.0 - 12, h - 18);
        cairo_line_to(cr, w / 2.0, h - 3);
        cairo_line_to(cr, w / 2.0 + 12, h - 18);
        cairo_close_path(cr);
        fillVertical(cr, 3, h - 3, hex(0xfffaf0), hex(0xf8e2b8), true);
        strokeWith(cr, 2.5, hex(0xe0901a));
    });
    picture(jobs, "Images/attendance/normal.png", 92, 104, [](cairo_t* cr, int w, int h) { cell(cr, w, h, 0x5a4ab8, 0x342a88, 1.0); });
    picture(jobs, "Images/attendance/past.png", 92, 104, [](cairo_t* cr, int w, int h) { cell(cr, w, h, 0x4a4a6a, 0x2a2a44, 0.8); });
    picture(jobs, "Images/attendance/unsign.png", 92, 104, [](cairo_t* cr, int w, int h) {
        // Repeats the tile of past.png with the same colours and alpha, then adds a cross. Change
        // both together if the two are to keep matching.
        cell(cr, w, h, 0x4a4a6a, 0x2a2a44, 0.8);
        cairo_move_to(cr, 30, 40);
        cairo_line_to(cr, 62, 72);
        cairo_move_to(cr, 62, 40);
        cairo_line_to(cr, 30, 72);
        strokeWith(cr, 5, Rgba{1, 0.4, 0.4, 0.7});
    });
    picture(jobs, "Images/attendance/today.png", 92, 104, [](cairo_t* cr, int w, int h) {
        // Builds a glow from wide and faint to narrow and strong: the widths are 7, 5 and 3 and
        // the alphas 0.22, 0.44 and 0.66. The reverse order would lay the wide strokes over the
        // bright ones. The inside is not painted, so this picture is a frame and not a tile.
        for (int i = 3; i >= 1; --i) {
            roundRect(cr, 3, 3, w - 6, h - 6, 12);
            strokeWith(cr, 2.0 * i + 1, Rgba{1, 0.9, 0.4, 0.22 * (4 - i)});
        }
        roundRect(cr, 3, 3, w - 6, h - 6, 12);
        strokeWith(cr, 3, hex(0xfff2a0));
    });
    picture(jobs, "Images/attendance/marked.png", 64, 56, [](cairo_t* cr, int w, int h) { drawIcon(cr, "tick", w / 2.0, h / 2.0, 60); });
    captioned(jobs, "attendance/mostvalue.png", 72, 34,
              [](cairo_t* cr, int w, int h) {
                  roundRect(cr, 2, 2, w - 4, h - 4, 10);
                  fillVertical(cr, 2, h - 2, hex(0xff5a4a), hex(0xc01a2a), true);
                  strokeWith(cr, 2, hex(0xfff2a0));
              },
              "超值", "Best", "badge", 6, 3, 60, 28);
    picture(jobs, "Images/attendance/plus.png", 28, 28, [](cairo_t* cr, int w, int h) {
        cairo_move_to(cr, 5, h / 2.0);
        cairo_line_to(cr, w - 5, h / 2.0);
        cairo_move_to(cr, w / 2.0, 5);
        cairo_line_to(cr, w / 2.0, h - 5);
        strokeWith(cr, 7, hex(0x7a3a08));
        // The same cross is traced again with a thinner pen. The widths 7 and 4 leave 1.5 units of
        // brown visible on each side of the yellow.
        cairo_move_to(cr, 5, h / 2.0);
        cairo_line_to(cr, w - 5, h / 2.0);
        cairo_move_to(cr, w / 2.0, 5);
        cairo_line_to(cr, w / 2.0, h - 5);
        strokeWith(cr, 4, hex(0xffd84a));
    });
    captioned(jobs, "attendance/get.png", 190, 68, buttonBg(0x35b843), "领取", "Claim", "button", 25, 8, 140, 46);
    captioned(jobs, "attendance/ok.png", 190, 68, buttonBg(0xf2a018), "确定", "OK", "button", 25, 8, 140, 46);
    rewardPicture(jobs, "Images/attendance/star.png", "star");
    rewardPicture(jobs, "Images/attendance/hammer.png", "hammer");
    rewardPicture(jobs, "Images/attendance/shuffle.png", "shuffle");
    // File names and icon names are separate sets: color.png is drawn with the icon called
    // "brush". Renaming one does not rename the other.
    rewardPicture(jobs, "Images/attendance/color.png", "brush");
    rewardPicture(jobs, "Images/attendance/addtime.png", "addtime");
    for (int i = 1; i <= 4; ++i) rewardPicture(jobs, "Images/attendance/gift" + std::to_string(i) + ".png", "gift" + std::to_string(i));

    // Daily login tiles.
    picture(jobs, "Images/bg_daileitem_0.png", 100, 124, [](cairo_t* cr, int w, int h) {
        cell(cr, w, h, 0x5a4ab8, 0x342a88, 1.0);
        // The star stays in the top part: the game writes the reward in the middle and the
        // day at the bottom.
        drawIcon(cr, "star", w / 2.0, 27, 36);
    });
    picture(jobs, "Images/bg_daileitem_1.png", 100, 124, [](cairo_t* cr, int w, int h) {
        // Same inset and radius as the cells drawn for bg_daileitem_0.png, but with a fill of
        // alpha 0.25, so whatever lies beneath shows through.
        roundRect(cr, 3, 3, w - 6, h - 6, 12);
        setColor(cr, Rgba{1, 0.85, 0.3, 0.25});
        cairo_fill_preserve(cr);
        strokeWith(cr, 4, hex(0xfff2a0));
    });

    // Bonus stage gift box and its lid.
    picture(jobs, "Images/bonus/bg_bonus.png", 400, 330, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 10, 20, w - 20, h - 24, 24);
        fillVertical(cr, 20, h - 4, hex(0xff5a6a), hex(0xa01a3a), true);
        strokeWith(cr, 5, hex(0x5a0a1a));
        cairo_rectangle(cr, w / 2.0 - 26, 20, 52, h - 24);
        fillVertical(cr, 20, h, hex(0xffe27a), hex(0xe0a02a));
        // This translucent window has to follow the yellow band, which it darkens where they
        // cross. It covers x 30 to 370 and y 60 to 280.
        roundRect(cr, 30, 60, w - 60, h - 110, 20);
        setColor(cr, Rgba{0.1, 0.02, 0.1, 0.45});
        cairo_fill(cr);
        Rng rng(17);
        for (int i = 0; i < 10; ++i) twinkle(cr, rng.range(30, w - 30), rng.range(40, h - 20), rng.range(4, 8), hex(0xfff2c0, 0.8));
    });
    picture(jobs, "Images/bonus/bouns_top.png", 430, 120, [](cairo_t* cr, int w, int h) {
        // The lid is wider than the box, 418 units against 380, and its band is 56 wide against
        // 52, so it overhangs on both sides. The top 40 units are kept free for the bow.
        roundRect(cr, 6, 40, w - 12, h - 44, 16);
        fillVertical(cr, 40, h - 4, hex(0xff7a8a), hex(0xc02a4a), true);
        strokeWith(cr, 5, hex(0x5a0a1a));
        cairo_rectangle(cr, w / 2.0 - 28, 40, 56, h - 44);
        fillVertical(cr, 40, h, hex(0xffe27a), hex(0xe0a02a));
        // k takes the values -1 and 1 and mirrors one loop about the middle. On the right the
        // curve leaves (215, 44) and returns at (229, 44). Its control points lie near the top
        // edge, but the curve itself rises only to about y 9, so it stays inside the canvas.
        for (int k = -1; k <= 1; k += 2) {
            cairo_move_to(cr, w / 2.0, 44);
            cairo_curve_to(cr, w / 2.0 + k * 30, -6, w / 2.0 + k * 110, 0, w / 2.0 + k * 14, 44);
            fillVertical(cr, 0, 44, hex(0xffe27a), hex(0xe0a02a), true);
            strokeWith(cr, 3, hex(0x8a5a0a));
        }
    });

    // Revive and activity result extras live in the text images; the lottery activity:
    picture(jobs, "Images/act_lottery_bg.png", 580, 760, [](cairo_t* cr, int w, int h) {
        panel(cr, 2, 2, w - 4, h - 4, 44, 0x8a2a6a, 0x3a1050, true);
        Rng rng(91);
        for (int i = 0; i < 20; ++i) twinkle(cr, rng.range(30, w - 30), rng.range(30, h - 30), rng.range(3, 8), hex(0xfff2c0, 0.7));
    });
    picture(jobs, "Images/act_lottery_bg1.png", 500, 380, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 28);
        fillVertical(cr, 2, h - 2, hex(0x1a0a34, 0.75), hex(0x2a1050, 0.75), true);
        strokeWith(cr, 2.5, Rgba{1, 0.85, 0.5, 0.6});
        drawIcon(cr, "phone", w - 80, h - 90, 140);
    });
    picture(jobs, "Images/act_lottery_point.png", 32, 32, [](cairo_t* cr, int w, int h) {
        // Radius 12 and pen 3 are the same in act_lottery_point_ok.png, so both dots reach 13.5
        // units from the centre and can replace each other in place.
        cairo_arc(cr, w / 2.0, h / 2.0, 12, 0, 2 * M_PI);
        setColor(cr, Rgba{0, 0, 0, 0.3});
        cairo_fill_preserve(cr);
        strokeWith(cr, 3, hex(0xd8d0f0));
    });
    picture(jobs, "Images/act_lottery_point_ok.png", 32, 32, [](cairo_t* cr, int w, int h) {
        cairo_arc(cr, w / 2.0, h / 2.0, 12, 0, 2 * M_PI);
        setColor(cr, hex(0x35b843));
        cairo_fill_preserve(cr);
        strokeWith(cr, 3, hex(0xffffff));
        drawIcon(cr, "tick", w / 2.0, h / 2.0, 22);
    });

    // Slot machine (folder ui_slot). Strips: one position every 84 units from the top, the
    // first position repeated at the end so that the reel can wrap.
    picture(jobs, "Images/ui_slot/img_layer.png", 500, 380, [](cairo_t* cr, int w, int h) {
        panel(cr, 2, 2, w - 4, h - 4, 40, 0xe8364a, 0x8a1030, true);
        for (int i = 0; i < 12; ++i) {
            // Twelve bulbs have eleven gaps, hence the division by 11: they stand 440 / 11 = 40
            // apart, from x 30 to 470. Odd ones are yellow and even ones orange.
            double x = 30 + i * (w - 60) / 11.0;
            cairo_arc(cr, x, 22, 6, 0, 2 * M_PI);
            fillRadial(cr, x, 22, 6, hex(0xffffff), hex(i % 2 ? 0xffd84a : 0xff8a4a));
        }
    });
    picture(jobs, "Images/ui_slot/img_bg.png", 100, 100, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 2, 2, w - 4, h - 4, 14);
        fillVertical(cr, 2, h - 2, hex(0xe8e8f8), hex(0xffffff), true);
        strokeWith(cr, 4, hex(0x5a0a1a));
        cairo_rectangle(cr, 4, 4, w - 8, 18);
        fillVertical(cr, 4, 22, Rgba{0, 0, 0, 0.25}, Rgba{0, 0, 0, 0});
    });
    picture(jobs, "Images/ui_slot/img_spItem.png", 84, 84 * 5, [](cairo_t* cr, int, int) {
        const char* icons[4] = {"hammer", "brush", "star", "shuffle"};
        // i % 4 makes the fifth position the hammer again, as the wrap needs. The centres are 42,
        // 126, 210, 294 and 378, half a position plus whole steps of 84.
        for (int i = 0; i < 5; ++i) drawIcon(cr, icons[i % 4], 42, 42 + 84 * i, 70);
    });
    jobs.push_back({"picture Images/ui_slot/img_Num.png", [](Sink& sink) {
        Canvas c(84, 84 * 11);
        TextStyle s = textStyleNamed("gold");
        s.size = 64;
        // Eleven positions show 0 to 9 and then 0 again through i % 10. The step of 84 equals that
        // of the picture strip, giving a height of 924.
        for (int i = 0; i < 11; ++i) drawTextFit(c.cr(), std::to_string(i % 10), s, 42, 42 + 84 * i, 80, 80);
        sink.writePng("Images/ui_slot/img_Num.png", c);
    }});
    // With nullptr as the background, captioned skips that step and draws nothing but the words.
    captioned(jobs, "ui_slot/img_get.png", 220, 60, nullptr, "恭喜获得", "You win", "gold", 0, 0, 220, 60);
    captioned(jobs, "ui_slot/img_get_free.png", 110, 46,
              [](cairo_t* cr, int w, int h) {
                  roundRect(cr, 2, 2, w - 4, h - 4, 14);
                  fillVertical(cr, 2, h - 2, hex(0x8aff6a), hex(0x26a03a), true);
                  strokeWith(cr, 2, hex(0xffffff));
              },
              "免费", "Free", "button", 8, 4, 94, 38);
    captioned(jobs, "ui_slot/img_double.png", 110, 46,
              [](cairo_t* cr, int w, int h) {
                  roundRect(cr, 2, 2, w - 4, h - 4, 14);
                  fillVertical(cr, 2, h - 2, hex(0xffd84a), hex(0xe0781a), true);
                  strokeWith(cr, 2, hex(0xffffff));
              },
              "双倍", "Double", "button", 8, 4, 94, 38);
    captioned(jobs, "ui_slot/img_tip.png", 320, 70,
              [](cairo_t* cr, int w, int h) {
                  roundRect(cr, 3, 3, w - 6, h - 6, 20);
                  setColor(cr, Rgba{0.05, 0.03, 0.16, 0.85});
                  cairo_fill_preserve(cr);
                  strokeWith(cr, 2.5, hex(0xf2c04a));
              },
              "奖励已放入背包", "Reward added", "yellow", 16, 8, 288, 54);

    // Card draw (folder year). The game lays the nine cards out 120 units apart around
    // (252, 242) of the background, so the background is 504 wide with room above the
    // cards for its crest and below them for the tip; the cards fit their 120-unit cells.
    picture(jobs, "Images/year/bg.png", 504, 560, [](cairo_t* cr, int w, int h) {
        panel(cr, 2, 2, w - 4, h - 4, 44, 0xb02a3a, 0x5a0a2a, true);
        // The tray the cards rest on (the cells span x 72 to 432, y 62 to 422 from the bottom).
        roundRect(cr, 62, h - 428, w - 124, 370, 18);
        setColor(cr, Rgba{0.16, 0.02, 0.08, 0.55});
        cairo_fill_preserve(cr);
        strokeWith(cr, 2, hex(0xf2c04a, 0.8));
        // The crest: a gold star between two smaller ones on a ribbon.
        roundRect(cr, 96, 40, w - 192, 56, 28);
        fillVertical(cr, 40, 96, hex(0xffd84a), hex(0xd0701a), true);
        strokeWith(cr, 2, hex(0xfff2c0));
        drawIcon(cr, "star", w / 2.0, 68, 96);
        drawIcon(cr, "star", w / 2.0 - 110, 68, 44);
        drawIcon(cr, "star", w / 2.0 + 110, 68, 44);
        Rng rng(43);
        // Sparkle centres stop at y 120 and their size at 7, so they stay above the tray's edge at
        // 132 and off the cards.
        for (int i = 0; i < 10; ++i) twinkle(cr, rng.range(30, w - 30), rng.range(14, 120), rng.range(3, 7), hex(0xfff2c0, 0.7));
    });
    picture(jobs, "Images/year/face.png", 108, 116, [](cairo_t* cr, int w, int h) {
        // The back uses the same canvas, outline and radius, so turning a card does not shift its
        // edge. In a 120-unit cell, 108 x 116 leaves 6 units at each side and 2 above and below.
        roundRect(cr, 3, 3, w - 6, h - 6, 14);
        fillVertical(cr, 3, h - 3, hex(0xfff6e0), hex(0xf8d890), true);
        strokeWith(cr, 4, hex(0xe0901a));
        roundRect(cr, 10, 10, w - 20, h - 20, 9);
        strokeWith(cr, 1.5, Rgba{0.9, 0.55, 0.1, 0.6});
    });
    picture(jobs, "Images/year/back.png", 108, 116, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 3, 3, w - 6, h - 6, 14);
        fillVertical(cr, 3, h - 3, hex(0x6a4ad8), hex(0x2a1a7a), true);
        strokeWith(cr, 4, hex(0xf2c04a));
        cairo_save(cr);
        // Clipping also clears the path, so the stripes below start fresh. The restore after them
        // lifts the clip before the star is drawn.
        roundRect(cr, 9, 9, w - 18, h - 18, 9);
        cairo_clip(cr);
        // The lines slant by the full height, so they must begin well left of the card to fill its
        // lower left corner. The one for i = -8 starts at x -112 and reaches x 4 at the bottom.
        // Lines outside the frame are cut off by the clip.
        for (int i = -10; i < 20; ++i) {
            cairo_move_to(cr, i * 14, 0);
            cairo_line_to(cr, i * 14 + h, h);
        }
        strokeWith(cr, 1.5, Rgba{1, 1, 1, 0.12});
        cairo_restore(cr);
        drawIcon(cr, "star", w / 2.0, h / 2.0, 60);
    });
    picture(jobs, "Images/year/btnClose.png", 40, 40, [](cairo_t* cr, int w, int h) { drawIcon(cr, "close", w / 2.0, h / 2.0, 38); });
    // The words sit in the left part: the game writes the star and the price to their right.
    captioned(jobs, "year/continue.png", 260, 76, buttonBg(0xf2a018), "再翻一张", "Pick again", "button", 22, 10, 150, 50);

    // Board skin 1: a festive frame for the menu buttons and a badge on the title.
    picture(jobs, "Images/skins/1/skin_button.png", 300, 100, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 3, 3, w - 6, h - 10, 40);
        strokeWith(cr, 4, hex(0xfff2a0, 0.9));
        Rng rng(3);
        for (int i = 0; i < 10; ++i) {
            // t stops at 0.9, so x runs from 20 to 254 in steps of 26. Even steps sit near the
            // bottom at y 88 and odd ones at the top at y 6.
            double t = i / 10.0;
            double x = 20 + t * (w - 40), y = (i % 2) ? 6 : h - 12;
            twinkle(cr, x, y, rng.range(5, 9), hex(0xffffff));
        }
    });
    picture(jobs, "Images/skins/1/skin_logo.png", 140, 90, [](cairo_t* cr, int w, int h) {
        for (int i = 0; i < 3; ++i) {
            double x = 30 + i * 40, y = 46 + (i == 1 ? -10 : 0);
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, y - 22);
            strokeWith(cr, 2, hex(0xf2c04a));
            // The scale applies while the arc is added, turning the circle into an oval 20 wide
            // and 24 high from its centre. A cairo path survives restore, so the later fill and
            // stroke use the oval while the pen keeps an even width.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1, 1.2);
            cairo_arc(cr, 0, 0, 20, 0, 2 * M_PI);
            cairo_restore(cr);
            // This fill hides the end of the string, which reaches y - 22 while the oval begins at
            // y - 24. Drawing the string later would lay it over the lantern.
            fillRadial(cr, x - 6, y - 8, 28, hex(0xff8a6a), hex(0xc0101a), true);
            strokeWith(cr, 2, hex(0xf2c04a));
            cairo_rectangle(cr, x - 3, y + 24, 6, 14);
            setColor(cr, hex(0xf2c04a));
            cairo_fill(cr);
        }
        (void)w;
        (void)h;
    });
}

}  // namespace assetgen
