// Off-screen pictures of the daily task panel, which no desktop run can reach without
// downloaded event data: written under the build directory for a person to look at; the
// test checks that the rows are really drawn.
#include <SDL2/SDL.h>

#include <cstring>

#include "ProgressionFixture.h"
#include "engine/render/SdlRenderer.h"
#include "game/progression/ActiveLayer.h"

namespace {

class PanelScreenshot : public ProgressionFixture {
protected:
    std::unique_ptr<engine::Renderer> makeRenderer() override {
        auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
        if (!renderer) return std::make_unique<engine::NullRenderer>();
        sdl = renderer.get();
        return renderer;
    }
    // Pixels of a frame row band that differ from the band's first pixel.
    int variedPixels(int y0, int y1) const {
        SDL_Surface* s = sdl->offscreenSurface();
        SDL_LockSurface(s);
        Uint32 first = 0;
        std::memcpy(&first, static_cast<Uint8*>(s->pixels) + y0 * s->pitch, 4);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 100; x < 540; ++x) {
                Uint32 px = 0;
                std::memcpy(&px, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
                n += px != first;
            }
        SDL_UnlockSurface(s);
        return n;
    }
    engine::SdlRenderer* sdl = nullptr;
};

}  // namespace

TEST_F(PanelScreenshot, DailyTaskPanelWithEachKindOfRow) {
    if (!sdl) GTEST_SKIP() << "no SDL software renderer";
    skipDailyDialog();
    const long long now = engine::Clock::nowSeconds();
    auto task = [now](int id, int type, int level, int award, int props, int complete, int times) {
        TaskRow r;
        r.ID = id, r.TYPE = type, r.LEVEL = level, r.AWARD = award, r.PROPS = props;
        r.BEGIN = now - 60, r.END = now + 86400, r.COMPLETE = complete, r.TIMES = times;
        return r;
    };
    Lottery::getInstance()->replaceRows(
        {task(1, 0, 8, 3, 1, 1, 1), task(2, 1, 12, 2, 2, 0, 2), task(3, 2, 0, 5, 0, 2, 0), task(4, 3, 20000, 1, 3, 1, 3)});
    step(70);
    layer->progression().superWithActive();
    step(2);
    const std::string dir = std::string(GLIMZO_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(sdl->saveScreenshot(dir + "/progression_tasks.png"));
    // The four rows fill the list frame (design y 590..230 is frame y 370..730).
    EXPECT_GT(variedPixels(380, 720), 440 * 340 / 4);
}
