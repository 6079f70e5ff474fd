// A frame at rest allocates nothing: a busy scene (sprites, a batch, labels, a nine-slice,
// a draw node, running particles, looping actions and timers) is stepped and drawn while
// every heap allocation is counted.
#include <SDL_image.h>

#include "support/CountingAllocator.h"
#include "EngineTestSupport.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;
using enginetest::EngineTest;

class engine_FrameAllocation : public EngineTest {};

TEST_F(engine_FrameAllocation, SteppingAndDrawingABusySceneAllocatesNothing) {
#if !defined(GLIMZO_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocation counting is off in sanitizer builds";
#endif
    renderer_->setRecording(false);
    Scene* scene = runScene();
    writePng("a.png", 32, 32);
    writePng("font_0.png", 64, 64);
    writeFile("f.fnt", "common lineHeight=20 pages=1\npage id=0 file=\"font_0.png\"\n"
                       "char id=49 x=0 y=0 width=8 height=12 xadvance=9\n");
    for (int i = 0; i < 30; ++i) {
        Sprite* s = Sprite::create("a.png");
        s->setPosition(float(i * 20), 100);
        s->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.25f, {0, 10}), MoveBy::create(0.25f, {0, -10}), nullptr)));
        scene->addChild(s, i % 3);
    }
    SpriteBatchNode* batch = SpriteBatchNode::create("a.png", 10);
    for (int i = 0; i < 10; ++i) batch->addChild(Sprite::create("a.png"));
    scene->addChild(batch);
    LabelBMFont* label = LabelBMFont::create("111", "f.fnt");
    label->runAction(RepeatForever::create(Blink::create(1.f, 3)));
    scene->addChild(label);
    Scale9Sprite* panel = Scale9Sprite::create("a.png", Rect(8, 8, 16, 16));
    panel->setPreferredSize(Size(200, 100));
    scene->addChild(panel);
    DrawNode* lines = DrawNode::create();
    lines->drawRect({1, 1}, {639, 959}, Color4F(1, 0, 0, 1), 10);
    scene->addChild(lines);
    ParticleSystem* fx = ParticleSystem::createWithTotalParticles(50);
    fx->setEmissionRate(100);
    fx->setLife(0.3f);
    fx->setSpeed(40);
    fx->setAngleVar(180);
    fx->setTexture(TextureCache::getInstance()->addImage("a.png"));
    scene->addChild(fx);
    int ticks = 0;
    scene->schedule([&ticks](float) { ++ticks; }, 0.1f, "tick");

    frames(30, true);  // warm up: pools, scratch buffers and sort orders settle
    g_allocations = 0;
    g_counting = true;
    frames(120, true);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << "expected no allocation in 120 frames at rest";
    EXPECT_GT(fx->getParticleCount(), 0);
    EXPECT_GT(ticks, 10);
    EXPECT_GT(renderer_->getDrawCallCount(), 30);
}

// The same at rest in a window's way of drawing: every frame compared with the last and
// redrawn in part on a real software frame, with a sprite that keeps turning.
TEST_F(engine_FrameAllocation, FramesRedrawnInPartAllocateNothing) {
#if !defined(GLIMZO_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocation counting is off in sanitizer builds";
#endif
    auto offscreen = SdlRenderer::createOffscreen(640, 960);
    ASSERT_NE(offscreen, nullptr);
    Director* director = Director::getInstance();
    director->setRenderer(std::move(offscreen));
    director->setPartialRedraw(true);
    Scene* scene = runScene();
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    SDL_FillRect(picture, nullptr, 0xff3366aa);
    ASSERT_EQ(IMG_SavePNG(picture, (dir_ / "a.png").string().c_str()), 0);
    SDL_FreeSurface(picture);
    for (int i = 0; i < 40; ++i) {
        Sprite* s = Sprite::create("a.png");
        s->setPosition(float(20 + (i % 8) * 70), float(100 + (i / 8) * 80));
        scene->addChild(s);
    }
    Sprite* turning = Sprite::create("a.png");
    turning->setPosition(320, 700);
    turning->runAction(RepeatForever::create(RotateBy::create(2.f, 360)));
    scene->addChild(turning);

    frames(30, true);  // warm up: the frame records reach their size
    g_allocations = 0;
    g_counting = true;
    frames(120, true);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << "expected no allocation in 120 frames redrawn in part";
    EXPECT_TRUE(director->lastDrawChangedFrame());
    EXPECT_FALSE(director->lastChangedAreas().empty()) << "the turning sprite should be redrawn in part";
}
