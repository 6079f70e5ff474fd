// One frame of the engine (scheduler, actions, particles, then software rendering at
// 640 x 960) for a busy scene: 150 sprites, 20 bitmap-font labels and 10 running particle
// systems. Uses the generated assets; without them, a drawn block picture stands in.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;

namespace {

// A 64 x 64 picture of a block for runs without the asset tree.
std::string fallbackBlockPicture() {
    std::string path = (std::filesystem::temp_directory_path() / "glimzo_bench_block.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    SDL_Rect inner{3, 3, 58, 58};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 220, 60, 70, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// Builds the scene once per benchmark run and tears the engine down afterwards.
class BusyScene {
public:
    BusyScene() {
        FileUtils::getInstance()->setAssetRoot(GLIMZO_TEST_ASSETS);
        FileUtils::getInstance()->setSearchPaths({"res"});
        auto* director = Director::getInstance();
        director->reset();
        director->setRenderer(SdlRenderer::createOffscreen(640, 960));
        director->setDesignResolutionSize(640, 960);

        Scene* scene = Scene::create();
        LayerColor* bg = LayerColor::create(Color4B(30, 30, 70, 255));
        scene->addChild(bg);
        bool atlas = SpriteFrameCache::getInstance()->addSpriteFramesWithFile("plist/blocks.plist");
        const char* frames[5] = {"block_red.png", "block_green.png", "block_blue.png", "block_yellow.png",
                                 "block_purple.png"};
        std::string picture = atlas ? "" : fallbackBlockPicture();
        for (int i = 0; i < 150; ++i) {
            Sprite* s = atlas ? Sprite::createWithSpriteFrameName(frames[i % 5]) : Sprite::create(picture);
            if (!s) continue;
            s->setPosition(32.f + float(i % 10) * 64.f, 100.f + float(i / 10) * 56.f);
            // A third of them turn, which takes the triangle path instead of the copy path.
            if (i % 3 == 0) s->runAction(RepeatForever::create(RotateBy::create(2.f, 360.f)));
            else s->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.8f), ScaleTo::create(0.5f, 1.f), nullptr)));
            scene->addChild(s);
        }
        for (int i = 0; i < 20; ++i) {
            LabelBMFont* label = LabelBMFont::create("Score 12345 +" + std::to_string(i), "fnt/wb.fnt");
            if (!label) continue;
            label->setPosition(160.f + float(i % 2) * 320.f, 80.f + float(i / 2) * 88.f);
            scene->addChild(label, 2);
        }
        Texture2D* dot = TextureCache::getInstance()->addImage("Images/star_yellow.png");
        for (int i = 0; i < 10; ++i) {
            ParticleSystem* p = ParticleSystem::createWithTotalParticles(60);
            if (dot) p->setTexture(dot);
            p->setDuration(-1.f);
            p->setEmissionRate(40.f);
            p->setLife(1.5f);
            p->setAngle(90.f);
            p->setAngleVar(30.f);
            p->setSpeed(120.f);
            p->setGravity(Vec2(0, -100));
            p->setStartSize(24.f);
            p->setEndSize(6.f);
            p->setStartColor(Color4F(1.f, 0.7f, 0.2f, 1.f));
            p->setEndColor(Color4F(1.f, 0.2f, 0.1f, 0.f));
            p->setBlendAdditive(i % 2 == 0);
            p->setPosition(64.f + float(i) * 56.f, 480.f);
            scene->addChild(p, 3);
        }
        director->runWithScene(scene);
        // Let the particle systems fill up before measuring.
        for (int i = 0; i < 120; ++i) director->stepFrame(false);
    }
    ~BusyScene() {
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(std::make_unique<NullRenderer>());
    }
};

void BM_EngineFrame(benchmark::State& state) {
    BusyScene scene;
    auto* director = Director::getInstance();
    for (auto _ : state) director->stepFrame(true);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_EngineFrameUpdateOnly(benchmark::State& state) {
    BusyScene scene;
    auto* director = Director::getInstance();
    for (auto _ : state) director->stepFrame(false);
}
BENCHMARK(BM_EngineFrameUpdateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
