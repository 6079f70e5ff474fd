// Loading from files: frame atlases, bitmap fonts, particle definitions, and what the
// nodes built from them draw. Bad and missing files are logged and give empty nodes.
#include "EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// The lookups below depend on these numbers. In "turned.png" the frame gives the size of the
// upright picture, 40 x 20. Because it is stored rotated, it covers a region 20 wide and 40 high
// in the atlas, from x 64 to 84. Tests that use this text must also write an atlas.png of 128 x 64
// beside the plist, as texture coordinates are checked against those sizes.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>red.png</key>
    <dict>
      <key>frame</key><string>{{0,0},{64,64}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{64,64}</string>
    </dict>
    <key>turned.png</key>
    <dict>
      <key>frame</key><string>{{64,0},{40,20}}</string>
      <key>offset</key><string>{2,-1}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{44,30}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>atlas.png</string>
    <key>size</key><string>{128,64}</string>
  </dict>
</dict>
</plist>
)";

// Two pages, kerning, a CJK glyph on the second page.
const char* kFont =
    "info face=\"Test\" size=20 bold=0 italic=0 charset=\"\" unicode=1\n"
    "common lineHeight=24 base=20 scaleW=64 scaleH=64 pages=2 packed=0\r\n"
    "page id=0 file=\"font_0.png\"\n"
    "page id=1 file=\"font_1.png\"\n"
    "chars count=4\n"
    "char id=65 x=0 y=0 width=10 height=16 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=11 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n"
    "char id=20013 x=0 y=0 width=20 height=20 xoffset=0 yoffset=0 xadvance=22 page=1 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

// Gives the smallest upright box around the vertex positions. The limits start inverted, so the
// first vertex replaces all four. With no vertices they stay inverted and the result has a size of
// about -2e9, so check the vertex count first when a draw may be empty.
Rect boundsOf(const std::vector<Vertex>& v) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const auto& p : v) {
        minX = std::min(minX, p.pos.x);
        minY = std::min(minY, p.pos.y);
        maxX = std::max(maxX, p.pos.x);
        maxY = std::max(maxY, p.pos.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Compares with a tolerance, for bounds that come out of angle arithmetic and may miss the exact
// value by rounding. The label goes on each of the four checks, so a failure tells which rectangle
// was meant.
void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3) << what;
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3) << what;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3) << what;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3) << what;
}

}  // namespace

class engine_Assets : public EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up before a scene is started on it. A new fixture object is
        // built for each test, so scene_ never carries nodes over from an earlier one.
        EngineTest::SetUp();
        scene_ = runScene();
    }
    // Renders the current tree once and returns a reference to the renderer's own list, not a
    // copy. The list holds the latest frame only, so a test that changes a node must call this
    // again, and should not go on using vertices from an earlier call.
    const std::vector<NullRenderer::DrawCall>& draw() {
        Director::getInstance()->drawScene();
        return renderer_->getRecordedDraws();
    }
    Scene* scene_ = nullptr;
};

TEST_F(engine_Assets, FrameAtlasGivesFramesWithRectsOffsetsAndRotation) {
    writeFile("plist/blocks.plist", kAtlas);
    writePng("plist/atlas.png", 128, 64);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/blocks.plist"));
    SpriteFrame* turned = SpriteFrameCache::getInstance()->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The rect keeps the upright size from the plist, 40 x 20. Code that cuts the region out of
    // the atlas has to swap width and height itself when isRotated() is true.
    EXPECT_EQ(turned->getRect(), Rect(64, 0, 40, 20));
    EXPECT_EQ(turned->getOffset(), Vec2(2, -1));
    EXPECT_EQ(turned->getOriginalSize(), Size(44, 30));
    EXPECT_EQ(turned->getTexture()->getPixelsWide(), 128);

    Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
    EXPECT_EQ(s->getContentSize(), Size(44, 30));
    // With the anchor at the corner and the sprite at the origin, vertex positions equal positions
    // inside the 44 x 30 frame.
    s->setAnchorPoint({0, 0});
    scene_->addChild(s);
    const auto& draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    // The expected corner is x = (44 - 40) / 2 + 2 = 4 and y = (30 - 20) / 2 - 1 = 4. Each quad
    // has six vertices. Index 0 is the bottom-left corner, 1 the bottom-right and 2 the top-left,
    // an order the other tests here rely on too.
    const auto& v = draws[0].vertices;
    // The 40 x 20 picture sits in the 44 x 30 frame, centred, moved by the offset.
    EXPECT_EQ(boundsOf(v), Rect(4, 4, 40, 20));
    // Bottom-left of the picture is the top-left of its turned region (64, 0) in the atlas.
    EXPECT_NEAR(v[0].uv.x, 64.f / 128.f, 1e-6);
    // Texture v runs downwards, so 0 is the top row of the atlas.
    EXPECT_NEAR(v[0].uv.y, 0.f, 1e-6);
    // Its top-left is the region's top-right: 20 pixels further right.
    EXPECT_NEAR(v[2].uv.x, 84.f / 128.f, 1e-6);
    // Both left-hand corners of the upright picture have v = 0, because its left edge is the top
    // edge of the stored region. An unrotated frame would differ in v here and share u.
    EXPECT_NEAR(v[2].uv.y, 0.f, 1e-6);
}

