// Scene switching: run, replace (old scene cleaned up), push and pop, and reset.
#include "EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
// Writes its name to a shared list on entering and leaving, so a test can compare the whole order
// of scene changes at once.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(std::vector<std::string>* log, std::string name) {
        auto* s = new LoggingScene();
        s->init();
        // The list is borrowed, not owned. It must outlive the scene and be set before the scene
        // is entered, as onEnter() writes through it unchecked.
        s->log_ = log;
        s->setName(name);
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back("enter " + getName());
    }
    void onExit() override {
        // Logged before the base class leaves, mirroring onEnter(), so both lines are written
        // while the base scene is entered.
        log_->push_back("exit " + getName());
        Scene::onExit();
    }

private:
    std::vector<std::string>* log_ = nullptr;
};
}  // namespace

class engine_Director : public EngineTest {};

TEST_F(engine_Director, ReplacePushAndPopSwitchScenesOnTheNextFrame) {
    std::vector<std::string> log;
    Director* d = Director::getInstance();
    auto* a = LoggingScene::create(&log, "a");
    // The first scene becomes the running one at once. Later changes wait for a frame.
    d->runWithScene(a);
    EXPECT_EQ(d->getRunningScene(), a);

    auto* b = LoggingScene::create(&log, "b");
    int timerOfA = 0;
    a->schedule([&](float) { ++timerOfA; }, "t");
    std::weak_ptr<void> tokenA = a->weakToken();
    d->replaceScene(b);
    EXPECT_EQ(d->getRunningScene(), a) << "the switch waits for the next frame";
    frames(1);
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_TRUE(tokenA.expired()) << "the replaced scene is released";
    frames(3);
    // The one tick comes from the frame that made the switch, in which timers ran before the scene
    // changed.
    EXPECT_EQ(timerOfA, 1) << "the replaced scene's timers are cleaned up";

    auto* c = LoggingScene::create(&log, "c");
    d->pushScene(c);
    frames(1);
    EXPECT_EQ(d->getRunningScene(), c);
    EXPECT_EQ(d->getSceneCount(), 2u);
    d->popScene();
    frames(1);
    EXPECT_EQ(d->getRunningScene(), b);
    // Pushing makes b exit but keeps it, so popping c enters the same b a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "enter c", "exit c",
                                             "enter b"}));
    d->popScene();
    frames(1);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_TRUE(d->isEnded()) << "popping the last scene ends the director";
}

TEST_F(engine_Director, ResetTearsDownScenesTimersAndCaches) {
    Director* d = Director::getInstance();
    Scene* scene = runScene();
    scene->schedule([](float) {}, "t");
    writePng("a.png", 2, 2);
    ASSERT_NE(TextureCache::getInstance()->addImage("a.png"), nullptr);
    // Makes the frame count non-zero, so the zero after the reset means something.
    frames(5);
    d->reset();
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getTotalFrames(), 0u);
    EXPECT_EQ(d->getScheduler()->getTimerCount(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
    EXPECT_EQ(d->getActionManager()->getTargetCount(), 0u);
}

TEST_F(engine_Director, DesignSizeAndFrameToDesignMapping) {
    Director* d = Director::getInstance();
    d->setRenderer(std::make_unique<NullRenderer>(Size(540, 960)));
    // The design size stays 640 x 960 whatever the frame size is.
    EXPECT_EQ(d->getWinSize(), Size(640, 960));
    EXPECT_EQ(d->getFrameSize(), Size(540, 960));
    Vec2 p = d->convertToDesign({270, 0});
    // 270 is the middle of a 540-wide frame and maps to the middle of the design, 270 * 640 / 540
    // = 320.
    EXPECT_NEAR(p.x, 320, 1e-3);
    EXPECT_NEAR(p.y, 960, 1e-3) << "frame pixels have y down";
}
