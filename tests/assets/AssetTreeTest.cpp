// The generated asset tree is complete and every file reads the way the game reads it:
// pictures decode at the sizes the screens are laid out for, the atlas, fonts, string
// tables, data files, particle definitions and sounds parse.
#include <gtest/gtest.h>
#include <json/json.h>
#include <tinyxml2.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdio>
#include <regex>

#include "AssetFiles.h"

using namespace assettest;

// The floor of 200 stops an empty or badly read manifest from passing with a loop that checks
// nothing. Inside the loop the checks are EXPECTs, so one run names all the absent and empty
// files.
TEST(AssetTree, EveryManifestFileExistsAndIsNotEmpty) {
    Manifest m = readManifest();
    ASSERT_GT(m.files.size(), 200u) << "the manifest lists the asset files the game loads";
    for (const std::string& f : m.files) {
        fs::path p = fs::path(assetRoot()) / f;
        EXPECT_TRUE(fs::exists(p)) << "missing asset " << f;
        // file_size throws for a path that does not exist, so the size is asked for only once the
        // file is known to be there.
        if (fs::exists(p)) {
            EXPECT_GT(fs::file_size(p), 0u) << "empty asset " << f;
        }
    }
}

// Walks the tree itself instead of the manifest, so a picture the manifest does not list is
// decoded too.
TEST(AssetTree, EveryPictureDecodes) {
    int count = 0;
    for (const std::string& f : listTree(assetRoot())) {
        // For a shorter name the unsigned f.size() - 4 would wrap around and substr would throw.
        if (f.size() < 4) continue;
        std::string ext = f.substr(f.size() - 4);
        if (ext != ".png" && ext != ".jpg") continue;
        auto [w, h] = pictureSize(fs::path(assetRoot()) / f);
        EXPECT_GT(w, 0) << f << " does not decode: " << IMG_GetError();
        EXPECT_GT(h, 0) << f;
        ++count;
    }
    EXPECT_GT(count, 200);
}

TEST(AssetTree, PicturesHaveTheSizesTheScreensRelyOn) {
    struct Case {
        const char* path;
        int w, h;
    };
    // The strips follow from their cells: 370 is 10 cells of 37, 240 is 10 of 24 and 384 is 32 of
    // 12. The reels are 84 high per position plus one copy: 420 is 4 + 1 positions, 924 is 10 + 1.
    const Case cases[] = {
        {"Images/background_layer0.png", 640, 960},
        {"Images/background_layer0_fx.png", 640, 960},
        {"Images/bg_classic.png", 640, 960},
        {"Images/splash.png", 640, 960},
        {"Images/vantor_logo.jpg", 640, 960},
        {"Images/white.png", 640, 960},
        // Character maps: 37 x 36 cells from '0'; 24 x 32 cells from '0'; 12 x 23 cells
        // from '*' with the dimmed copies 16 cells later (32 cells in all).
        {"Images/num_text_yellow.png", 370, 36},
        {"Images/text_stage_num.png", 240, 32},
        {"Images/attendance/font_award.png", 384, 23},
        // Slot reels: one position every 84 units plus the wrap-around copy of the first.
        {"Images/ui_slot/img_spItem.png", 84, 420},
        {"Images/ui_slot/img_Num.png", 84, 924},
        {"Images/block_red.png", 64, 64},
        {"Images/s_block_purple.png", 64, 64},
    };
    for (const Case& c : cases) {
        auto [w, h] = pictureSize(fs::path(assetRoot()) / c.path);
        EXPECT_EQ(w, c.w) << c.path << ": expected width " << c.w << ", got " << w;
        EXPECT_EQ(h, c.h) << c.path << ": expected height " << c.h << ", got " << h;
    }
}

