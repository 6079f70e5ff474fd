// The desktop loop fed with SDL events: the mouse becomes touches in design units (through
// the letterboxed picture of a resized window), F11 and Alt+Enter switch fullscreen, and a
// minimised window pauses the frames and the sound until it is restored. Needs a window
// (SDL's dummy video driver gives one under ctest); skipped where none opens.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/desktop/FirstScene.h"
#include "app/desktop/FrameDriver.h"
#include "app/desktop/Loops.h"
#include "engine/Engine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlAudioBackend.h"
#include "engine/render/NullRenderer.h"
#include "game/bridge/PlatformMessage.h"
#include "engine/render/SdlRenderer.h"
#include "support/GameProcess.h"

using namespace engine;

namespace {

// Builds a left-button event in window pixels, with y counted down from the top as SDL does; the
// touches it becomes are in design units with y counted up.
SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = x;
    ev.button.y = y;
    return ev;
}

// The window ID stays 0 and does not name the test window, so a loop that filtered events by ID
// would not act on it.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    return ev;
}

// Opens a window and makes it the director's renderer, with the silent audio backend;
// null where no window opens.
SdlRenderer* installWindow(int width, int height, WindowRenderer kind = WindowRenderer::Accelerated) {
    auto window = SdlRenderer::createWindow("glimzo test", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                            height, kind);
    if (!window) return nullptr;
    // Taken before the move, because window is empty afterwards. The pointer is good until the
    // director is given another renderer.
    SdlRenderer* win = window.get();
    auto* director = Director::getInstance();
    director->reset();
    director->setRenderer(std::move(window));
    // The silent backend goes in first and the counters are cleared after it, so the pause and
    // resume counts a test reads start from zero.
    AudioEngine::getInstance()->useSilentBackend();
    AudioEngine::getInstance()->resetStats();
    return win;
}

// The last step of the tests that use installWindow: replacing the renderer ends the window, so
// win must not be used after it.
void restoreNullRenderer() {
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(std::make_unique<NullRenderer>());
    AudioEngine::resetInstance();
}

// How many pixels of the window's surface differ from the window's kept frame (as its
// screenshot gives it); -1 when either cannot be read or their sizes differ.
long screenDiffersFromFrame(SdlRenderer& win) {
    // SDL's millisecond count goes into the name, so successive screenshots get different files.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("glimzo-window-" + std::to_string(SDL_GetTicks64()) + ".png")).string();
    if (!win.saveScreenshot(path)) return -1;
    SDL_Surface* shot = IMG_Load(path.c_str());
    // Removed as soon as it has been read, and before the null check, so a picture that does not
    // load leaves no file behind either.
    std::filesystem::remove(path);
    // This surface belongs to the window and is not freed here, unlike the loaded picture and the
    // two converted copies.
    SDL_Surface* screen = SDL_GetWindowSurface(win.window());
    if (!shot || !screen) return -1;
    // Both sides are brought to one 32-bit format, so a pixel compares as one word whatever format
    // the screen uses.
    SDL_Surface* a = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* b = SDL_ConvertSurfaceFormat(screen, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(shot);
    // Stays -1 unless both conversions worked and the sizes agree, so a caller that expects 0 also
    // fails when nothing could be compared.
    long differing = -1;
    if (a && b && a->w == b->w && a->h == b->h) {
        differing = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                // Masks the alpha byte away, since the screen and the screenshot need to agree in
                // colour alone.
                const auto at = [x, y](SDL_Surface* s) {
                    return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xffffffu;
                };
                if (at(a) != at(b)) ++differing;
            }
    }
    // SDL_FreeSurface accepts null, so a failed conversion needs no branch of its own.
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return differing;
}

// Plays a number of frames of the director's current scene. Each call makes a new driver with its
// own limit, while scene and window go on from where the previous call left them.
void runFrames(SdlRenderer& win, int frames) {
    glimzo::AppOptions options;
    options.frames = frames;
    glimzo::FrameDriver driver(options, {}, nullptr);
    EXPECT_EQ(glimzo::runWindowLoop(win, driver), 0);
}

}  // namespace

