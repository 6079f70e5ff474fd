// Off-screen screenshots of keyboard play for a person to look at: the cursor over the
// board, and the question before lucky stars are spent. The test checks the cursor's
// outline is really drawn in its cell.
#include <SDL2/SDL.h>

#include <cstring>
#include <filesystem>

#include "board/OffscreenBoardFixture.h"
#include "engine/render/SdlRenderer.h"
#include "game/ui/AlertView.h"

class KeyboardScreenshot : public OffscreenBoardFixture {
protected:
    void key(engine::KeyCode code) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKeyPressed(code);
        dispatcher->dispatchKeyReleased(code);
        step(1);
    }
    // Whether the frame's pixel at a design point is near white.
    bool whiteAt(engine::Vec2 p) const {
        SDL_Surface* surface = sdl->offscreenSurface();
        const int x = static_cast<int>(p.x), y = 960 - 1 - static_cast<int>(p.y);
        SDL_LockSurface(surface);
        Uint32 px = 0;
        std::memcpy(&px, static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
        SDL_UnlockSurface(surface);
        Uint8 r, g, b, a;
        SDL_GetRGBA(px, surface->format, &r, &g, &b, &a);
        return r > 220 && g > 220 && b > 220;
    }
};

TEST_F(KeyboardScreenshot, CursorOverTheLargestGroupAndTheQuestionBeforeSpending) {
    if (!sdl) GTEST_SKIP() << "no SDL software renderer";
    auto rows = checker();
    for (int col = 3; col < 7; ++col) paint(rows, 5, col, 'R');
    setBoard(rows);
    key(engine::KeyCode::Up);
    ASSERT_EQ(layer->boardKeys().keyCursor().cell(), CellPos(5, 3));
    step(1);
    ASSERT_TRUE(sdl->saveScreenshot(shotPath("keyboard_cursor.png")));
    // The outline runs along the cell's left edge, just inside it.
    const engine::Vec2 centre = BoardView::originBlockPositionAtRow(5, 3);
    EXPECT_TRUE(whiteAt(engine::Vec2(centre.x - BoardView::cellWidth() / 2 + 2.f, centre.y)));

    layer->propController().shop().setProp(PROP_SHUFFLE, 0);
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 20);
    key(engine::KeyCode::S);
    ASSERT_NE(layer->getChildByTag(AlertView::kTag), nullptr);
    step(20);  // the dialog's pop-in
    ASSERT_TRUE(sdl->saveScreenshot(shotPath("keyboard_star_question.png")));
}
