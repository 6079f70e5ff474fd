// Off-screen screenshots of the board drawn by the SDL software renderer: a removal in
// progress (popping blocks, flying scores, particles) and a two-tap preview with outlines.
// The PNGs are written under the build directory for a person to look at; the test checks
// that they were written and that the board area is really drawn.
#include <SDL2/SDL.h>

#include <cstring>
#include <filesystem>

#include "OffscreenBoardFixture.h"
#include "engine/render/SdlRenderer.h"

namespace {

// Opaque pixels of the off-screen frame inside a design-space rectangle.
int countLitPixels(SDL_Surface* surface, int x0, int y0, int x1, int y1) {
    if (!surface) return 0;
    SDL_LockSurface(surface);
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Uint32 px = 0;
            std::memcpy(&px, static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
            Uint8 r, g, b, a;
            SDL_GetRGBA(px, surface->format, &r, &g, &b, &a);
            if (r + g + b > 60) ++lit;
        }
    SDL_UnlockSurface(surface);
    return lit;
}

}  // namespace

class BoardScreenshot : public OffscreenBoardFixture {
protected:
    // A full board of random colours with a known group painted on it.
    void randomBoardWithGroup(const std::vector<std::pair<int, int>>& cells) {
        srand(20);
        std::vector<std::string> rows(10, std::string(10, '.'));
        const char colours[] = "GBYP";
        for (auto& r : rows)
            for (auto& c : r) c = colours[rand() % 4];
        for (auto [row, col] : cells) paint(rows, row, col, 'R');
        setBoard(rows);
    }
};

TEST_F(BoardScreenshot, RemovalInProgress) {
    if (!sdl) GTEST_SKIP() << "no SDL software renderer";
    std::vector<std::pair<int, int>> group;
    for (int col = 2; col <= 7; ++col) {
        group.push_back({4, col});
        group.push_back({5, col});
    }
    randomBoardWithGroup(group);
    layer->progress().setScore(0);
    tap(4, 2);
    step(14);  // a few pops done: scores flying, particles bursting, the rest waiting
    int popped = 0;
    for (auto [row, col] : group)
        if (!layer->boardView().blockAt(row, col) || layer->boardView().stateOf(layer->boardView().blockAt(row, col)) != BlockStateDestroying) ++popped;
    EXPECT_GT(popped, 0);
    EXPECT_LT(popped, 12);
    const std::string path = shotPath("board_removal.png");
    ASSERT_TRUE(sdl->saveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // The board rows below the group are drawn (design y 92..220 is frame y 740..868).
    EXPECT_GT(countLitPixels(sdl->offscreenSurface(), 0, 740, 640, 868), 640 * 128 / 2);
}

TEST_F(BoardScreenshot, TwoTapPreviewWithOutlines) {
    if (!sdl) GTEST_SKIP() << "no SDL software renderer";
    layer->boardView().input().setTouchMode(false);
    randomBoardWithGroup({{3, 3}, {3, 4}, {4, 4}, {5, 4}, {5, 5}, {2, 3}});
    tap(3, 3);
    step(3);
    EXPECT_TRUE(layer->boardView().blockAt(5, 5)->selected);
    const std::string path = shotPath("board_two_tap_preview.png");
    ASSERT_TRUE(sdl->saveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
}