// The software window draws into a frame of its own and copies only what changed to the
// screen: after partial frames, a resize (bars around the picture) and fullscreen, the
// screen shows exactly the kept frame.
TEST(WindowLoop, SoftwareWindowShowsItsKeptFrameAtEverySize) {
    SdlRenderer* win = installWindow(320, 480, WindowRenderer::Software);
    if (!win) GTEST_SKIP() << "no video display for a window";
    ASSERT_TRUE(win->isSoftware());
    auto* director = Director::getInstance();
    Scene* scene = Scene::create();
    // The full-size colour stays still and the square is what moves, so a later frame changes just
    // the square's old place and its new one.
    scene->addChild(LayerColor::create(Color4B(30, 90, 160, 255)));
    LayerColor* square = LayerColor::create(Color4B(250, 200, 20, 255), 80.f, 80.f);
    scene->addChild(square);
    director->runWithScene(scene);
    // Drops what the window reported on opening, so the loop does not act on it during the first
    // frames.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    runFrames(*win, 3);
    EXPECT_EQ(screenDiffersFromFrame(*win), 0) << "first frames";
    // One frame per move, so each comparison follows a single partial update. A square left
    // standing at its old place on the screen would count as a difference.
    for (float x : {100.f, 300.f, 500.f}) {
        square->setPosition(x, 400.f);
        runFrames(*win, 1);
        EXPECT_EQ(screenDiffersFromFrame(*win), 0) << "square moved to " << x;
    }

    SDL_SetWindowSize(win->window(), 480, 480);
    int w = 0, h = 0;
    SDL_GetWindowSize(win->window(), &w, &h);
    // A window system may refuse the size. The resize checks are then left out, and the fullscreen
    // part below still runs.
    if (w == 480 && h == 480) {
        runFrames(*win, 2);
        // The frame has the width of the whole window, bars included, and not the 320 of the
        // picture.
        EXPECT_EQ(win->frameSize().width, 480.f);
        EXPECT_EQ(screenDiffersFromFrame(*win), 0) << "after the resize";
        square->setPosition(200.f, 100.f);
        runFrames(*win, 1);
        EXPECT_EQ(screenDiffersFromFrame(*win), 0) << "a partial frame after the resize";
        // The bars beside the 320 px wide picture are black.
        SDL_Surface* screen = SDL_GetWindowSurface(win->window());
        ASSERT_TRUE(screen);
        // Started at 1, so black can come only from the pixel that is read.
        Uint8 r = 1, g = 1, b = 1;
        // Pixel (10, 240) lies in the left bar: (480 - 320) / 2 leaves 80 columns on either side.
        // The index counts 32-bit words, hence the division of the pitch by 4.
        SDL_GetRGB(static_cast<const Uint32*>(screen->pixels)[240 * screen->pitch / 4 + 10], screen->format, &r, &g, &b);
        EXPECT_EQ(r + g + b, 0);
    }

    // False means that the switch did not happen, so the fullscreen checks are left out. Otherwise
    // the second toggle brings the window back before the test ends.
    if (win->toggleFullscreen()) {
        runFrames(*win, 3);
        EXPECT_EQ(screenDiffersFromFrame(*win), 0) << "fullscreen";
        EXPECT_TRUE(win->toggleFullscreen());
        runFrames(*win, 3);
        EXPECT_EQ(screenDiffersFromFrame(*win), 0) << "back from fullscreen";
    }
    restoreNullRenderer();
}

TEST(WindowLoop, MouseBecomesTouchesAndMinimisingPausesUntilRestored) {
    SdlRenderer* win = installWindow(320, 480);
    if (!win) GTEST_SKIP() << "no video display for a window";
    auto* director = Director::getInstance();

    // Records 'b' for a begun and 'e' for an ended touch, with its place in design units.
    std::vector<std::pair<char, Vec2>> seen;
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    auto* touch = EventListenerTouchOneByOne::create();
    // The comma expression first records the touch and then returns true, the answer that accepts
    // it, so its end is expected at the listener too.
    touch->onTouchBegan = [&](Touch* t, Event*) { return seen.emplace_back('b', t->getLocation()), true; };
    touch->onTouchEnded = [&](Touch* t, Event*) { seen.emplace_back('e', t->getLocation()); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, node);
    director->runWithScene(scene);

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the new window reported about itself
    // The release is at another place than the press, so the two recorded positions cannot be
    // mixed up. Minimise and restore wait in the same queue, and the loop must get through both to
    // reach its frames.
    SDL_Event events[] = {mouseButton(SDL_MOUSEBUTTONDOWN, 80, 120), mouseButton(SDL_MOUSEBUTTONUP, 240, 480),
                          windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)};
    // Everything is queued before the loop starts. SDL_PushEvent returns 1 when the event was
    // added, 0 when a filter dropped it and a negative number on an error.
    for (SDL_Event& ev : events) ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();

    glimzo::AppOptions options;
    options.frames = 3;
    glimzo::FrameDriver driver(options, {}, nullptr);
    EXPECT_EQ(glimzo::runWindowLoop(*win, driver), 0);
    // All three frames were still counted, although the window was minimised on the way.
    EXPECT_EQ(driver.frame(), 3);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 'b');
    EXPECT_NEAR(seen[0].second.x, 160.f, 1e-3);  // 80 of 320 pixels is a quarter of 640
    // The picture is drawn at half the design size and y is turned over: (480 - 120) * 2 = 720.
    // The release at the bottom edge gives (480 - 480) * 2 = 0.
    EXPECT_NEAR(seen[0].second.y, 720.f, 1e-3);  // 120 of 480 from the top is 3/4 up
    EXPECT_EQ(seen[1].first, 'e');
    EXPECT_NEAR(seen[1].second.x, 480.f, 1e-3);
    EXPECT_NEAR(seen[1].second.y, 0.f, 1e-3);

    const AudioStats& stats = AudioEngine::getInstance()->getStats();
    // Exactly one call each: a pause repeated while the window is hidden would raise the count.
    EXPECT_EQ(stats.pauseAllEffectsCalls, 1) << "minimising pauses the sound";
    EXPECT_EQ(stats.resumeAllEffectsCalls, 1) << "restoring resumes it";
    EXPECT_TRUE(director->isAnimating()) << "frames run again after the restore";

    restoreNullRenderer();
}