TEST_F(engine_Assets, FlippedSpriteSwapsTextureColumnsAndTextureRectSetsSize) {
    writePng("pic.png", 100, 50);
    // The rect is in picture pixels. Columns 10 to 30 of a picture 100 wide give u from 0.1 to
    // 0.3, and the content size follows the rect, not the whole picture.
    Sprite* s = Sprite::create("pic.png", Rect(10, 0, 20, 50));
    EXPECT_EQ(s->getContentSize(), Size(20, 50));
    s->setFlippedX(true);
    EXPECT_TRUE(s->isFlippedX());
    scene_->addChild(s);
    const auto& v = draw().at(0).vertices;
    // Flipping leaves the positions alone and swaps u: the left vertex gets 0.3 where an unflipped
    // sprite would have 0.1.
    EXPECT_NEAR(v[0].uv.x, 0.3f, 1e-6) << "left edge shows the rect's right column";
    EXPECT_NEAR(v[1].uv.x, 0.1f, 1e-6);
}

// A game sprite whose own init() loads its picture, as game classes do.
class PictureSprite : public Sprite {
public:
    // init() is virtual, so if initWithFile() called it without naming the base class, the call
    // would land here again and recurse until the stack ran out.
    bool init() override { return initWithFile("pic.png"); }
};

TEST_F(engine_Assets, SpriteSubclassMayLoadItsPictureFromItsOwnInit) {
    writePng("pic.png", 30, 20);
    PictureSprite* s = createAutoreleased<PictureSprite>();
    ASSERT_NE(s, nullptr) << "init() -> initWithFile() must not call the subclass's init() again";
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    // The rect marks the stretchable centre, not a cut-out. Until a preferred size is set, the
    // panel takes the full picture size, 30 x 20.
    Scale9Sprite* panel = Scale9Sprite::create("pic.png", Rect(5, 5, 20, 10));
    EXPECT_EQ(panel->getContentSize(), Size(30, 20));
}

TEST_F(engine_Assets, MissingAndBrokenAssetsAreLoggedAndDrawNothing) {
    writeFile("bad.plist", "<plist><dict><key>frames</key>");  // truncated
    // Well-formed XML, but the root is an array, so this fails on the shape of the data while
    // "bad.plist" fails in the parser and "nothere.plist" cannot be read.
    writeFile("nodict.plist", "<plist><array/></plist>");
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bad.plist"));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("nodict.plist"));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("nothere.plist"));
    EXPECT_TRUE(logged("nothere.plist"));

    // Sprites differ from the other node types below: their create functions return null on
    // failure, so callers must test the result before using it.
    EXPECT_EQ(Sprite::create("missing.png"), nullptr) << "a missing picture gives null, so fallbacks run";
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nosuchframe"), nullptr);
    // Asks for the same picture again, so that the count below can tell one log line per name from
    // one per attempt.
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(std::count_if(logLines_.begin(), logLines_.end(),
                            [](const std::string& line) { return line == "Sprite: cannot load the picture missing.png"; }),
              1)
        << "logged once by name";
    // Two plain nodes go through the same steps as the asset-less ones and must draw nothing
    // either.
    Node* a = Node::create();
    Node* b = Node::create();
    // From here on the factories must return a usable node even though the file is missing. Game
    // code can then add it and call its methods without a null check.
    LabelBMFont* c = LabelBMFont::create("text", "nofont.fnt");
    Scale9Sprite* d = Scale9Sprite::create("nopanel.png", Rect(1, 1, 1, 1));
    MenuItemImage* e = MenuItemImage::create("nobutton.png", "nobutton2.png");
    ParticleSystem* f = ParticleSystem::create("nofx.plist");
    LabelAtlas* g = LabelAtlas::create("12", "nodigits.png", 10, 10, '0');
    SpriteBatchNode* h = SpriteBatchNode::create("nobatch.png");
    for (Node* n : std::initializer_list<Node*>{a, b, c, d, e, f, g, h}) {
        ASSERT_NE(n, nullptr);
        scene_->addChild(n);
    }
    EXPECT_FALSE(f->isActive());
    // The text is kept although there is no font to lay it out with.
    EXPECT_EQ(c->getString(), "text");
    // Runs several frames before looking at the draws, so the empty nodes are also updated and not
    // just rendered once.
    frames(5, true);
    EXPECT_TRUE(draw().empty());
    for (const char* name : {"missing.png", "nosuchframe", "nofont.fnt", "nopanel.png", "nobutton.png", "nofx.plist",
                             "nodigits.png", "nobatch.png"})
        EXPECT_TRUE(logged(name)) << "no log line names " << name;
    // Built directly, so that the result of initWithFile() itself can be seen, where create()
    // would give only null.
    Sprite fresh;
    EXPECT_FALSE(fresh.initWithFile("missing.png"));
}

