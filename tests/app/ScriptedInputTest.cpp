// Scripted input and mouse input driven through the runner's pieces: events must reach a
// touch listener on the right frame, at the right design position, in the right phase.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/desktop/FrameDriver.h"
#include "app/desktop/Loops.h"
#include "app/desktop/WindowInput.h"
#include "engine/Engine.h"
#include "support/Scratch.h"

using namespace engine;

namespace {

// Drives the runner's input paths against a recording scene and checks what its listeners receive.
// RecordingScene resets the shared Director, hangs a touch and a key listener on one node and
// appends a Seen per callback. Events come either from a parsed script, through FrameDriver and
// runHeadlessLoop, or as SDL events handed to WindowInput. The recorder has to be built before
// events are sent, because its constructor steps the frame that makes the listeners live.
struct Seen {
    char phase;  // 'b'egan, 'm'oved, 'e'nded, 'k'ey
    // The Director's running total, which already includes the frame stepped by the constructor;
    // compare it with a start value, not with a script frame directly.
    unsigned frame;
    Vec2 pos;
    KeyCode key = KeyCode::None;
};

// A scene whose one node records every touch and key it receives.
class RecordingScene {
public:
    // The listener lambdas capture this, so the recorder must stay alive and in place for as long
    // as events can reach its scene.
    RecordingScene() {
        auto* director = Director::getInstance();
        director->reset();
        director->setRenderer(std::make_unique<NullRenderer>());
        scene_ = Scene::create();
        Node* node = Node::create();
        scene_->addChild(node);
        auto* touch = EventListenerTouchOneByOne::create();
        // The comma runs the record first and then makes the lambda return true, which claims the
        // touch so that its moves and end follow.
        touch->onTouchBegan = [this](Touch* t, Event*) { return record('b', t->getLocation()), true; };
        touch->onTouchMoved = [this](Touch* t, Event*) { record('m', t->getLocation()); };
        touch->onTouchEnded = [this](Touch* t, Event*) { record('e', t->getLocation()); };
        auto* keys = EventListenerKeyboard::create();
        // Only releases are recorded, so a key press alone leaves no entry. The key is written
        // into the entry that record has just pushed.
        keys->onKeyReleased = [this](KeyCode k, Event*) {
            record('k', {});
            seen.back().key = k;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, node);
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
        director->runWithScene(scene_);
        director->stepFrame(false);  // the scene enters; its listeners become live
    }
    ~RecordingScene() { Director::getInstance()->reset(); }

    std::vector<Seen> seen;

private:
    void record(char phase, Vec2 pos) { seen.push_back({phase, Director::getInstance()->getTotalFrames(), pos}); }
    Scene* scene_ = nullptr;
};

}  // namespace

TEST(ScriptedInput, EventsReachAListenerOnTheirFrameAtTheirDesignPosition) {
    RecordingScene rec;
    glimzo::InputScript script;
    std::string err;
    // Each line is a frame number, an action and its arguments. A tap only begins the touch here:
    // "3 tap" yields 'b' on frame 3, and 'e' comes from the separate release on frame 6.
    ASSERT_TRUE(script.parse("3 tap 100 200\n4 drag 110 190.5\n6 release 120 180\n8 key back\n9 key menu\n", err)) << err;
    glimzo::AppOptions options;
    options.frames = 12;
    glimzo::FrameDriver driver(options, script, nullptr);
    // Taken after the recorder's own first frame, so that differences from it count script frames
    // from 0.
    unsigned start = Director::getInstance()->getTotalFrames();
    EXPECT_EQ(glimzo::runHeadlessLoop(driver), 0);
    EXPECT_EQ(driver.frame(), 12);
    // Stops the test on a wrong count, since the checks below index the entries directly.
    ASSERT_EQ(rec.seen.size(), 5u);
    const char phases[] = {'b', 'm', 'e', 'k', 'k'};
    const long frames[] = {3, 4, 6, 8, 9};
    for (size_t i = 0; i < rec.seen.size(); ++i) {
        EXPECT_EQ(rec.seen[i].phase, phases[i]) << "event " << i;
        // Input of script frame F arrives before frame F is stepped, i.e. after F frames.
        EXPECT_EQ(rec.seen[i].frame - start, static_cast<unsigned>(frames[i])) << "event " << i;
    }
    EXPECT_FLOAT_EQ(rec.seen[0].pos.x, 100.f);
    EXPECT_FLOAT_EQ(rec.seen[0].pos.y, 200.f);
    EXPECT_FLOAT_EQ(rec.seen[1].pos.y, 190.5f);
    EXPECT_FLOAT_EQ(rec.seen[2].pos.x, 120.f);
    EXPECT_EQ(rec.seen[3].key, KeyCode::Back);
    EXPECT_EQ(rec.seen[4].key, KeyCode::Menu);
}

