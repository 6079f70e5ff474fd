// Redrawing only what changed must give the pixels of a whole redraw: scene changes of
// every kind drawn in part on the off-screen software renderer and compared with a whole
// redraw of the same frame, and a self-played stage of the real program drawn both ways.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/TextureCache.h"
#include "support/Scratch.h"

using namespace engine;

namespace {

// A picture whose every texel differs from its neighbours, so that a copy moved or
// resampled by one pixel shows.
void writePatternPng(const std::string& path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 a = (x + y) % 3 == 0 ? 160u : 255u;
            px[y * (s->pitch / 4) + x] = (a << 24) | (Uint32(x * 37 % 256) << 16) | (Uint32(y * 53 % 256) << 8) |
                                         Uint32((x * y) % 256);
        }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

// The first pixel where two frames differ, as "x,y", or "" when they are equal.
std::string firstDifference(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return "size";
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x)
            if (ra[x] != rb[x]) return std::to_string(x) + "," + std::to_string(y);
    }
    return "";
}

class engine_PartialRedraw : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto r = SdlRenderer::createOffscreen(640, 960);
        ASSERT_NE(r, nullptr);
        sdl_ = r.get();
        Director::getInstance()->setRenderer(std::move(r));
        Director::getInstance()->setPartialRedraw(true);
        writePatternPng((dir_ / "p.png").string(), 48, 40);
        writePatternPng((dir_ / "back.png").string(), 640, 960);
    }

    // Draws the frame in part, then whole, and expects the same pixels; returns the share
    // of the frame the partial redraw covered.
    float drawBothWays() {
        Director* d = Director::getInstance();
        d->drawScene();
        SDL_Surface* frame = sdl_->offscreenSurface();
        SDL_Surface* partial = SDL_ConvertSurface(frame, frame->format, 0);
        float share = 0.f;
        const ChangedAreas& areas = d->lastChangedAreas();
        share = areas.totalArea() / (640.f * 960.f);
        d->setPartialRedraw(false);
        d->drawScene();
        EXPECT_EQ(firstDifference(partial, frame), "") << "the partial redraw differs from the whole one";
        SDL_FreeSurface(partial);
        d->setPartialRedraw(true);
        d->drawScene();  // whole again (the mode changed), kept for the next comparison
        return share;
    }

    SdlRenderer* sdl_ = nullptr;
};

}  // namespace

