// Action timing at 60 frames per second: ends on the exact frame, intermediate values,
// composition, blinking, eases, and stopping from inside callbacks.
#include "EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

// Each test starts with one node at the origin of a running scene. The scene keeps that node
// alive; node_ and scene_ are plain pointers that own nothing.
class engine_Actions : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = runScene();
        node_ = Node::create();
        scene_->addChild(node_);
    }
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

// Half a second is 30 frames of 1/60 s. Checking both frame 29 and frame 30 catches an end that
// drifts by a frame when the rounded steps are summed.
TEST_F(engine_Actions, HalfSecondMoveEndsExactlyOnFrame30) {
    node_->runAction(MoveTo::create(0.5f, {300, 60}));
    frames(10);
    EXPECT_NEAR(node_->getPositionX(), 100.f, 1e-3) << "a third of the way after 10 of 30 frames";
    EXPECT_NEAR(node_->getPositionY(), 20.f, 1e-3);
    frames(19);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u) << "still running on frame 29";
    frames(1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u) << "done on frame 30";
    // Compared without a tolerance, so the last update has to set the full distance and not a sum
    // of rounded steps.
    EXPECT_EQ(node_->getPosition(), Vec2(300, 60)) << "lands exactly on the end point";
}

// Each case: the action, the frame on which it must have ended.
struct EndFrameCase {
    const char* name;
    // A function, so that the action is made just before it runs; one made with the table would
    // have no node to hold it while earlier cases step their frames.
    std::function<FiniteTimeAction*()> make;
    int endFrame;
};

TEST_F(engine_Actions, CompositesEndOnTheFrameTheirDurationsAddUpTo) {
    // A sequence adds its parts, 0.5 + 0.25 s = 45 frames, while a spawn lasts as long as its
    // longest, 0.7 s = 42. Repeating 0.1 s three times takes 18, an ease keeps the duration of the
    // move inside it, and an instant action still needs one frame.
    const std::vector<EndFrameCase> cases = {
        {"delay 1 s", [] { return DelayTime::create(1.f); }, 60},
        {"sequence 0.5 + 0.25", [] { return Sequence::create(MoveBy::create(0.5f, {1, 0}), FadeOut::create(0.25f), nullptr); }, 45},
        {"spawn of 0.2 and 0.7", [] { return Spawn::create(ScaleTo::create(0.2f, 2.f), RotateBy::create(0.7f, 90), nullptr); }, 42},
        {"repeat 3 x 0.1", [] { return Repeat::create(MoveBy::create(0.1f, {1, 0}), 3); }, 18},
        {"instant", [] { return Show::create(); }, 1},
        {"ease-out 0.3", [] { return EaseOut::create(MoveBy::create(0.3f, {1, 0}), 2.f); }, 18},
        {"blink 1 s", [] { return Blink::create(1.f, 4); }, 60},
        {"jump 0.4", [] { return JumpBy::create(0.4f, {10, 0}, 20, 2); }, 24},
    };
    for (const auto& c : cases) {
        Node* n = Node::create();
        scene_->addChild(n);
        n->runAction(c.make());
        int ended = 0;
        // Stops at the first frame without a running action. If the action outlasts 200 frames,
        // ended stays 0 and the check fails.
        for (int f = 1; f <= 200 && !ended; ++f) {
            frames(1);
            if (n->getNumberOfRunningActions() == 0) ended = f;
        }
        EXPECT_EQ(ended, c.endFrame) << c.name << ": expected to end on frame " << c.endFrame << ", got " << ended;
        n->removeFromParent();
    }
}