TEST(AssetTree, NineSlicePicturesAreLargerThanTheirInsets) {
    // (left + right, top + bottom) insets the screens use; the middle must keep at least a pixel.
    struct Case {
        const char* path;
        double horizontal, vertical;
    };
    // The comparison below is strict, so insets of 88 and 88 need a picture of at least 89 x 89;
    // one of exactly 88 would leave no middle to stretch.
    const Case cases[] = {
        {"Images/bk_image_2.png", 88, 88},         {"Images/bg_blue6.png", 96, 96},
        {"Images/bg_blue8.png", 52, 52},           {"Images/title_image.png", 52, 26},
        {"Images/title_image-violet.png", 52, 20}, {"Images/bonus/bg_bonus_score.png", 20, 21},
        {"Images/attendance/bg_attendance.png", 562, 276},
    };
    for (const Case& c : cases) {
        auto [w, h] = pictureSize(fs::path(assetRoot()) / c.path);
        EXPECT_GT(w, c.horizontal) << c.path << " is " << w << " wide for insets of " << c.horizontal;
        EXPECT_GT(h, c.vertical) << c.path << " is " << h << " high for insets of " << c.vertical;
    }
}

TEST(BlockAtlas, HoldsEveryFrameInsideTheSheet) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((assetRoot() + "/plist/blocks.plist").c_str()), tinyxml2::XML_SUCCESS);
    auto* root = doc.FirstChildElement("plist")->FirstChildElement("dict");
    ASSERT_NE(root, nullptr);
    tinyxml2::XMLElement *frames = nullptr, *metadata = nullptr;
    // A plist dict is a flat run of siblings, each key followed by its value, so the dict that
    // belongs to a key is the next dict element after it.
    for (auto* k = root->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        if (std::string(k->GetText()) == "frames") frames = k->NextSiblingElement("dict");
        if (std::string(k->GetText()) == "metadata") metadata = k->NextSiblingElement("dict");
    }
    ASSERT_NE(frames, nullptr);
    ASSERT_NE(metadata, nullptr);
    std::map<std::string, std::string> meta;
    // GetText returns null for an element without text, and a std::string cannot be built from
    // null, so such values are stored as empty text.
    for (auto* k = metadata->FirstChildElement("key"); k; k = k->NextSiblingElement("key"))
        meta[k->GetText()] = k->NextSiblingElement() && k->NextSiblingElement()->GetText() ? k->NextSiblingElement()->GetText() : "";
    EXPECT_EQ(meta["format"], "2");
    EXPECT_EQ(meta["textureFileName"], "blocks.png");
    auto [sheetW, sheetH] = pictureSize(assetRoot() + "/plist/blocks.png");
    // The size is compared as text without spaces: a sheet of 512 x 256 must be written {512,256}.
    EXPECT_EQ(meta["size"], "{" + std::to_string(sheetW) + "," + std::to_string(sheetH) + "}");

    std::map<std::string, std::array<int, 4>> rects;
    for (auto* k = frames->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        auto* d = k->NextSiblingElement("dict");
        ASSERT_NE(d, nullptr);
        // Holds x, y, width and height in that order. The zeros remain when the frame text does
        // not parse, and the 64 x 64 check below then fails for a block.
        std::array<int, 4> r{};
        std::set<std::string> fields;
        for (auto* f = d->FirstChildElement("key"); f; f = f->NextSiblingElement("key")) {
            std::string name = f->GetText();
            fields.insert(name);
            if (name == "frame") std::sscanf(f->NextSiblingElement()->GetText(), "{{%d,%d},{%d,%d}}", &r[0], &r[1], &r[2], &r[3]);
            // A plist boolean is an element named true or false, so its value is the element's
            // name, not its text. With no frame rotated, the width and height read above apply to
            // the sheet as they stand.
            if (name == "rotated") {
                EXPECT_STREQ(f->NextSiblingElement()->Name(), "false") << k->GetText();
            }
        }
        // The sets must be equal, so an additional field fails just as a lacking one does.
        EXPECT_EQ(fields, (std::set<std::string>{"frame", "offset", "rotated", "sourceColorRect", "sourceSize"})) << k->GetText();
        rects[k->GetText()] = r;
    }
    // Only the frames the manifest names are required and measured here; others may be in the
    // atlas.
    for (const std::string& name : readManifest().frames) {
        ASSERT_TRUE(rects.count(name)) << "frame " << name << " is missing from the atlas";
        auto r = rects[name];
        // The far edge may touch the border: a 64 wide frame at x 448 ends at 512, which still
        // fits a sheet 512 wide.
        EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= sheetW && r[1] + r[3] <= sheetH) << name << " lies outside the sheet";
        // Frames with "hammer" in their name may have another size; they still have to lie inside
        // the sheet.
        if (name.find("hammer") == std::string::npos) {
            EXPECT_EQ(r[2], 64) << name;
            EXPECT_EQ(r[3], 64) << name;
        }
    }
}