TEST_F(engine_Assets, PlistValuesAndGeometryStrings) {
    std::string error;
    PlistValue v = parsePlist(
        "<plist><dict><key>i</key><integer>-3</integer><key>r</key><real>2.5</real>"
        "<key>t</key><true/><key>s</key><string>{{1,2},{3,4}}</string>"
        "<key>a</key><array><string>x</string><integer>1</integer></array></dict></plist>",
        &error);
    ASSERT_TRUE(v.isDict()) << error;
    EXPECT_EQ(v["i"].asInt(), -3);
    EXPECT_FLOAT_EQ(v["r"].asFloat(), 2.5f);
    EXPECT_TRUE(v["t"].asBool());
    EXPECT_EQ(parseRectString(v["s"].asString()), Rect(1, 2, 3, 4));
    EXPECT_EQ(v["a"].asArray().size(), 2u);
    // A missing key gives a null value that can be indexed again, and a null converts to the
    // caller's default. Loaders can therefore chain lookups: "missing" then "deeper" ends in the 7
    // passed to asInt().
    EXPECT_TRUE(v["missing"].isNull());
    EXPECT_EQ(v["missing"]["deeper"].asInt(7), 7);
    EXPECT_EQ(parseVec2String("{-1.5, 2}"), Vec2(-1.5f, 2));
    // Text that does not parse gives the zero size, with no error reported, so a caller cannot
    // tell it from a real {0,0}.
    EXPECT_EQ(parseSizeString("garbage"), Size());
    // A failed parse returns a null value and puts the reason in the string passed by pointer.
    EXPECT_TRUE(parsePlist("not xml at all", &error).isNull());
    EXPECT_FALSE(error.empty());
}

TEST_F(engine_Assets, BitmapFontParsesPagesKerningAndUtf8) {
    // The page names in the font have no folder, so they are looked up beside the .fnt file, in
    // fonts/.
    writeFile("fonts/t.fnt", kFont);
    writePng("fonts/font_0.png", 64, 64);
    writePng("fonts/font_1.png", 64, 64);
    // The three escaped bytes decode to code point 20013, the glyph that the font places on page
    // 1.
    LabelBMFont* label = LabelBMFont::create("AB\xE4\xB8\xAD?", "fonts/t.fnt");  // "AB中?" ; '?' is not in the font
    ASSERT_TRUE(label->hasFont());
    // 12 + (-2 kerning) + 11 + 22; the unknown glyph is skipped.
    EXPECT_EQ(label->getContentSize(), Size(43, 24));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setPosition(100, 100);
    scene_->addChild(label);
    const auto& draws = draw();
    // Each page is a texture of its own, so glyphs are grouped by page: A and B give 12 vertices
    // on page 0, and the third glyph gives 6 on page 1.
    ASSERT_EQ(draws.size(), 2u) << "one draw per page";
    EXPECT_EQ(draws[0].vertices.size(), 12u);
    EXPECT_EQ(draws[1].vertices.size(), 6u);
    // 'A': x offset 1, y offset 2 from the top of a 24-high line; label centred on (100, 100).
    Rect a = boundsOf({draws[0].vertices.begin(), draws[0].vertices.begin() + 6});
    // The label is 43 wide and centred, so its left edge is at 100 - 21.5 = 78.5, and the x offset
    // moves the glyph to 79.5.
    EXPECT_NEAR(a.origin.x, 100 - 21.5f + 1, 1e-3);
    // The font measures y offsets downwards from the line's top while the scene's y goes up, so
    // the offset is subtracted: 112 - 2 = 110.
    EXPECT_NEAR(a.getMaxY(), 100 + 12 - 2, 1e-3);
    // 'B' follows after the advance and the kerning.
    Rect b = boundsOf({draws[0].vertices.begin() + 6, draws[0].vertices.end()});
    // The pen stands at 12 - 2 = 10 after 'A', and 'B' has no x offset of its own.
    EXPECT_NEAR(b.origin.x, 100 - 21.5f + 10, 1e-3);

    label->setString("A\nA");
    // The width is that of the widest line, one 'A' with its advance of 12. The height is two
    // lines of 24.
    EXPECT_EQ(label->getContentSize(), Size(12, 48));
    label->setColor(Color3B(10, 20, 30));
    EXPECT_EQ(draw().at(0).vertices[0].color, Color4B(10, 20, 30, 255));
}