// A square window shows the 2:3 picture between bars: the mouse maps through the
// letterboxed picture and a press on a bar is no touch at all.
TEST(WindowLoop, MouseFollowsTheLetterboxedPictureAndTheBarsHitNothing) {
    SdlRenderer* win = installWindow(320, 480);
    if (!win) GTEST_SKIP() << "no video display for a window";
    // The player drags the window square: the picture becomes 320 x 480 from x = 80.
    SDL_SetWindowSize(win->window(), 480, 480);
    int w = 0, h = 0;
    SDL_GetWindowSize(win->window(), &w, &h);
    if (w != 480 || h != 480) GTEST_SKIP() << "the window system kept the window at " << w << "x" << h;
    auto* director = Director::getInstance();
    std::vector<std::pair<char, Vec2>> seen;
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t, Event*) { return seen.emplace_back('b', t->getLocation()), true; };
    touch->onTouchEnded = [&](Touch* t, Event*) { seen.emplace_back('e', t->getLocation()); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, node);
    director->runWithScene(scene);

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Three clicks: at x = 40 in the left bar, at x = 470 in the right bar, which begins at 400,
    // and one inside the picture that ends on its bottom edge.
    SDL_Event events[] = {mouseButton(SDL_MOUSEBUTTONDOWN, 40, 240), mouseButton(SDL_MOUSEBUTTONUP, 40, 240),
                          mouseButton(SDL_MOUSEBUTTONDOWN, 470, 10), mouseButton(SDL_MOUSEBUTTONUP, 470, 10),
                          mouseButton(SDL_MOUSEBUTTONDOWN, 160, 120), mouseButton(SDL_MOUSEBUTTONUP, 320, 480)};
    for (SDL_Event& ev : events) ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    glimzo::AppOptions options;
    options.frames = 2;
    glimzo::FrameDriver driver(options, {}, nullptr);
    EXPECT_EQ(glimzo::runWindowLoop(*win, driver), 0);

    // Two entries are the begin and end of the last click. Had the bars been clamped to the
    // picture's edge, there would be six.
    ASSERT_EQ(seen.size(), 2u) << "the presses on the bars reached the game";
    EXPECT_NEAR(seen[0].second.x, 160.f, 1e-3);  // 80 px into the 320 px picture
    EXPECT_NEAR(seen[0].second.y, 720.f, 1e-3);
    // The bar is taken off before scaling: (320 - 80) * 2 = 480.
    EXPECT_NEAR(seen[1].second.x, 480.f, 1e-3);
    EXPECT_NEAR(seen[1].second.y, 0.f, 1e-3);
    restoreNullRenderer();
}

