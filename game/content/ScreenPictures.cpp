/*
 * Holds fixed lists of asset paths, grouped by the moment a screen needs them, and loads nothing
 * itself. The picture and font lists are built on their first call and handed out by reference,
 * while the atlas path and the particle files are put together anew on each call and returned by
 * value. Pictures are written out with their folder, but fonts, atlas and particle files go
 * through ResourcePath, so a change of picture folder must be followed here by hand.
 */
#include "game/content/ScreenPictures.h"

#include "game/content/ResourcePath.h"

namespace ScreenPictures {

const std::vector<std::string>& firstScreen() {
    // Must stay static: the caller gets a reference, and a plain local would be gone on return.
    static const std::vector<std::string> names = {
        // the backdrops first: the largest
        "Images/background_layer0_fx.png", "Images/background_layer0.png",
        // the fonts' pages
        "fnt/wb_0.png", "fnt/gold_0.png", "fnt/db_0.png",
        // the menu
        "Images/title_glimzo.png", "Images/menu_start.png", "Images/menu_tone.png",
        "Images/attendance/menu_qiandao.png", "Images/bottom_5.png", "Images/light_red.png",
        "Images/light_green.png", "Images/light_pink.png", "Images/light_yellow.png", "Images/light_blue.png",
        "eff_click_star.png",
        // the level indicator
        "Images/bg_indicator.png", "Images/progress.png", "Images/progress_r.png", "Images/level_0.png",
        "Images/reddot.png",
        // the daily reward dialog
        "Images/bk_image_2.png", "Images/star_yellow.png", "Images/text100.png", "Images/bg_daileitem_0.png",
        "Images/bg_daileitem_1.png", "Images/title_image.png", "Images/text_meiri_jiangli.png",
        "Images/bg_button1.png", "Images/text_ok.png",
    };
    return names;
}

const std::vector<std::string>& firstScreenFonts() {
    // Four configurations, yet firstScreen lists pages only for wb, gold and db; fnt/bs_0.png
    // waits in playScreen.
    static const std::vector<std::string> fonts = {
        ResourcePath::makeFntPath("wb.fnt"), ResourcePath::makeFntPath("gold.fnt"),
        ResourcePath::makeFntPath("db.fnt"), ResourcePath::makeFntPath("bs.fnt")};
    return fonts;
}

std::string blockAtlas() { return ResourcePath::makeResPath("plist/blocks.plist"); }

std::vector<std::string> firstScreenParticleFiles() {
    std::vector<std::string> files;
    // Colours 0 to 4 name eff_click_star_0.plist to eff_click_star_4.plist; a file numbered 5
    // would need a higher bound.
    for (int colour = 0; colour < 5; ++colour)
        files.push_back(ResourcePath::makeResPath("eff_click_star_" + std::to_string(colour) + ".plist"));
    return files;
}

const std::vector<std::string>& playScreen() {
    // plist/blocks.png is spelled out apart from the plist/blocks.plist of blockAtlas, so renaming
    // the atlas means changing both.
    static const std::vector<std::string> names = {
        "plist/blocks.png", "fnt/bs_0.png", "Images/option_button.png", "Images/shop.png",
        "Images/hammer.png", "Images/year/jiahao.png", "Images/item_shuffle.png", "Images/item_color.png",
        // the first removals' flash, praise and fireworks, and the cleared stage's badge
        "Images/white.png", "Images/combo_good.png", "Images/combo_cool.png", "Images/combo_awesome.png",
        "Images/combo_fantastic.png", "Images/combo_boom.png", "Images/fireworks/fireworks_01.png",
        "Images/fireworks/fireworks_02.png", "Images/fireworks/fireworks_03.png", "Images/fireworks/fireworks_04.png",
        "Images/fireworks/fireworks_05.png", "Images/stage_clear.png",
    };
    return names;
}

const std::vector<std::string>& reviveOffer() {
    static const std::vector<std::string> names = {
        "Images/bg_blue6.png",        "Images/bg_blue8.png",        "Images/title_image-violet.png",
        "Images/test_ningsi_violet.png", "Images/bg_task_stars.png", "Images/text_award_106.png",
        "Images/item_addtime.png",    "Images/star5.png",           "Images/lucky_star.png",
        "Images/common_button.png",   "Images/text_jixu.png",       "Images/pop/text_relife.png",
        "Images/quit_button.png",
    };
    return names;
}

}  // namespace ScreenPictures