TEST_F(engine_Assets, BitmapFontWrapsAtTheWidthAndAligns) {
    writeFile("t.fnt", kFont);
    writePng("font_0.png", 64, 64);
    writePng("font_1.png", 64, 64);
    // The width of 50 is the wrapping limit and also becomes the label's content width, although
    // the longest line is only 48. One "AB" is 12 - 2 + 11 = 21, and a third word would bring the
    // line to 48 + 6 + 21 = 75.
    LabelBMFont* label = LabelBMFont::create("AB AB AB", "t.fnt", 50, TextHAlignment::Center);
    // "AB AB" is 21 + 6 + 21 = 48 wide; the third word wraps.
    EXPECT_EQ(label->getContentSize(), Size(50, 48));
    label->setAnchorPoint({0, 0});
    scene_->addChild(label);
    const auto& v = draw().at(0).vertices;
    // Six letters of six vertices each. Spaces have an empty glyph, so they move the pen but add
    // no quad.
    ASSERT_EQ(v.size(), 36u);
    // Quads follow the text order, so the first four letters fill indices 0 to 23 and the wrapped
    // word starts at 24.
    Rect secondLine = boundsOf({v.begin() + 24, v.end()});
    EXPECT_NEAR(secondLine.origin.x, (50 - 21) / 2.f + 1, 1e-3) << "centred in the 50-wide box";
    // Lines run from the top down. With the anchor at the bottom-left, the second line takes the
    // lowest 24 units.
    EXPECT_LT(secondLine.getMaxY(), 24.f);
}

