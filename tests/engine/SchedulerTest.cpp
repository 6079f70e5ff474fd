// Timers and updates: intervals, delays, repeat counts, one-shots, pausing, priorities,
// queued main-thread functions and frame hooks.
#include <thread>

#include "EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Appends its name to a log shared by several nodes, so the log's order shows the order in which
// their updates ran. The log is borrowed and must outlive the last update.
class Updater : public Node {
public:
    static Updater* create(std::vector<std::string>* log, std::string name) {
        auto* n = new Updater();
        n->log_ = log;
        n->setName(name);
        // The pool now owns the initial reference, so the caller must add the node to a parent or
        // retain it before a frame drains the pool.
        n->autorelease();
        return n;
    }
    void update(float dt) override {
        lastDt = dt;
        log_->push_back(getName());
    }
    float lastDt = 0.f;

private:
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

class engine_Scheduler : public EngineTest {
protected:
    // The fixture's raw pointers own nothing: the running scene keeps node_ alive once it is added
    // as a child.
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = runScene();
        node_ = Node::create();
        scene_->addChild(node_);
    }
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

struct TimerCase {
    const char* name;
    float interval;
    // Firings after the first: 2 fires three times, 0 fires once, and kRepeatForever never ends.
    unsigned repeat;
    float delay;
    // At 60 frames a second, a 0.5 s delay ends on frame 30 and a 0.1 s interval adds 6 frames
    // each time, giving 30, 36, 42.
    std::vector<int> expected;  // frames that fire within the first 70
};

TEST_F(engine_Scheduler, IntervalsDelaysAndRepeatCountsFireOnTheExpectedFrames) {
    const std::vector<TimerCase> cases = {
        {"every 0.25 s", 0.25f, kRepeatForever, 0.f, {15, 30, 45, 60}},
        {"every frame, 3 times", 0.f, 2, 0.f, {1, 2, 3}},
        {"0.5 s delay then every 0.1 s, 3 times", 0.1f, 2, 0.5f, {30, 36, 42}},
        {"once after 1 s", 0.f, 0, 1.f, {60}},
        {"every 0.3 s, twice", 0.3f, 1, 0.f, {18, 36}},
    };
    for (const auto& c : cases) {
        std::vector<int> fired;
        int frame = 0;
        Node* n = Node::create();
        scene_->addChild(n);
        n->schedule([&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay, "t");
        // The callback reads this same counter by reference, so it is raised before the step and
        // the first stepped frame counts as 1.
        for (frame = 1; frame <= 70; ++frame) frames(1);
        EXPECT_EQ(fired, c.expected) << c.name;
        // A timer with a finite count unschedules itself after its last firing.
        EXPECT_EQ(n->isScheduled("t"), c.repeat == kRepeatForever) << c.name;
        // The endless timer refers to this iteration's locals, so its node must leave the tree
        // before they go out of scope.
        n->removeFromParent();
    }
}

TEST_F(engine_Scheduler, ScheduleOnceFiresOnceAndCanBeCancelled) {
    int fired = 0, cancelled = 0;
    node_->scheduleOnce([&](float) { ++fired; }, 0.5f, "once");
    node_->scheduleOnce([&](float) { ++cancelled; }, 0.5f, "cancel");
    // 0.5 s is 30 frames, so the cancel comes one frame before both timers are due.
    frames(29);
    node_->unschedule("cancel");
    frames(40);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(node_->isScheduled("once"));
}

// The callback schedules a new timer under the key of the one still firing. Three firings 6 frames
// apart end by frame 18, so 30 frames would also expose a fourth.
TEST_F(engine_Scheduler, RescheduleFromInsideItsOwnCallbackIsSafe) {
    int fired = 0;
    std::function<void(float)> again = [&](float) {
        ++fired;
        if (fired < 3) node_->scheduleOnce(again, 0.1f, "chain");
    };
    node_->scheduleOnce(again, 0.1f, "chain");
    frames(30);
    EXPECT_EQ(fired, 3);
}

TEST_F(engine_Scheduler, PausedNodesAndNodesOffTheTreeDoNotTick) {
    int ticks = 0;
    node_->schedule([&](float) { ++ticks; }, "tick");
    frames(5);
    node_->pause();
    frames(5);
    int lateTicks = 0;
    node_->schedule([&](float) { ++lateTicks; }, "added while paused");
    // 60 units in 1 s is one unit a frame, hence 5 after the five frames that follow the resume.
    node_->runAction(MoveBy::create(1.f, {60, 0}));
    frames(5);
    EXPECT_EQ(lateTicks, 0) << "timers added to a paused node wait too";
    EXPECT_FLOAT_EQ(node_->getPositionX(), 0.f) << "and so do its actions";
    node_->resume();
    frames(5);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(lateTicks, 5);
    EXPECT_NEAR(node_->getPositionX(), 5.f, 1e-3);

    int offTree = 0;
    Node* loose = Node::create();
    // No parent holds this node yet, so without its own reference it would be freed when the pool
    // drains during the next frames.
    loose->retain();
    loose->schedule([&](float) { ++offTree; }, "tick");
    frames(5);
    EXPECT_EQ(offTree, 0) << "a node that is not running waits";
    scene_->addChild(loose);
    frames(5);
    EXPECT_EQ(offTree, 5);
    loose->release();
}

TEST_F(engine_Scheduler, UpdatesRunInPriorityOrderAfterActions) {
    std::vector<std::string> log;
    Updater* late = Updater::create(&log, "late");
    Updater* early = Updater::create(&log, "early");
    Updater* normal = Updater::create(&log, "normal");
    scene_->addChild(late);
    scene_->addChild(early);
    scene_->addChild(normal);
    // Neither the order of adding nor that of scheduling matches the expected log, so only
    // priority can produce it: lower runs first, and plain scheduleUpdate falls between -5 and 5.
    late->scheduleUpdateWithPriority(5);
    normal->scheduleUpdate();
    early->scheduleUpdateWithPriority(-5);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "normal", "late"}));
    EXPECT_FLOAT_EQ(normal->lastDt, 1.f / 60.f);

    // An update sees the moves its node's actions made in the same frame.
    normal->runAction(MoveBy::create(0.5f, {30, 0}));
    // Starts at a value the node never has, so a callback that didn't run can't pass. 30 units in
    // 0.5 s is 1 unit in the first frame; a timer run before the actions would see 0.
    float seen = -1.f;
    normal->schedule([&](float) { seen = normal->getPositionX(); }, "peek");
    frames(1);
    EXPECT_NEAR(seen, 1.f, 1e-4);
}