TEST_F(engine_PartialRedraw, EveryKindOfChangeRedrawsASmallAreaWithTheWholeFramesPixels) {
    Scene* scene = runScene();
    Director::getInstance()->setClearColor(Color4B(20, 30, 40, 255));
    Sprite* backdrop = Sprite::create("back.png");
    backdrop->setPosition(320, 480);
    scene->addChild(backdrop, -1);
    // Scaled: the software renderer's copy resamples it from what a clip leaves, so it is
    // redrawn whole whenever a change touches it.
    Sprite* badge = Sprite::create("p.png");
    badge->setScale(2.5f, 1.5f);
    badge->setPosition(330, 620);
    scene->addChild(badge, 1);
    SpriteBatchNode* batch = SpriteBatchNode::create("p.png", 20);
    std::vector<Sprite*> cells;
    for (int i = 0; i < 12; ++i) {
        Sprite* s = Sprite::create("p.png");
        s->setPosition(float(60 + (i % 4) * 50), float(200 + (i / 4) * 45));
        batch->addChild(s);
        cells.push_back(s);
    }
    scene->addChild(batch);
    Sprite* lone = Sprite::create("p.png");
    lone->setPosition(500, 700);
    scene->addChild(lone, 2);
    DrawNode* box = DrawNode::create();
    box->drawRect({400, 100}, {460, 160}, Color4F(1, 0, 0, 0.5f), 3);
    scene->addChild(box, 3);
    Director::getInstance()->drawScene();  // the first frame is whole

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a sprite moves by a fraction of a pixel", [&] { lone->setPosition(500.4f, 703.7f); }},
        {"a sprite turns", [&] { lone->setRotation(17.f); }},
        {"a sprite grows", [&] { lone->setScale(1.6f); }},
        {"a sprite is flipped", [&] { lone->setFlippedX(true); }},
        {"a sprite fades", [&] { lone->setOpacity(90); }},
        {"a sprite is tinted", [&] { lone->setColor(Color3B(255, 120, 40)); }},
        {"a sprite is hidden", [&] { lone->setVisible(false); }},
        {"a batched sprite moves", [&] { cells[5]->setPosition(cells[5]->getPosition() + Vec2(3.f, -2.f)); }},
        {"a batched sprite is removed", [&] { cells[7]->removeFromParent(); }},
        {"a sprite is added to the batch", [&] {
             Sprite* s = Sprite::create("p.png");
             s->setPosition(120, 420);
             batch->addChild(s);
         }},
        {"a batched sprite goes on top", [&] { cells[2]->setLocalZOrder(5); }},
        {"the draw node is redrawn", [&] {
             box->clear();
             box->drawDot({430, 130}, 20, Color4F(0, 1, 0, 0.7f));
         }},
        {"a sprite shows again across the scaled one", [&] {
             lone->setVisible(true);
             lone->setPosition(350, 610);
         }},
        {"the scaled sprite itself changes", [&] { badge->setOpacity(200); }},
        {"a node is added above the backdrop", [&] {
             Sprite* s = Sprite::create("p.png");
             s->setPosition(300, 800);
             s->setScale(0.7f);
             scene->addChild(s, 4);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const float share = drawBothWays();
        EXPECT_GT(share, 0.f) << "nothing was redrawn";
        EXPECT_LT(share, 0.1f) << "more than the change was redrawn";
    }
}

// The software renderer lands copies and fills on whole pixels, so frames are compared by
// the pixels a quad covers and the texels it takes: a change that rounds to the same pixels
// redraws nothing (and the frame still equals a whole redraw), one that reaches the next
// pixel redraws it.
TEST_F(engine_PartialRedraw, ChangesWithinAPixelsRoundingRedrawNothingAndTheNextPixelRedraws) {
    Scene* scene = runScene();
    Director::getInstance()->setClearColor(Color4B(20, 30, 40, 255));
    Sprite* backdrop = Sprite::create("back.png");
    backdrop->setPosition(320, 480);
    scene->addChild(backdrop, -1);
    Sprite* lone = Sprite::create("p.png");
    lone->setPosition(500, 700);
    scene->addChild(lone, 2);
    SpriteBatchNode* batch = SpriteBatchNode::create("p.png", 4);
    Sprite* cell = Sprite::create("p.png");
    cell->setPosition(100, 200);
    batch->addChild(cell);
    Sprite* other = Sprite::create("p.png");
    other->setPosition(160, 200);
    batch->addChild(other);
    scene->addChild(batch);
    LayerColor* fill = LayerColor::create(Color4B(200, 40, 40, 128), 100, 60);
    fill->setPosition(300, 100);
    scene->addChild(fill, 3);
    Director::getInstance()->drawScene();  // the first frame is whole

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool redraws;
    };
    const Change changes[] = {
        {"a sprite moves by a fifth of a pixel", [&] { lone->setPosition(500.2f, 699.8f); }, false},
        {"a sprite grows by a fifth of a pixel each side", [&] { lone->setScale(1.008f); }, false},
        {"a batched sprite moves by a third of a pixel", [&] { cell->setPosition(100.3f, 200.f); }, false},
        {"a translucent fill moves by a quarter of a pixel", [&] { fill->setPosition(300.25f, 100.f); }, false},
        {"a sprite moves on to the next pixel", [&] { lone->setPosition(500.7f, 699.8f); }, true},
        {"a sprite grows by a pixel each side", [&] { lone->setScale(1.05f); }, true},
        {"a batched sprite moves on to the next pixel", [&] { cell->setPosition(100.6f, 200.f); }, true},
        {"a translucent fill grows by a pixel", [&] { fill->setContentSize(Size(101.f, 60.f)); }, true},
        {"a sprite fades by one step", [&] { lone->setOpacity(254); }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const float share = drawBothWays();
        if (change.redraws) {
            EXPECT_GT(share, 0.f) << "the changed pixels were not redrawn";
            EXPECT_LT(share, 0.1f) << "more than the change was redrawn";
        } else {
            EXPECT_EQ(share, 0.f) << "a change within a pixel's rounding was redrawn";
        }
    }
}

TEST_F(engine_PartialRedraw, AnUnchangedFrameIsNeitherDrawnNorPresented) {
    Scene* scene = runScene();
    Sprite* s = Sprite::create("p.png");
    s->setPosition(100, 100);
    scene->addChild(s);
    Director* d = Director::getInstance();
    d->drawScene();
    EXPECT_TRUE(d->lastDrawChangedFrame());
    d->drawScene();
    EXPECT_FALSE(d->lastDrawChangedFrame());
    s->setPosition(101, 100);
    d->drawScene();
    EXPECT_TRUE(d->lastDrawChangedFrame());
    d->setClearColor(Color4B(1, 2, 3, 255));
    d->drawScene();
    EXPECT_TRUE(d->lastDrawChangedFrame()) << "a new clear colour must redraw the frame";
}

// A new screen's pictures are decoded together (on worker threads) when it is first drawn
// in part: every one of them shows in that very frame, as a whole redraw that decodes
// them one by one draws it, including a picture SDL_image has to read (a JPEG).
TEST_F(engine_PartialRedraw, PicturesFirstShownTogetherAllDrawInThatFrame) {
    Scene* scene = runScene();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "new" + std::to_string(i) + ".png";
        writePatternPng((dir_ / name).string(), 40 + 13 * i, 30 + 7 * i);
        Sprite* sprite = Sprite::create(name);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(float(80 + (i % 3) * 200), float(150 + (i / 3) * 250));
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    SDL_Surface* photo = IMG_Load((dir_ / "back.png").string().c_str());
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(IMG_SaveJPG(photo, (dir_ / "photo.jpg").string().c_str(), 90), 0);
    SDL_FreeSurface(photo);
    Sprite* jpeg = Sprite::create("photo.jpg");
    ASSERT_NE(jpeg, nullptr);
    jpeg->setScale(0.25f);
    jpeg->setPosition(320, 880);
    scene->addChild(jpeg, -1);
    sprites.push_back(jpeg);

    Director* d = Director::getInstance();
    d->drawScene();
    for (Sprite* sprite : sprites)
        EXPECT_GT(sprite->getTexture()->getMemoryBytes(), 0u) << sprite->getTexture()->getName() << " not loaded";
    SDL_Surface* frame = sdl_->offscreenSurface();
    SDL_Surface* together = SDL_ConvertSurface(frame, frame->format, 0);
    TextureCache::getInstance()->removeAllTextures();  // the sprites keep theirs; reload them
    for (Sprite* sprite : sprites) {
        Texture2D* fresh = TextureCache::getInstance()->addImage(sprite->getTexture()->getName());
        ASSERT_NE(fresh, nullptr);
        sprite->setTexture(fresh);
    }
    d->setPartialRedraw(false);
    d->drawScene();
    EXPECT_EQ(firstDifference(together, frame), "") << "pictures decoded together draw differently";
    SDL_FreeSurface(together);
}

// The real program self-plays its first stage from a new player's start (daily reward
// dialog, menu, stage intro, removals, fireworks, the result, the next stage's intro),
// drawing every frame in part on top of the last; a second run draws the same frames
// whole. Screenshots every 16 frames must be equal pixel for pixel.
TEST(engine_PartialRedrawProgram, ASelfPlayedStageDrawnInPartEqualsWholeRedraws) {
    const std::string binary = std::string(GLIMZO_BINARY_DIR) + "/glimzo";
    ASSERT_TRUE(std::filesystem::exists(binary)) << binary << " is missing: build the glimzo target first";
    const std::string out = testsupport::programScratch().path() + "/partial-redraw";
    std::filesystem::remove_all(out);
    constexpr int kFrames = 1900, kEvery = 16;
    auto run = [&](const std::string& mode, const std::string& env) {
        std::filesystem::create_directories(out + "/" + mode);
        std::string cmd = "SDL_AUDIODRIVER=dummy " + env + " " GLIMZO_TEST_EMULATOR "'" + binary +
                          "' --headless --autoplay --seed 11 --clock 1798000000 --frames " + std::to_string(kFrames) +
                          " --data-dir '" + out + "/data-" + mode + "'";
        for (int f = 0; f < kFrames; f += kEvery)
            cmd += " --screenshot " + std::to_string(f) + ":'" + out + "/" + mode + "/" + std::to_string(f) + ".png'";
        cmd += " >'" + out + "/" + mode + ".txt' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("part", "GLIMZO_DRAW_EVERY_FRAME=1"), 0);
    ASSERT_EQ(run("whole", "GLIMZO_FULL_REDRAW=1"), 0);
    int compared = 0;
    for (int f = 0; f < kFrames; f += kEvery) {
        SDL_Surface* a = IMG_Load((out + "/part/" + std::to_string(f) + ".png").c_str());
        SDL_Surface* b = IMG_Load((out + "/whole/" + std::to_string(f) + ".png").c_str());
        ASSERT_TRUE(a && b) << "frame " << f << " has no screenshot";
        EXPECT_EQ(firstDifference(a, b), "") << "frame " << f << " differs at that pixel";
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        ++compared;
    }
    EXPECT_EQ(compared, (kFrames + kEvery - 1) / kEvery);
    std::filesystem::remove_all(out);
}