TEST_F(engine_Assets, BadFontFilesAreRejectedWithoutCrashing) {
    writePng("font_0.png", 64, 64);
    // The texts are std::string because the last one starts with a zero byte. Its length is passed
    // explicitly, since a plain C string would end at that byte and repeat the "empty" case.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"no common line", "page id=0 file=\"font_0.png\"\nchar id=65 x=0 y=0 width=1 height=1\n"},
        {"truncated after common", "common lineHeight=24 base=20 pages=1\npage id=0 fi"},
        {"page out of range", "common lineHeight=24 pages=1\npage id=3 file=\"font_0.png\"\nchar id=65 x=0 y=0 width=1 height=1\n"},
        {"no chars", "common lineHeight=24 pages=1\npage id=0 file=\"font_0.png\"\n"},
        {"binary junk", std::string("\x00\xff\xfe common lineHeight=\x01", 22)},
    };
    for (const auto& [name, text] : cases) {
        // A new configuration and error string for each case, so an error left by one cannot
        // satisfy the check for the next.
        BMFontConfiguration config;
        std::string error;
        EXPECT_FALSE(config.parse(text, "", &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // A malformed char line is skipped, the rest of the font still works.
    writeFile("partial.fnt", "common lineHeight=10 pages=1\npage id=0 file=\"font_0.png\"\nchar id=66 x=oops\n"
                             "char id=65 x=0 y=0 width=5 height=5 xadvance=6\n");
    LabelBMFont* label = LabelBMFont::create("AB", "partial.fnt");
    EXPECT_TRUE(label->hasFont());
    // Only 'A' with its advance of 6 counts. The 'B' line was dropped, so 'B' is treated like any
    // character the font lacks.
    EXPECT_EQ(label->getContentSize().width, 6.f);
    // A line height of zero is refused. The label is still created, and hasFont() is how a caller
    // finds out.
    writeFile("broken.fnt", "common lineHeight=0\n");
    EXPECT_FALSE(LabelBMFont::create("A", "broken.fnt")->hasFont());
    EXPECT_TRUE(logged("broken.fnt"));
    // A sequence cut off by the end of the text gives one replacement character for each leftover
    // byte, and the decoder must not read past the end to complete it.
    EXPECT_EQ(decodeUtf8("a\xE4\xB8"), (std::vector<uint32_t>{'a', 0xFFFD, 0xFFFD}));
}

TEST_F(engine_Assets, CharacterMapLabelPicksCellsFromTheFirstCharacter) {
    writePng("digits.png", 40, 20);  // 4 columns x 2 rows of 10 x 10
    // The cell index is the character minus the first one: '5' - '0' = 5. With four columns that
    // is column 5 % 4 = 1 and row 5 / 4 = 1.
    LabelAtlas* label = LabelAtlas::create("05", "digits.png", 10, 10, '0');
    EXPECT_EQ(label->getContentSize(), Size(20, 10));
    scene_->addChild(label);
    const auto& v = draw().at(0).vertices;
    ASSERT_EQ(v.size(), 12u);
    // '5' is cell 5: column 1, row 1.
    EXPECT_NEAR(v[6 + 2].uv.x, 0.25f, 1e-6);
    // Index 6 + 2 is the top-left vertex of the second quad. Its texture position is 10 / 40 =
    // 0.25 across and 10 / 20 = 0.5 down.
    EXPECT_NEAR(v[6 + 2].uv.y, 0.5f, 1e-6);
    label->setString("0:");  // ':' is cell 10, beyond the 8 cells: blank
    // The blank cell adds no quad, so only the '0' is drawn.
    EXPECT_EQ(draw().at(0).vertices.size(), 6u);
}

TEST_F(engine_Assets, NineSliceKeepsCornersAndStretchesTheCentre) {
    writePng("panel.png", 30, 30);
    // The centre rect leaves a border of 10 on each side of the 30 x 30 picture, which gives the
    // nine patches.
    Scale9Sprite* panel = Scale9Sprite::create("panel.png", Rect(10, 10, 10, 10));
    panel->setPreferredSize(Size(100, 50));
    panel->setAnchorPoint({0, 0});
    scene_->addChild(panel);
    const auto& v = draw().at(0).vertices;
    // Nine quads of six vertices, starting at the bottom-left patch. The centre is the fifth, so
    // it begins at index 4 * 6 = 24.
    ASSERT_EQ(v.size(), 54u);
    EXPECT_EQ(boundsOf({v.begin(), v.begin() + 6}), Rect(0, 0, 10, 10)) << "bottom-left corner unscaled";
    // The centre takes what the borders leave: 100 - 20 = 80 wide and 50 - 20 = 30 high.
    EXPECT_EQ(boundsOf({v.begin() + 24, v.begin() + 30}), Rect(10, 10, 80, 30)) << "centre stretched";
    EXPECT_NEAR(v[24].uv.x, 1.f / 3.f, 1e-6);
    // Smaller than the borders: they shrink together.
    panel->setContentSize(Size(10, 10));
    const auto& small = draw().at(0).vertices;
    // Two borders of 10 need 20 units and only 10 are there. The patches must still fit the
    // requested size, without overlapping or sticking out of it.
    EXPECT_EQ(boundsOf(small), Rect(0, 0, 10, 10));
}

TEST_F(engine_Assets, BatchNodeDrawsItsSpritesInOneCall) {
    writeFile("plist/blocks.plist", kAtlas);
    writePng("plist/atlas.png", 128, 64);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/blocks.plist");
    // Opens the same picture that the atlas frames use. One call for all the sprites is possible
    // only because they share the batch's texture.
    SpriteBatchNode* batch = SpriteBatchNode::create("plist/atlas.png", 20);
    for (int i = 0; i < 20; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName("red.png");
        s->setPosition(float(i * 10), 0);
        batch->addChild(s);
    }
    // A hidden sprite must be left out of the vertices altogether, so 19 quads remain of 20.
    batch->getChildren()[3]->setVisible(false);
    scene_->addChild(batch);
    const auto& draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices.size(), 19u * 6u);
}

TEST_F(engine_Assets, ProgressTimerBarAndRadialCoverTheirShare) {
    writePng("bar.png", 100, 20);
    auto* bar = ProgressTimer::create(Sprite::create("bar.png"));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0.5f});
    // The change rate says which axes shrink with the percentage. Here x does and y does not, so
    // 25 percent of a 100 x 20 bar, growing from the midpoint at the left edge, is 25 x 20.
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(25);
    bar->setAnchorPoint({0, 0});
    scene_->addChild(bar);
    EXPECT_EQ(boundsOf(draw().at(0).vertices), Rect(0, 0, 25, 20));

    writePng("dial.png", 100, 100);
    // No type is set, so this also checks that a timer is radial by default.
    auto* dial = ProgressTimer::create(Sprite::create("dial.png"));
    dial->setAnchorPoint({0, 0});
    dial->setPosition(200, 0);
    dial->setPercentage(25);
    scene_->addChild(dial);
    const auto& draws = draw();
    // The bar is still in the scene and is drawn first, so the dial is at index 1.
    ASSERT_EQ(draws.size(), 2u);
    // A quarter clockwise from 12 o'clock: the top-right quadrant of the picture.
    expectRect(boundsOf(draws[1].vertices), Rect(250, 50, 50, 50), "clockwise quarter");
    dial->setReverseDirection(true);
    // The dial covers 200 to 300 across with its centre at (250, 50). Reversed, the same quarter
    // lies to the left of 12 o'clock.
    expectRect(boundsOf(draw().at(1).vertices), Rect(200, 50, 50, 50), "counter-clockwise quarter");
    dial->setPercentage(60);
    // 60 percent is 216 degrees. The sweep passes the corners at 45 and 135 degrees but not the
    // one at 225, so the outline has three pieces, each a triangle with the centre.
    EXPECT_EQ(draw().at(1).vertices.size(), 9u) << "three fan triangles past two corners";
    dial->runAction(ProgressTo::create(0.5f, 100));
    // The frames are 1/60 s long, so 30 of them make up the action's 0.5 s.
    frames(30);
    EXPECT_FLOAT_EQ(dial->getPercentage(), 100.f);
}