TEST_F(engine_Scheduler, NodeRemovingItselfFromItsUpdateIsSafe) {
    struct SelfRemover : Node {
        void update(float) override { removeFromParent(); }
    };
    auto* n = new SelfRemover();
    n->autorelease();
    scene_->addChild(n);
    n->scheduleUpdate();
    // Watches the node's lifetime without holding a reference, so it expires once the tree and the
    // pool have both let go.
    std::weak_ptr<void> token = n->weakToken();
    frames(2);
    EXPECT_TRUE(token.expired());
}

TEST_F(engine_Scheduler, MainThreadQueueAndFrameHooksRunDuringTheNextFrame) {
    Scheduler* s = Director::getInstance()->getScheduler();
    std::atomic<int> queued{0};
    std::thread worker([&] { s->performFunctionInMainThread([&] { ++queued; }); });
    // Joining first guarantees the function is already queued, so the zero below shows that it
    // waits for a frame.
    worker.join();
    EXPECT_EQ(queued.load(), 0) << "nothing runs off the main loop";
    frames(1);
    EXPECT_EQ(queued.load(), 1);
    frames(1);
    EXPECT_EQ(queued.load(), 1) << "a queued function runs once";

    int hookRuns = 0;
    int id = Director::getInstance()->addFrameHook([&] { ++hookRuns; });
    frames(3);
    Director::getInstance()->removeFrameHook(id);
    frames(3);
    EXPECT_EQ(hookRuns, 3);
}

TEST_F(engine_Scheduler, StoppedAnimationFreezesTheMainLoop) {
    int ticks = 0;
    node_->schedule([&](float) { ++ticks; }, "tick");
    Director* d = Director::getInstance();
    // Calls mainLoop directly because that is where stopping the animation takes effect.
    d->mainLoop();
    d->stopAnimation();
    unsigned before = d->getTotalFrames();
    for (int i = 0; i < 10; ++i) d->mainLoop();
    EXPECT_EQ(d->getTotalFrames(), before);
    EXPECT_EQ(ticks, 1);
    d->startAnimation();
    d->mainLoop();
    // One tick, not eleven: the loops skipped while stopped are not made up afterwards.
    EXPECT_EQ(ticks, 2);
}
