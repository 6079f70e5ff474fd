// The desktop window's keys reach keyboard play: the arrows, Enter, Space, Tab, Shift+Tab
// and the prop letters are mapped from SDL's key codes.
#include <SDL2/SDL.h>

#include "app/desktop/WindowInput.h"
#include "props/PlayLayerFixture.h"

// Checks the way from an SDL key to play in two steps. The table test calls the mapping function
// alone, with no layer; the fixture then sends whole SDL events through WindowInput into the
// dispatcher and reads the focus ring.
TEST(WindowKeys, SdlKeysMapToThePlayKeys) {
    struct Case {
        SDL_Keycode sdl;
        engine::KeyCode key;
    };
    const Case cases[] = {
        {SDLK_LEFT, engine::KeyCode::Left},   {SDLK_RIGHT, engine::KeyCode::Right}, {SDLK_UP, engine::KeyCode::Up},
        {SDLK_DOWN, engine::KeyCode::Down},   {SDLK_RETURN, engine::KeyCode::Enter}, {SDLK_KP_ENTER, engine::KeyCode::Enter},
        {SDLK_SPACE, engine::KeyCode::Space}, {SDLK_TAB, engine::KeyCode::Tab},     {SDLK_h, engine::KeyCode::H},
        {SDLK_s, engine::KeyCode::S},         {SDLK_b, engine::KeyCode::B},         {SDLK_q, engine::KeyCode::None},
    };
    // Return and keypad Enter share one play key, and a key without a use, such as q, gives None.
    for (const Case c : cases) EXPECT_EQ(glimzo::keyCodeFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

class WindowKeysInPlay : public PlayLayerFixture {
protected:
    void SetUp() override {
        PlayLayerFixture::SetUp();
        enterPlayWithEmptyBoard();
        setBoard(checker());
    }
    // Shift+Tab has no key code of its own in SDL: the symbol stays SDLK_TAB and only the modifier
    // differs, so both are filled in. Equal sizes make the mapping one to one.
    void send(SDL_Keycode sym, Uint16 mod) {
        const engine::DesignMapping map{engine::Size(640, 960), engine::Size(640, 960)};
        for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
            SDL_Event ev{};
            ev.type = type;
            ev.key.keysym.sym = sym;
            ev.key.keysym.mod = mod;
            input.handle(ev, map, *engine::Director::getInstance()->getEventDispatcher());
        }
        step(1);
    }
    glimzo::WindowInput input;
};

TEST_F(WindowKeysInPlay, ShiftTabWalksBackwardsFromTheLastButton) {
    send(SDLK_TAB, KMOD_NONE);
    engine::MenuItem* first = layer->focusRing().focusedButton();
    ASSERT_NE(first, nullptr);
    send(SDLK_TAB, KMOD_LSHIFT);
    engine::MenuItem* last = layer->focusRing().focusedButton();
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last, first) << "backwards from the first is the last";
    // Going forward from the last button must wrap to the first, which shows the ring closes both
    // ways.
    send(SDLK_TAB, KMOD_NONE);
    EXPECT_EQ(layer->focusRing().focusedButton(), first);
}