TEST_F(engine_Assets, DrawNodeOutlinesWithLineWidth) {
    DrawNode* node = DrawNode::create();
    node->drawRect({1, 1}, {639, 959}, Color4F(1, 0, 0, 1), 10);
    scene_->addChild(node);
    const auto& draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    // Plain shapes carry no texture, so renderer code must accept a null one.
    EXPECT_EQ(draws[0].texture, nullptr);
    EXPECT_EQ(draws[0].vertices.size(), 24u) << "four quads";
    // The line is centred on the edge, half of its 10 units on each side: 1 - 5 = -4 and 639 + 5 =
    // 644, which is 648 wide. The height works the same way, from -4 to 964.
    EXPECT_EQ(boundsOf(draws[0].vertices), Rect(-4, -4, 648, 968));
    EXPECT_EQ(draws[0].vertices[0].color, Color4B(255, 0, 0, 255));
}

TEST_F(engine_Assets, ParticlesFromPlistEmitFadeAndFinish) {
    writePng("star.png", 8, 8);
    writeFile("fx/burst.plist", R"(<plist><dict>
      <key>maxParticles</key><integer>10</integer>
      <key>duration</key><real>0.1</real>
      <key>emissionRate</key><real>600</real>
      <key>particleLifespan</key><real>0.5</real>
      <key>particleLifespanVariance</key><real>0</real>
      <key>angle</key><real>90</real><key>angleVariance</key><real>0</real>
      <key>speed</key><real>60</real><key>speedVariance</key><real>0</real>
      <key>gravityx</key><real>0</real><key>gravityy</key><real>0</real>
      <key>startParticleSize</key><real>4</real><key>finishParticleSize</key><real>2</real>
      <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
      <key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
      <key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>
      <key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>0</real>
      <key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
      <key>textureFileName</key><string>../star.png</string>
      <key>emitterType</key><integer>0</integer>
    </dict></plist>)");
    // The texture name in the plist is relative to the plist's own folder, so "../star.png" leads
    // from fx/ to the picture written above.
    ParticleSystem* fx = ParticleSystem::create("fx/burst.plist");
    ASSERT_TRUE(fx->isActive());
    EXPECT_TRUE(fx->isBlendAdditive());
    EXPECT_EQ(fx->getTotalParticles(), 10);
    fx->setAutoRemoveOnFinish(true);
    fx->setPosition(100, 100);
    scene_->addChild(fx);
    frames(1);
    EXPECT_EQ(fx->getParticleCount(), 10) << "600 per second fills the pool of 10 in one frame";
    const auto& draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].blend, BlendMode::Additive);
    // Angle 90 points up, and 60 units per second for one 1/60 s frame is 1 unit. The middle of
    // the box is compared because the particles shrink from 4 to 2 as they live.
    EXPECT_NEAR(boundsOf(draws[0].vertices).getMidY(), 101.f, 0.1f) << "moved up by 60 units per second";
    frames(10);
    EXPECT_FALSE(fx->isActive()) << "the 0.1 s duration has passed";
    // The token shows whether the node still exists without touching it. Once the node is removed
    // fx dangles, so nothing after this may use it.
    std::weak_ptr<void> token = fx->weakToken();
    // By now more than 50 frames, over 0.8 s, have run. The last particle is gone by about 0.1 +
    // 0.5 = 0.6 s.
    frames(40);
    EXPECT_TRUE(token.expired()) << "removed and freed once the last particle died";
}