TEST_F(engine_Actions, SequenceStartsTheNextStepFromWhereThePreviousEnded) {
    std::vector<int> calledAt;
    // The call notes the director's total frame count, which has to match the frames run in this
    // test. It takes no frame of its own, so the two moves still end together on frame 60.
    node_->runAction(Sequence::create(MoveBy::create(0.5f, {60, 0}), CallFunc::create([&] {
                                          calledAt.push_back(int(Director::getInstance()->getTotalFrames()));
                                      }),
                                      MoveBy::create(0.5f, {0, 30}), nullptr));
    frames(30);
    EXPECT_EQ(calledAt, std::vector<int>{30}) << "the call runs on the frame the move ends";
    EXPECT_NEAR(node_->getPositionX(), 60.f, 1e-3);
    frames(15);
    EXPECT_NEAR(node_->getPositionY(), 15.f, 1e-3);
    frames(15);
    EXPECT_EQ(node_->getPosition(), Vec2(60, 30));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// A round is 0.25 s, or 15 frames, so 600 frames hold 40 calls. Losing one frame at each restart
// would make rounds of 16 and only 37 calls.
TEST_F(engine_Actions, RepeatForeverKeepsAnExactPeriod) {
    int calls = 0;
    node_->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }), nullptr)));
    frames(15);
    EXPECT_EQ(calls, 1);
    frames(14);
    EXPECT_EQ(calls, 1);
    frames(1);
    EXPECT_EQ(calls, 2);
    frames(600 - 30);
    EXPECT_EQ(calls, 40) << "10 s at 0.25 s per round";
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
}

TEST_F(engine_Actions, BlinkHidesFirstHalfOfEachBlinkAndRestoresVisibility) {
    node_->runAction(Blink::create(1.f, 2));  // two blinks of 30 frames
    std::string pattern;
    for (int f = 1; f <= 60; ++f) {
        frames(1);
        pattern += node_->isVisible() ? 'v' : '-';
    }
    // A blink is 30 frames. Frame 15, exactly halfway, still counts as hidden, so 14 visible
    // frames follow. Frame 30 is already the start of the second blink and hidden again, while
    // frame 60 ends the action and shows the node.
    std::string expected = std::string(15, '-') + std::string(14, 'v') + "-" + std::string(15, '-') +
                           std::string(14, 'v') + "v";
    EXPECT_EQ(pattern, expected);
    EXPECT_TRUE(node_->isVisible());

    node_->setVisible(false);
    node_->runAction(Blink::create(0.5f, 1));
    frames(30);
    EXPECT_FALSE(node_->isVisible()) << "a hidden node is hidden again after blinking";
}

// At frame 15 the time is 0.25, and 0.25^(1/2) = 0.5, so the node is at 50 where a plain move
// would be at 25.
TEST_F(engine_Actions, EaseOutCoversMostOfTheWayEarly) {
    node_->runAction(EaseOut::create(MoveBy::create(1.f, {100, 0}), 2.f));
    frames(15);
    EXPECT_NEAR(node_->getPositionX(), 100.f * std::sqrt(0.25f), 1e-2) << "t^(1/rate) at a quarter";
    frames(45);
    EXPECT_NEAR(node_->getPositionX(), 100.f, 1e-3);
}

TEST_F(engine_Actions, FadesScalesRotationsAndTintsReachTheirTargets) {
    node_->setOpacity(0);
    node_->runAction(Spawn::create(FadeIn::create(0.5f), ScaleTo::create(0.5f, 2.f, 3.f),
                                   RotateTo::create(0.5f, 270.f), TintTo::create(0.5f, 0, 128, 255), nullptr));
    // Halfway the opacity is 127.5, so a tolerance of 1 accepts either rounding. From 0 to 270
    // degrees the short way is -90, half of which is -45.
    frames(15);
    EXPECT_NEAR(node_->getOpacity(), 128, 1);
    EXPECT_NEAR(node_->getRotation(), -45.f, 1e-3) << "RotateTo turns the short way";
    frames(15);
    EXPECT_EQ(node_->getOpacity(), 255);
    EXPECT_FLOAT_EQ(node_->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(node_->getScaleY(), 3.f);
    EXPECT_EQ(node_->getColor(), Color3B(0, 128, 255));
}

TEST_F(engine_Actions, JumpRisesBetweenHopsAndLandsOnTheTarget) {
    // Two hops in 60 frames take 30 each. At frame 15 the hop adds its full 40 to a quarter of the
    // 30 rise, 7.5; at frame 30 the hop adds nothing and half the rise, 15, remains.
    node_->runAction(JumpTo::create(1.f, {90, 30}, 40, 2));
    frames(15);  // the top of the first hop
    EXPECT_NEAR(node_->getPositionY(), 40.f + 7.5f, 1e-3);
    frames(15);  // between the hops
    EXPECT_NEAR(node_->getPositionY(), 15.f, 1e-3);
    frames(30);
    EXPECT_EQ(node_->getPosition(), Vec2(90, 30));
}

// Each move has to add its own step to the current position. If it set start plus offset instead,
// the later one would wipe out the other's progress.
TEST_F(engine_Actions, TwoMovesAtOnceAddUp) {
    node_->runAction(MoveBy::create(0.5f, {100, 0}));
    node_->runAction(MoveBy::create(0.5f, {0, 50}));
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 100.f, 1e-3);
    EXPECT_NEAR(node_->getPositionY(), 50.f, 1e-3);
}