// F11 and Alt+Enter belong to the window: they switch fullscreen and never reach the game.
TEST(WindowLoop, FullscreenKeysToggleTheWindowAndNotTheGame) {
    SdlRenderer* win = installWindow(64, 96);
    if (!win) GTEST_SKIP() << "no video display for a window";
    auto* director = Director::getInstance();
    // Counts the key presses that reach the scene. The same listener stays through both switches,
    // so the check at the end covers F11 and Alt+Enter together.
    int keys = 0;
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode, Event*) { ++keys; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    director->runWithScene(scene);

    // Builds a key event that carries its own modifiers, so Alt counts as held without any real
    // keyboard state.
    auto key = [](Uint32 type, SDL_Keycode sym, Uint16 mod) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = sym;
        ev.key.keysym.mod = mod;
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return ev;
    };
    EXPECT_TRUE(glimzo::isFullscreenToggle(key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE)));
    EXPECT_TRUE(glimzo::isFullscreenToggle(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)));
    // Return without Alt must stay with the game, so the modifier is part of the test.
    EXPECT_FALSE(glimzo::isFullscreenToggle(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE)));

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The release follows the press as on a real keyboard. Fullscreen must still be on after it,
    // so the key may switch once and not again on its way up.
    SDL_Event events[] = {key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE), key(SDL_KEYUP, SDLK_F11, KMOD_NONE)};
    for (SDL_Event& ev : events) ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    glimzo::AppOptions options;
    options.frames = 1;
    glimzo::FrameDriver driver(options, {}, nullptr);
    EXPECT_EQ(glimzo::runWindowLoop(*win, driver), 0);
    EXPECT_TRUE(win->isFullscreen()) << "F11 went fullscreen";
    SDL_Rect before;
    // Asked for while fullscreen, so it must give the bounds from before the switch and not those
    // of the screen.
    EXPECT_TRUE(win->windowedBounds(before));
    EXPECT_EQ(before.w, 64) << "the windowed size is kept for the settings while fullscreen";

    SDL_Event back[] = {key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT)};
    for (SDL_Event& ev : back) ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    // A new driver, since the first has used up its limit of one frame.
    glimzo::FrameDriver again(options, {}, nullptr);
    EXPECT_EQ(glimzo::runWindowLoop(*win, again), 0);
    EXPECT_FALSE(win->isFullscreen()) << "Alt+Enter came back to the window";
    EXPECT_EQ(keys, 0) << "the game saw a fullscreen key";
    restoreNullRenderer();
}

TEST(WindowLoop, ClosingTheWindowEndsTheRun) {
    auto window = SdlRenderer::createWindow("glimzo test", 64, 96);
    if (!window) GTEST_SKIP() << "no video display for a window";
    SdlRenderer* win = window.get();
    auto* director = Director::getInstance();
    director->reset();
    director->setRenderer(std::move(window));
    director->runWithScene(Scene::create());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The queue is emptied before the quit event goes in; the other way round the flush would
    // remove it, and with no frame limit the loop would have nothing to end it.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    glimzo::AppOptions options;  // no frame limit: only the close can end it
    glimzo::FrameDriver driver(options, {}, nullptr);
    EXPECT_EQ(glimzo::runWindowLoop(*win, driver), 0);
    // The close is handled before a first frame is counted.
    EXPECT_EQ(driver.frame(), 0);
    EXPECT_TRUE(driver.sessionEnded()) << "the runner saves the game after such an end";
    // Puts back the director alone, because this test did not switch the audio backend as
    // installWindow does.
    director->reset();
    director->setRenderer(std::make_unique<NullRenderer>());
}

TEST(WindowLoop, MinimisingRunsTheGameBackgroundHooksInsteadOfItsOwnFrameStop) {
    SdlRenderer* win = installWindow(64, 96);
    if (!win) GTEST_SKIP() << "no video display for a window";
    auto* director = Director::getInstance();
    director->runWithScene(Scene::create());

    int entered = 0;
    int left = 0;
    // Starts as true, so the check below passes only if the foreground hook ran and found the
    // frames stopped.
    bool animatingWhileHidden = true;
    // The order is going to the background, coming back, and the end of the session, which is left
    // empty here. The first two capture locals by reference, so they have to be removed before the
    // test returns.
    glimzo::setBackgroundHooks({[&] {
                                    ++entered;
                                    director->stopAnimation();
                                },
                                [&] {
                                    // Read before startAnimation, as the answer would be true
                                    // afterwards in any case.
                                    animatingWhileHidden = director->isAnimating();
                                    ++left;
                                    director->startAnimation();
                                },
                                {}});
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The second minimise comes while the window already counts as hidden and must not call the
    // hook again.
    SDL_Event events[] = {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                          windowEvent(SDL_WINDOWEVENT_RESTORED)};
    for (SDL_Event& ev : events) ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    glimzo::AppOptions options;
    options.frames = 2;
    glimzo::FrameDriver driver(options, {}, nullptr);
    EXPECT_EQ(glimzo::runWindowLoop(*win, driver), 0);
    // Takes the hooks out once the loop is done, so no later test calls into locals that are gone.
    glimzo::setBackgroundHooks({});

    EXPECT_EQ(entered, 1) << "one background call for two minimise events";
    EXPECT_EQ(left, 1) << "one foreground call on the restore";
    EXPECT_FALSE(animatingWhileHidden) << "the hook's frame stop held until the restore";
    // The hooks replace the frame stop alone; pausing the sound remains the loop's own work, once
    // for the two minimise events.
    EXPECT_EQ(AudioEngine::getInstance()->getStats().pauseAllEffectsCalls, 1) << "the loop still pauses the sound";
    EXPECT_EQ(driver.frame(), 2);

    restoreNullRenderer();
}