// Asset files are outside input: numbers beyond a type's range convert with clamping, and
// a particle file cannot ask for a pool or a particle larger than the engine allows.
TEST_F(engine_Assets, HostileNumbersInPlistsAreClampedNotTrusted) {
    PlistValue v = parsePlist(
        "<plist><dict><key>big</key><real>1e300</real><key>small</key><real>-1e300</real>"
        "<key>nan</key><real>nan</real><key>huge</key><integer>99999999999999999999</integer>"
        "<key>text</key><string>1e40</string></dict></plist>");
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["big"].asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(v["small"].asInt(), std::numeric_limits<int>::min());
    // NaN has no nearest int to clamp to, so the caller's default is returned.
    EXPECT_EQ(v["nan"].asInt(5), 5);
    EXPECT_EQ(v["huge"].asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(v["text"].asInt(), std::numeric_limits<int>::max());
    // Values too large for a float become the largest finite float and not infinity, which would
    // spread through later arithmetic.
    EXPECT_EQ(v["big"].asFloat(), std::numeric_limits<float>::max());
    EXPECT_EQ(v["text"].asFloat(), std::numeric_limits<float>::max());
    EXPECT_EQ(v["nan"].asFloat(2.f), 2.f);
    // An integer too large for 64 bits is stored as the largest signed 64-bit value, and asInt()
    // then clamps that again to the int range.
    EXPECT_EQ(v["huge"].asString(), "9223372036854775807");

    writePng("star.png", 8, 8);
    writeFile("fx/hostile.plist", R"(<plist><dict>
      <key>maxParticles</key><integer>2000000000</integer>
      <key>emissionRate</key><real>1e300</real>
      <key>particleLifespan</key><real>nan</real>
      <key>startParticleSize</key><real>1e38</real>
      <key>speed</key><real>-1e300</real>
      <key>startColorAlpha</key><real>1e300</real>
      <key>textureFileName</key><string>../star.png</string>
    </dict></plist>)");
    ParticleSystem* fx = ParticleSystem::create("fx/hostile.plist");
    ASSERT_NE(fx, nullptr);
    // Only an upper bound is checked, so the limit may be lowered without changing this test.
    EXPECT_LE(fx->getTotalParticles(), 10000);
    EXPECT_TRUE(logged("maxParticles 2000000000 clamped"));
    fx->setPosition(100, 100);
    scene_->addChild(fx);
    frames(2);  // the first tap's burst: must neither throw nor draw an unbounded quad
    const auto& draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    // One infinite or NaN value in the speed, size or lifespan would reach the positions, so every
    // vertex is tested.
    for (const Vertex& vertex : draws[0].vertices) EXPECT_TRUE(std::isfinite(vertex.pos.x) && std::isfinite(vertex.pos.y));
}

TEST_F(engine_Assets, ParticlesConfiguredInCodeResetAndStop) {
    writePng("fw.png", 8, 8);
    ParticleSystem* fx = ParticleSystem::createWithTotalParticles(80);
    fx->setDuration(0.001f);
    // The duration is far shorter than a frame. The rate is chosen so that rate times duration is
    // the full pool, 80000 * 0.001 = 80, and all of it must come out in the first frame.
    fx->setEmissionRate(80 / 0.001f);
    fx->setLife(2.2f);
    fx->setLifeVar(0.3f);
    fx->setStartColor(Color4F(1, 1, 1, 1));
    fx->setEndColor(Color4F(1, 1, 1, 0));
    fx->setTexture(TextureCache::getInstance()->addImage("fw.png"));
    scene_->addChild(fx);
    frames(1);
    EXPECT_EQ(fx->getParticleCount(), 80);
    frames(1);
    EXPECT_FALSE(fx->isActive());
    // 180 frames are 3 s, longer than the longest life of 2.2 + 0.3 = 2.5 s. Removal on finish was
    // not requested, so the emptied system stays in the scene and can be started again.
    frames(60 * 3);
    EXPECT_EQ(fx->getParticleCount(), 0) << "all lives (at most 2.5 s) are over";
    fx->resetSystem();
    EXPECT_TRUE(fx->isActive());
    frames(1);
    EXPECT_EQ(fx->getParticleCount(), 80);
    fx->resetSystem();
    // Checked with no frame in between: the 80 particles vanish in resetSystem() itself, and new
    // ones come only with the next frame.
    EXPECT_EQ(fx->getParticleCount(), 0) << "reset clears the live particles";
}

TEST_F(engine_Assets, TextureSizesComeFromPngAndJpegHeadersAndJunkIsRefused) {
    writePng("a.png", 33, 17);
    // SOI, an APP0 segment to skip, then a baseline frame header: 8 bits, 40 high, 70 wide.
    std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x00\x28\x00\x46\x03", 18);
    // The file holds a header and filler but no picture data, so the size can come only from the
    // header.
    writeFile("b.jpg", jpeg + std::string(20, '\0'));
    writeFile("c.png", "not an image");
    Texture2D* a = TextureCache::getInstance()->addImage("a.png");
    Texture2D* b = TextureCache::getInstance()->addImage("b.jpg");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getContentSize(), Size(33, 17));
    // A JPEG frame header stores the height before the width, so 40 then 70 has to become 70 x 40.
    EXPECT_EQ(b->getContentSize(), Size(70, 40));
    EXPECT_EQ(TextureCache::getInstance()->addImage("a.png"), a) << "cached";
    // The name ends in .png but the content decides, and a refused file gives null and a log line.
    EXPECT_EQ(TextureCache::getInstance()->addImage("c.png"), nullptr);
    EXPECT_TRUE(logged("c.png"));
}