// Every character a label can show: ASCII, both string tables, the listed fixed texts and
// the non-ASCII characters of the game's string literals.
static std::set<char32_t> charactersTheGameCanShow() {
    std::set<char32_t> need;
    // Runs from the space to the tilde, 0x7e; the control character 0x7f is left out.
    for (char32_t c = 0x20; c < 0x7f; ++c) need.insert(c);
    for (const char* table : {"/labelttf.properties", "/en/labelttf.properties"})
        for (const auto& [k, v] : readProperties(assetRoot() + table))
            for (char32_t c : utf8Chars(v)) need.insert(c);
    // The filter drops ASCII from the literals: the printable part is already in the set, and
    // control characters such as a newline need no glyph.
    for (const char* dir : {"/game", "/app"})
        for (const std::string& lit : sourceLiterals(sourceRoot() + dir))
            for (char32_t c : utf8Chars(lit))
                if (c >= 0x80) need.insert(c);
    return need;
}

TEST(BitmapFonts, ParseAndCoverEveryCharacterTheGameCanShow) {
    const std::set<char32_t> need = charactersTheGameCanShow();
    for (const char* name : {"wb", "gold", "bs", "db", "wh", "bg", "wol"}) {
        SCOPED_TRACE(name);
        fs::path fntPath = fs::path(assetRoot()) / "fnt" / (std::string(name) + ".fnt");
        Fnt f = readFnt(fntPath);
        EXPECT_GT(f.lineHeight, 0);
        EXPECT_GT(f.base, 0);
        EXPECT_LE(f.base, f.lineHeight);
        ASSERT_GE(f.pages, 1);
        // The number of page files must agree with the page count, because the glyph check further
        // down accepts page numbers from 0 to pages - 1.
        ASSERT_EQ(int(f.pageFiles.size()), f.pages);
        // The glyphs are keyed by character, so one listed twice takes a single entry and makes
        // the declared count too high.
        EXPECT_EQ(f.declaredCount, int(f.chars.size()));
        for (const std::string& page : f.pageFiles) {
            auto [w, h] = pictureSize(fntPath.parent_path() / page);
            EXPECT_EQ(w, f.scaleW) << page;
            EXPECT_EQ(h, f.scaleH) << page;
        }
        // Each absent glyph is counted but only the first five per font are reported, so a font
        // lacking a whole script does not flood the output.
        int missing = 0;
        for (char32_t c : need)
            if (!f.chars.count(c) && ++missing <= 5) ADD_FAILURE() << "no glyph for U+" << std::hex << unsigned(c);
        for (const auto& [id, g] : f.chars) {
            EXPECT_TRUE(g.page >= 0 && g.page < f.pages && g.x >= 0 && g.y >= 0 && g.x + g.w <= f.scaleW && g.y + g.h <= f.scaleH)
                << "glyph U+" << std::hex << unsigned(id) << " lies outside its page";
        }
        // A glyph of zero width would pass the bounds check above, so one common character must
        // also have a width.
        EXPECT_TRUE(f.chars.count(U'关') && f.chars[U'关'].w > 0) << "Chinese glyphs are drawn";
    }
}