// Hidden, the game leaves no audio thread waking to play silence: the device closes, and the
// game's music goes on from its place when the window comes back.
TEST(WindowLoop, HidingClosesTheSoundDeviceAndShowingGoesOnWithTheMusic) {
    // Must come before the backend opens a device. The final 0 leaves a driver already chosen in
    // the environment in place.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string previousRoot = FileUtils::getInstance()->getAssetRoot();
    FileUtils::getInstance()->setAssetRoot(GLIMZO_TEST_ASSETS);
    auto* audio = AudioEngine::getInstance();
    if (!useSdlAudioBackend(*audio)) GTEST_SKIP() << "no audio device, not even the dummy driver";
    // With no hooks set, the switch falls back on its own frame stop, which the isAnimating checks
    // below look at.
    glimzo::setBackgroundHooks({});
    // Frames have to be running first, or finding them stopped after enterBackground would prove
    // nothing.
    Director::getInstance()->startAnimation();
    audio->playBackgroundMusic("Sounds/bgm_bonus.mp3");
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    // Moves two seconds into the piece, so music that began again from its start would report a
    // position below 2.0.
    ASSERT_EQ(Mix_SetMusicPosition(2.0), 0) << Mix_GetError();

    // Drives the switch directly, without a window or events.
    glimzo::BackgroundSwitch background;
    background.enterBackground();
    EXPECT_TRUE(audio->isOutputSuspended());
    // SDL_WasInit returns the asked-for subsystems that are up, so 0 means audio was shut down and
    // not merely paused.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio, and with it its thread, is shut while hidden";
    EXPECT_FALSE(Director::getInstance()->isAnimating());

    background.enterForeground();
    EXPECT_FALSE(audio->isOutputSuspended());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "the music that played plays again";
    EXPECT_GE(Mix_GetMusicPosition(nullptr), 2.0) << "from where it was, not from its start";
    EXPECT_TRUE(Director::getInstance()->isAnimating());

    // Drops the SDL backend, so the next user of the engine does not inherit an open device or
    // playing music.
    AudioEngine::resetInstance();
    FileUtils::getInstance()->setAssetRoot(previousRoot);
}

// The game's start-up hands the window loop the application object's hooks, which stop and
// start the frames; the demonstration scene has none.
TEST(WindowLoop, TheGameStartUpInstallsTheApplicationBackgroundHooks) {
    const std::string dataDir = gametest::makeTempDataDir("glimzo-window");
    ASSERT_FALSE(dataDir.empty());
    gametest::startFreshProcess(dataDir);
    auto* director = Director::getInstance();

    glimzo::AppOptions options;
    // Called here for what it does on the way: besides making the scene, it sets the background
    // hooks that are read next.
    ASSERT_NE(glimzo::createFirstScene(options), nullptr);
    const glimzo::BackgroundHooks& hooks = glimzo::backgroundHooks();
    ASSERT_TRUE(hooks.enterBackground && hooks.enterForeground) << "the game start-up set no background hooks";
    // Started by hand so that the stop in enterBackground can be seen.
    director->startAnimation();
    hooks.enterBackground();
    EXPECT_FALSE(director->isAnimating()) << "going to the background stops the frames";
    hooks.enterForeground();
    EXPECT_TRUE(director->isAnimating()) << "coming back starts them again";
    // Checked for being set and not called, so this test says nothing about what the save does.
    EXPECT_TRUE(hooks.endSession) << "the end of the session saves the game";

    // Runs in the same process, so the demo scene must also clear the hooks which the game
    // start-up has just set.
    options.demo = true;
    ASSERT_NE(glimzo::createFirstScene(options), nullptr);
    EXPECT_FALSE(glimzo::backgroundHooks().enterBackground) << "the demo keeps the loop's own pause";

    // The game is stopped before its data folder is removed.
    gametest::stopProcess();
    AudioEngine::resetInstance();  // the other window-loop cases start on the real backend
    gametest::removeDataDir(dataDir);
}