TEST_F(engine_Assets, TexturesReloadFromTheirFilesWhenTheRendererChanges) {
    writePng("a.png", 8, 8);
    scene_->addChild(Sprite::create("a.png"));
    const Texture* before = draw().at(0).texture;
    ASSERT_NE(before, nullptr);
    auto next = std::make_unique<NullRenderer>();
    // Ownership moves to the director below, so a plain pointer is kept for the recording calls.
    NullRenderer* second = next.get();
    second->setRecording(true);
    Director::getInstance()->setRenderer(std::move(next));
    // draw() reads its list through renderer_, so it must point at the new renderer before the
    // next draw.
    renderer_ = second;
    const auto& draws = draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].texture, nullptr);
    // The texture is identified by its path, because the address of a new object says nothing
    // about which file it was loaded from.
    EXPECT_EQ(draws[0].texture->path(), (dir_ / "a.png").string());
}

TEST_F(engine_Assets, BatchDrawsForeignChildrenAfterItsSprites) {
    writePng("a.png", 8, 8);
    writePng("b.png", 8, 8);
    SpriteBatchNode* batch = SpriteBatchNode::create("a.png");
    batch->setPosition(100, 0);
    Sprite* own = Sprite::create("a.png");
    Sprite* foreign = Sprite::create("b.png");
    // A child's position counts from its parent's bottom-left corner, not its centre. The parent's
    // corner is at 100 - 4 = 96, so the child is centred on 146 and its left edge is at 142.
    foreign->setPosition(50, 0);
    own->addChild(foreign);
    batch->addChild(own);
    scene_->addChild(batch);
    const auto& draws = draw();
    // The child uses another texture, so it cannot join the batch's vertices and needs a draw of
    // its own after them.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].vertices.size(), 6u);
    // The foreign sprite sits in its parent's space: 100 + (50 - 4) - 4 at its left edge.
    EXPECT_NEAR(draws[1].vertices[0].pos.x, 142.f, 1e-3);
}