// The printf conversions of a text, in order ("%d", "%s", ...).
static std::vector<std::string> conversions(const std::string& text) {
    std::vector<std::string> out;
    // Flags, width and precision stay part of the match, so "%02d" and "%d" count as different.
    // "%%" is returned as well, and so is a bare percent sign followed by a space and a letter:
    // "100% sure" gives "% s".
    std::regex re("%[-+ 0#]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) out.push_back(it->str());
    return out;
}

TEST(StringTable, HasEveryKeyInBothLanguagesWithTheSameArguments) {
    auto zh = readProperties(assetRoot() + "/labelttf.properties");
    auto en = readProperties(assetRoot() + "/en/labelttf.properties");
    for (const std::string& key : readManifest().keys) {
        // Asserted before the lookups below, because operator[] on a map would insert an empty
        // text for an unknown key.
        ASSERT_TRUE(zh.count(key)) << "labelttf.properties lacks " << key;
        ASSERT_TRUE(en.count(key)) << "en/labelttf.properties lacks " << key;
        EXPECT_FALSE(zh[key].empty()) << key;
        // Order matters as well as kind, since printf arguments are matched by position: "%s %d"
        // against "%d %s" fails.
        EXPECT_EQ(conversions(zh[key]), conversions(en[key])) << key << ": \"" << zh[key] << "\" vs \"" << en[key] << "\"";
        EXPECT_EQ(zh[key].find('\r'), std::string::npos) << key;
    }
    // Texts the code formats with arguments carry the conversions it passes.
    const std::pair<const char*, std::vector<std::string>> formats[] = {
        {"MainLayerStr35", {"%d", "%d"}},  {"MainLayerStr35_", {"%d", "%d", "%d"}}, {"MainLayerStr34", {"%d"}},
        {"StageStateSrt1", {"%d"}},        {"AttendanceBook5", {"%s", "%d"}},       {"AttendanceBook6", {"%s", "%d"}},
        {"MainLayerStr26", {"%d"}}, {"MainLayerStr26Days", {"%d"}},        {"ResultStateSrt2", {"%d"}},             {"LevelIndicatorStr1", {"%d"}},
    };
    // Only the Chinese text is compared here; for keys in the manifest, the loop above has already
    // tied the English one to it. A key absent from the table reads as empty text, has no
    // conversions and fails.
    for (const auto& [key, conv] : formats) EXPECT_EQ(conversions(zh[key]), conv) << key;
    EXPECT_EQ(zh["GameItem_Hammer"], "锤子") << "the shipped table is Simplified Chinese";
}

TEST(DataFiles, ServerChallengesAndSlotAwardsRead) {
    EXPECT_EQ(readFile(assetRoot() + "/server"), "http://127.0.0.1:8787/");

    Json::Value challenges;
    std::istringstream cin(readFile(assetRoot() + "/challenge.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), cin, &challenges, nullptr));
    std::set<int> indices;
    for (const Json::Value& e : challenges["data"]) {
        indices.insert(e["index"].asInt());
        // A member that is absent reads as null, and asInt turns null into 0, so these checks also
        // catch an entry without a stage or base.
        EXPECT_GT(e["stage"].asInt(), 0);
        EXPECT_GT(e["base"].asInt(), 0);
    }
    // Index 11 is not required, and further indices do no harm.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}) EXPECT_TRUE(indices.count(i)) << "challenge index " << i;

    Json::Value slots;
    std::istringstream sin(readFile(assetRoot() + "/slots.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), sin, &slots, nullptr));
    ASSERT_TRUE(slots.isArray());
    // An empty array would otherwise pass, as the loop below would have nothing to check.
    ASSERT_GT(slots.size(), 0u);
    for (const Json::Value& a : slots) {
        EXPECT_TRUE(a["type"].asInt() >= 0 && a["type"].asInt() <= 3) << "the reels show stars, hammer, shuffle, brush";
        EXPECT_TRUE(a["number"].asInt() >= 1 && a["number"].asInt() <= 99);
        EXPECT_GT(a["weight"].asInt(), 0);
    }
}

TEST(Particles, ExplosionDefinitionsHaveEveryKeyAndTheirTexture) {
    const char* keys[] = {"maxParticles", "duration", "angle", "angleVariance", "speed", "speedVariance", "gravityx", "gravityy",
                          "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
                          "particleLifespan", "particleLifespanVariance", "startParticleSize", "startParticleSizeVariance",
                          "finishParticleSize", "finishParticleSizeVariance", "startColorRed", "startColorGreen",
                          "startColorBlue", "startColorAlpha", "finishColorAlpha", "sourcePositionVariancex",
                          "sourcePositionVariancey", "blendFuncSource", "blendFuncDestination", "textureFileName", "emitterType"};
    std::set<std::string> tints;
    for (int c = 0; c < 5; ++c) {
        std::string path = assetRoot() + "/eff_click_star_" + std::to_string(c) + ".plist";
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
        std::map<std::string, std::string> v;
        auto* dict = doc.FirstChildElement("plist")->FirstChildElement("dict");
        for (auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) v[k->GetText()] = k->NextSiblingElement()->GetText();
        for (const char* k : keys) EXPECT_TRUE(v.count(k)) << path << " lacks " << k;
        // The texture name is resolved from the asset root, where the definitions themselves lie.
        EXPECT_TRUE(fs::exists(fs::path(assetRoot()) / v["textureFileName"])) << v["textureFileName"];
        // The three start colour values are joined as text, so two files with the same tint
        // collapse into one entry and leave the set smaller than 5.
        tints.insert(v["startColorRed"] + v["startColorGreen"] + v["startColorBlue"]);
    }
    EXPECT_EQ(tints.size(), 5u) << "each colour has its own tint";
}

TEST(Sounds, EverySoundDecodesAndTheMusicIsLongEnoughToLoop) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Opened before any sound is loaded, because Mix_LoadWAV converts samples to the format of the
    // open device. At 44100 Hz, 16 bits and two channels, one second takes 44100 x 4 = 176400
    // bytes.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    for (const std::string& f : readManifest().files) {
        // With start position 0, rfind can match only at the beginning, which makes this a prefix
        // test.
        if (f.rfind("Sounds/", 0) != 0) continue;
        std::string path = assetRoot() + "/" + f;
        if (f == "Sounds/bgm_bonus.mp3") {
            Mix_Music* m = Mix_LoadMUS(path.c_str());
            ASSERT_NE(m, nullptr) << f << ": " << Mix_GetError();
#if SDL_MIXER_VERSION_ATLEAST(2, 6, 0)
            // The duration is in seconds, and the function exists only from SDL_mixer 2.6 on; with
            // an older library the music is only loaded. An unknown duration comes back as -1 and
            // fails.
            EXPECT_GT(Mix_MusicDuration(m), 8.0) << f;
#endif
            Mix_FreeMusic(m);
        } else {
            Mix_Chunk* c = Mix_LoadWAV(path.c_str());
            ASSERT_NE(c, nullptr) << f << ": " << Mix_GetError();
            // alen counts bytes, so at the format asked for above 4410 is 25 milliseconds, and the
            // upper limit of 44100 x 4 x 3 = 529200 is three seconds.
            EXPECT_GT(c->alen, 4410u) << f << " holds some sound";
            EXPECT_LT(c->alen, 44100u * 4 * 3) << f << " is a short effect";
            Mix_FreeChunk(c);
        }
    }
    // Closed in the reverse order of opening, after each chunk and the music have been freed.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(EnglishTree, EveryEnglishPictureReplacesAChineseOneOfTheSameSize) {
    int count = 0;
    for (const std::string& f : listTree(fs::path(assetRoot()) / "en")) {
        if (f.size() < 4 || f.substr(f.size() - 4) != ".png") continue;
        auto en = pictureSize(fs::path(assetRoot()) / "en" / f);
        // The listed paths are relative to the en directory, so the same path under the asset root
        // names the counterpart: en/Images/a.png is held against Images/a.png.
        auto zh = pictureSize(fs::path(assetRoot()) / f);
        // Needed beside the comparison below, which two unreadable pictures with equal results
        // would pass.
        EXPECT_GT(zh.first, 0) << "en/" << f << " has no Chinese counterpart";
        EXPECT_EQ(en, zh) << "en/" << f << " differs in size, so layouts would shift";
        ++count;
    }
    EXPECT_GT(count, 50) << "text images and captioned pictures exist in English";
}