TEST_F(engine_Actions, StoppingFromInsideACallbackAndRemoveSelfAreSafe) {
    Node* n = Node::create();
    scene_->addChild(n);
    // Watches the node without owning it, so the test can tell that it was freed.
    std::weak_ptr<void> token = n->weakToken();
    bool after = false;
    // The callback stops the very sequence that is calling it, so that sequence has to outlive the
    // call and then not go on to its next step.
    n->runAction(Sequence::create(CallFuncN::create([](Node* t) { t->stopAllActions(); }),
                                  CallFunc::create([&] { after = true; }), nullptr));
    frames(2);
    EXPECT_FALSE(after) << "steps after a stop must not run";

    // 0.1 s is 6 frames: the node is still attached after 5 and gone after the sixth. From then on
    // n points to freed memory, so only the scene and the token are checked.
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    frames(5);
    EXPECT_EQ(n->getParent(), scene_);
    frames(1);
    EXPECT_EQ(scene_->getChildrenCount(), 1u) << "only the fixture's node is left";
    EXPECT_TRUE(token.expired()) << "a removed node with no owner is freed on the frame it leaves";
}

TEST_F(engine_Actions, ActionsOfPausedNodesWaitAndTagsFindThem) {
    Action* move = MoveBy::create(1.f, {60, 0});
    move->setTag(7);
    node_->runAction(move);
    EXPECT_EQ(node_->getActionByTag(7), move);
    frames(30);
    // The 30 paused frames do not count towards the move: it stays at 30 of 60 and needs 30 more
    // after resuming. Once finished, it is no longer found by its tag.
    node_->pause();
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 30.f, 1e-3);
    node_->resume();
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 60.f, 1e-3);
    EXPECT_EQ(node_->getActionByTag(7), nullptr);

    node_->runAction(MoveBy::create(1.f, {1, 0}))->setTag(8);
    node_->stopActionByTag(8);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// The game derives its own interval actions and reads the normalised time.
class RecordingAction : public ActionInterval {
public:
    // autorelease leaves the caller nothing to delete; the node holds the action while it runs.
    // The vector is kept as a plain pointer and has to outlive the action.
    static RecordingAction* create(float d, std::vector<float>* out) {
        auto* a = new RecordingAction();
        a->initWithDuration(d);
        a->out_ = out;
        a->autorelease();
        return a;
    }
    void update(float t) override { out_->push_back(t); }

private:
    std::vector<float>* out_ = nullptr;
};

// 0.1 s is 6 frames, so the values go from 1/6 to 1. Ten frames are run to show that no update
// comes after the end.
TEST_F(engine_Actions, DerivedIntervalActionGetsOneUpdatePerFrameEndingAtOne) {
    std::vector<float> ts;
    node_->runAction(RecordingAction::create(0.1f, &ts));
    frames(10);
    ASSERT_EQ(ts.size(), 6u);
    EXPECT_NEAR(ts[0], 1.f / 6.f, 1e-4);
    EXPECT_FLOAT_EQ(ts.back(), 1.f);
}

// A running action carries the progress of one node, so the second node gets a clone. It is taken
// before any frame passes, so both start level and finish alike after 60 frames.
TEST_F(engine_Actions, ClonesRunIndependently) {
    auto* original = Sequence::create(MoveBy::create(0.5f, {10, 0}), ScaleTo::create(0.5f, 2.f), nullptr);
    Node* other = Node::create();
    scene_->addChild(other);
    node_->runAction(original);
    other->runAction(original->clone());
    frames(60);
    EXPECT_EQ(node_->getPosition(), other->getPosition());
    EXPECT_FLOAT_EQ(other->getScale(), 2.f);
}