TEST(ScriptedInput, QuitStopsBeforeItsFrameAndLeavesLaterScreenshotsPending) {
    RecordingScene rec;
    glimzo::InputScript script;
    std::string err;
    ASSERT_TRUE(script.parse("5 quit\n7 tap 1 1\n", err)) << err;
    glimzo::AppOptions options;
    options.screenshots.push_back({6, "never.png"});
    glimzo::FrameDriver driver(options, script, nullptr);
    glimzo::runHeadlessLoop(driver);
    // Frames 0 to 4 are stepped and the quit is taken before frame 5, so the tap on 7 is never
    // sent and the screenshot for 6 stays in the pending list.
    EXPECT_EQ(driver.frame(), 5);
    EXPECT_TRUE(rec.seen.empty());
    ASSERT_EQ(driver.pendingScreenshots().size(), 1u);
    EXPECT_EQ(driver.pendingScreenshots()[0].frame, 6);
}

TEST(ScriptedInput, FixedClockAdvancesOneSixtiethPerFrame) {
    RecordingScene rec;
    Clock::setFixed(1700000000.0);
    glimzo::AppOptions options;
    options.frames = 60;
    glimzo::FrameDriver driver(options, {}, nullptr);
    glimzo::runHeadlessLoop(driver);
    // 60 frames of 1/60 s add up to one second; the tolerance absorbs the rounding of repeated
    // additions.
    EXPECT_NEAR(Clock::now(), 1700000001.0, 1e-6);
    // The clock is shared by the whole process, so a fixed time left behind would leak into later
    // tests.
    Clock::useSystemClock();
}

TEST(ScriptedInput, TraceEventsCarryTheRunnerFrameAndTheGameCanEndTheRun) {
    RecordingScene rec;
    std::string path = testsupport::programScratch() / "frames.jsonl";
    glimzo::TraceWriter trace;
    std::string err;
    ASSERT_TRUE(trace.open(path, err)) << err;
    trace.install();
    Node* ticker = Node::create();
    Director::getInstance()->getRunningScene()->addChild(ticker);
    int ticks = 0;
    ticker->schedule(
        [&ticks](float) {
            // The count is reported before it is incremented, so n runs 0 to 4 in step with the
            // runner's frame. The fifth tick, in frame 4, ends the run, and the driver's counter
            // then reads 5, far short of the 100 allowed.
            glimzo::traceEvent("tick", {{"n", int64_t{ticks}}});
            if (++ticks == 5) Director::getInstance()->end();
        },
        0.f, "tick");
    glimzo::AppOptions options;
    options.frames = 100;
    glimzo::FrameDriver driver(options, {}, &trace);
    glimzo::runHeadlessLoop(driver);
    trace.uninstall();
    // Closed before the file is read back, so that no line is still waiting in a buffer.
    trace.close();
    EXPECT_EQ(driver.frame(), 5) << "the run stops after the frame in which the game ended";
    std::ifstream in(path);
    std::string line, all;
    int n = 0;
    while (std::getline(in, line)) {
        // The whole line is compared, which fixes the order of the fields and the absence of
        // spaces as well as the values.
        EXPECT_EQ(line, "{\"frame\":" + std::to_string(n) + ",\"event\":\"tick\",\"n\":" + std::to_string(n) + "}");
        ++n;
    }
    EXPECT_EQ(n, 5);
}

