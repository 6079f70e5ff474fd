// Deferred particle motion (the headless runner's mode) draws exactly what moving the
// particles every frame draws: the same emitters, stepped the same frames and drawn on the
// same few of them, give the same vertices to the last bit in both modes, and the counts
// that the game reads never differ.
#include <cstring>
#include <functional>

#include "EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class engine_ParticleMotion : public EngineTest {
protected:
    void TearDown() override {
        ParticleSystem::setMotionDeferred(false);
        EngineTest::TearDown();
    }

    struct Run {
        std::vector<std::vector<Vertex>> drawn;  // one entry per drawn frame
        std::vector<int> counts;                 // the live particles after every frame
    };

    // A fresh scene with one emitter set up by `setup`, stepped `frames` frames; the frames
    // in `drawnFrames` are drawn; `during` may change the emitter after a given frame.
    Run play(bool deferred, const std::function<void(ParticleSystem*)>& setup, int frames,
             const std::vector<int>& drawnFrames, const std::function<void(ParticleSystem*, int)>& during) {
        Director::getInstance()->reset();
        renderer_->setRecording(true);
        ParticleSystem::seedRandom(99);
        ParticleSystem::setMotionDeferred(deferred);
        Scene* scene = runScene();
        ParticleSystem* fx = ParticleSystem::createWithTotalParticles(60);
        fx->setTexture(TextureCache::getInstance()->addImage("p.png"));
        fx->setPosition(320, 480);
        setup(fx);
        scene->addChild(fx);
        Run run;
        size_t next = 0;
        for (int frame = 0; frame < frames; ++frame) {
            const bool draw = next < drawnFrames.size() && drawnFrames[next] == frame;
            Director::getInstance()->stepFrame(draw);
            if (draw) {
                ++next;
                const auto& calls = renderer_->getRecordedDraws();
                run.drawn.push_back(calls.empty() ? std::vector<Vertex>() : calls.front().vertices);
            }
            run.counts.push_back(fx->getParticleCount());
            if (during) during(fx, frame);
        }
        return run;
    }
};

bool sameBits(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

TEST_F(engine_ParticleMotion, DeferredMotionDrawsWhatEagerMotionDraws) {
    writePng("p.png", 8, 8);
    struct Case {
        const char* name;
        std::function<void(ParticleSystem*)> setup;
        int frames;
        std::vector<int> drawnFrames;
        std::function<void(ParticleSystem*, int)> during;
    };
    auto burst = [](ParticleSystem* fx) {
        fx->setDuration(0.001f);
        fx->setEmissionRate(60 / 0.001f);
        fx->setLife(1.2f);
        fx->setLifeVar(0.5f);
        fx->setSpeed(80);
        fx->setSpeedVar(30);
        fx->setAngleVar(180);
        fx->setGravity({0, -50});
        fx->setStartSize(12);
        fx->setEndSize(2);
        fx->setStartSpinVar(90);
        fx->setEndSpin(360);
        fx->setEndColor(Color4F(1, 0.5f, 0, 0));
    };
    auto fountain = [](ParticleSystem* fx) {
        fx->setEmissionRate(40);
        fx->setLife(0.9f);
        fx->setLifeVar(0.4f);
        fx->setSpeed(120);
        fx->setAngle(90);
        fx->setAngleVar(20);
        fx->setRadialAccel(-30);
        fx->setRadialAccelVar(10);
        fx->setTangentialAccel(40);
        fx->setTangentialAccelVar(20);
        fx->setGravity({0, -200});
    };
    const Case cases[] = {
        // A burst drawn a few times at uneven gaps, and after its last particle died.
        {"burst", burst, 120, {0, 5, 6, 31, 70, 119}, nullptr},
        // Never drawn while it lives: the counts alone must agree.
        {"burst never drawn", burst, 120, {}, nullptr},
        // A running emitter drawn so rarely that it owes more frames than it keeps.
        {"fountain past the owed limit", fountain, 900, {10, 400, 899}, nullptr},
        // Gravity changes while particles owe motion under the old one.
        {"gravity changed mid-flight", fountain, 200, {20, 75, 199},
         [](ParticleSystem* fx, int frame) {
             if (frame == 60) fx->setGravity({30, 100});
         }},
        // The emitter moves between drawn frames; free particles stay where they were born.
        {"emitter moving", fountain, 150, {40, 90, 149},
         [](ParticleSystem* fx, int frame) { fx->setPosition(320.f + float(frame), 480.f - float(frame) * 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run eager = play(false, c.setup, c.frames, c.drawnFrames, c.during);
        Run deferred = play(true, c.setup, c.frames, c.drawnFrames, c.during);
        EXPECT_EQ(eager.counts, deferred.counts);
        ASSERT_EQ(eager.drawn.size(), c.drawnFrames.size());
        ASSERT_EQ(deferred.drawn.size(), c.drawnFrames.size());
        bool anyDrawn = false;
        for (size_t i = 0; i < c.drawnFrames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(c.drawnFrames[i]));
            EXPECT_TRUE(sameBits(eager.drawn[i], deferred.drawn[i]));
            anyDrawn = anyDrawn || !eager.drawn[i].empty();
        }
        if (!c.drawnFrames.empty()) {
            EXPECT_TRUE(anyDrawn) << "the case must draw particles to compare";
        }
    }
}

}  // namespace