// A click in window pixels, y down, and the design position it should give, y up. For a click at
// (320, 959) in 1280 x 960 the scale is 1 and the picture starts at x 320, so the design point is
// (0, 960 - 959) = (0, 1).
struct MouseCase {
    int windowW, windowH;
    int x, y;
    Vec2 design;
};

class MouseAsTouch : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseAsTouch, PressDragReleaseBecomeOneTouchInDesignUnits) {
    const MouseCase& c = GetParam();
    RecordingScene rec;
    DesignMapping map{{640, 960}, Size(float(c.windowW), float(c.windowH))};
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    glimzo::WindowInput input;
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;  // no button held: not a touch
    ev.motion.x = 1;
    ev.motion.y = 1;
    EXPECT_FALSE(input.handle(ev, map, *dispatcher));
    // SDL_Event is a union, so it is cleared before each reuse to keep bytes of the previous event
    // out of the next one.
    ev = {};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = c.x;
    ev.button.y = c.y;
    EXPECT_TRUE(input.handle(ev, map, *dispatcher));
    ev = {};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = c.x + 2;
    ev.motion.y = c.y;
    EXPECT_TRUE(input.handle(ev, map, *dispatcher));
    ev = {};
    ev.type = SDL_MOUSEBUTTONUP;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = c.x;
    ev.button.y = c.y;
    EXPECT_TRUE(input.handle(ev, map, *dispatcher));
    ASSERT_EQ(rec.seen.size(), 3u);
    EXPECT_EQ(rec.seen[0].phase, 'b');
    EXPECT_EQ(rec.seen[1].phase, 'm');
    EXPECT_EQ(rec.seen[2].phase, 'e');
    EXPECT_NEAR(rec.seen[0].pos.x, c.design.x, 1e-3) << "window " << c.windowW << "x" << c.windowH;
    EXPECT_NEAR(rec.seen[0].pos.y, c.design.y, 1e-3) << "window " << c.windowW << "x" << c.windowH;
    // Two window pixels become 2 / scale design units: about 2.37 in a 540 x 960 window, where the
    // scale is 540 / 640 = 0.84375.
    EXPECT_NEAR(rec.seen[1].pos.x - rec.seen[0].pos.x, 2.f / map.scale(), 1e-3) << "one scale for both axes";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MouseAsTouch,
                         ::testing::Values(MouseCase{540, 960, 270, 480, {320, 480}},
                                           // 540 x 960 letterboxes with bars of 75 above and below
                                           MouseCase{540, 960, 0, 75, {0, 960}},
                                           MouseCase{320, 480, 80, 360, {160, 240}},
                                           // 1280 x 960: the picture spans x 320 to 960
                                           MouseCase{1280, 960, 640, 480, {320, 480}},
                                           MouseCase{1280, 960, 320, 959, {0, 1}}));

TEST(MouseAsTouch, KeysMapToBackAndMenuAndIgnoreRepeats) {
    RecordingScene rec;
    DesignMapping map;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    glimzo::WindowInput input;
    // Each key goes down, repeats and comes up. The recorder logs releases, so four entries mean
    // one release for each of the four mapped keys and none for q.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_F1, SDLK_m, SDLK_q}) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = k;
        input.handle(ev, map, *dispatcher);
        ev.key.repeat = 1;
        input.handle(ev, map, *dispatcher);
        ev.type = SDL_KEYUP;
        ev.key.repeat = 0;
        input.handle(ev, map, *dispatcher);
    }
    ASSERT_EQ(rec.seen.size(), 4u) << "q is no game key; repeats send nothing";
    EXPECT_EQ(rec.seen[0].key, KeyCode::Back);
    EXPECT_EQ(rec.seen[1].key, KeyCode::Back);
    EXPECT_EQ(rec.seen[2].key, KeyCode::Menu);
    EXPECT_EQ(rec.seen[3].key, KeyCode::Menu);
}
