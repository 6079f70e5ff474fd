// Board effects: the fireworks pool and its bound, the block explosion cycle, the frame
// based ease-out move, self-removing labels and the points labels' reused flights, the flash
// and the windmill cloud.
#include <set>

#include "BoardFixture.h"
#include "game/board/DrawLayer.h"
#include "game/board/EasyOut.h"
#include "game/board/Fireworks.h"
#include "game/board/MovingLabel.h"
#include "game/board/ParticleBlockExplosion.h"

using Effects = BoardFixture;

// Asking for more fireworks than there are emitters must drop the surplus rather than queue it.
// Six seconds are stepped, long enough to notice a late firework.
TEST_F(Effects, FireworksAreBoundedByTheTwentyEmitterPool) {
    // The start-up pre-warm shows 8 fireworks from 1 s on; let them finish first.
    ASSERT_TRUE(stepUntil([&] { return fireworkPlays() == 8 && layer->boardView().fireworks().fireworksOnScreen().empty(); }, 900));
    EXPECT_EQ(layer->boardView().fireworks().freeFireworksList().size(), 20u);
    engine::AudioEngine::getInstance()->resetStats();

    layer->boardView().fireworks().createFireworks(30, 0.f);
    size_t most = 0;
    for (int f = 0; f < 6 * 60; ++f) {
        step();
        most = std::max(most, layer->boardView().fireworks().fireworksOnScreen().size());
        // An emitter is in exactly one of the two lists, so their sizes add up to 20 in every
        // frame; a lost or doubled emitter breaks the sum.
        EXPECT_EQ(layer->boardView().fireworks().fireworksOnScreen().size() + layer->boardView().fireworks().freeFireworksList().size(), 20u);
    }
    EXPECT_LE(most, 20u);
    // Each firework plays one of two sounds and the helper adds both, so the play count equals the
    // number shown.
    EXPECT_EQ(fireworkPlays(), 20) << "30 asked, 20 shown";
}

// The calls are made without stepping, so no emitter can come back in between: 20 of them empty
// the free list, and the next one must neither show nor play anything.
TEST_F(Effects, FullPoolShowsNoFurtherFireworkAndEmittersReturnWhenTheirParticlesAreGone) {
    ASSERT_TRUE(stepUntil([&] { return layer->boardView().fireworks().fireworksOnScreen().empty() && layer->boardView().fireworks().freeFireworksList().size() == 20u && fireworkPlays() == 8; }, 900));
    engine::AudioEngine::getInstance()->resetStats();
    for (int i = 0; i < 20; ++i) layer->boardView().fireworks().createFirework();
    EXPECT_EQ(layer->boardView().fireworks().fireworksOnScreen().size(), 20u);
    EXPECT_TRUE(layer->boardView().fireworks().freeFireworksList().empty());
    layer->boardView().fireworks().createFirework();
    EXPECT_EQ(layer->boardView().fireworks().fireworksOnScreen().size(), 20u);
    EXPECT_EQ(fireworkPlays(), 20);
    // Fireworks hang directly on the play layer at double size, at a spot inside x 80 to 558 and y
    // 520 to 758.
    for (Fireworks* f : layer->boardView().fireworks().fireworksOnScreen()) {
        EXPECT_EQ(f->getParent(), layer);
        EXPECT_FLOAT_EQ(f->getScale(), 2.f);
        EXPECT_GE(f->getPositionX(), 80.f);
        EXPECT_LE(f->getPositionX(), 558.f);
        EXPECT_GE(f->getPositionY(), 520.f);
        EXPECT_LE(f->getPositionY(), 758.f);
    }
    // Particles must exist first; otherwise the check below, that emitters come back without any,
    // would prove nothing.
    step(2);
    ASSERT_GT(layer->boardView().fireworks().fireworksOnScreen().front()->getParticleCount(), 0);
    bool returnedAlive = false;
    ASSERT_TRUE(stepUntil([&] {
        // Looked at in every frame of the wait, so an emitter put back too early is caught even if
        // its particles die out later. A free emitter must also be detached from the layer.
        for (const auto& f : layer->boardView().fireworks().freeFireworksList())
            if (f->getParticleCount() > 0 || f->getParent()) returnedAlive = true;
        return layer->boardView().fireworks().freeFireworksList().size() == 20u;
    }, 400));
    EXPECT_FALSE(returnedAlive);
    EXPECT_TRUE(layer->boardView().fireworks().fireworksOnScreen().empty());
}

TEST_F(Effects, EleventhExplosionOfAColourRestartsTheOldest) {
    std::vector<ParticleBlockExplosion*> reds;
    // The pool interleaves five colours, so reds sit at indexes 0, 5, 10 and so on up to 45, ten
    // in all.
    for (size_t i = 0; i < layer->boardView().effects().explosionPool().size(); i += 5) reds.push_back(layer->boardView().effects().explosionPool()[i]);
    ASSERT_EQ(reds.size(), 10u);
    // The explosions are told apart by their x, 10 to 110. The eleventh takes over the emitter of
    // the first, so x = 10 disappears and 20 to 110 remain.
    for (int k = 1; k <= 11; ++k) layer->boardView().effects().createBlockParticlesAt(engine::Vec2(10.f * float(k), 500.f), BlockColorRed);
    std::set<float> xs;
    for (ParticleBlockExplosion* e : reds) {
        xs.insert(e->getPositionX());
        EXPECT_FLOAT_EQ(e->getScale(), 0.5f);
    }
    std::set<float> expected;
    for (int k = 2; k <= 11; ++k) expected.insert(10.f * float(k));
    EXPECT_EQ(xs, expected) << "the first explosion was reused by the eleventh";
    // A bomb and a rainbow tint as green and blue: they use those colours' explosions.
    layer->boardView().effects().createBlockParticlesAt(engine::Vec2(7.f, 7.f), BlockColorBoom);
    int greens = 0;
    // Greens are offset by one in the pool: 1, 6, 11 and so on. No red explosion used x = 7, so a
    // match can only come from the bomb.
    for (size_t i = 1; i < layer->boardView().effects().explosionPool().size(); i += 5)
        if (layer->boardView().effects().explosionPool()[i]->getPositionX() == 7.f) ++greens;
    EXPECT_EQ(greens, 1);
}

// Each frame covers a fixed fraction of what is left, so the distance shrinks geometrically. At a
// quarter per frame, 80 is down to about 0.25 after 20 frames.
TEST_F(Effects, EasyOutMovesAFractionOfTheRemainingDistanceEachFrame) {
    engine::Node* node = engine::Node::create();
    layer->addChild(node);
    node->setPosition(100.f, 100.f);
    node->runAction(EasyOut::create(1.f, engine::Vec2(100.f, 180.f), 0.25f));
    step();
    EXPECT_FLOAT_EQ(node->getPositionY(), 120.f) << "a quarter of 80 in the first frame";
    step(19);
    EXPECT_LT(180.f - node->getPositionY(), 0.8f) << "almost all the way within 20 frames";
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);

    engine::Node* slow = engine::Node::create();
    layer->addChild(slow);
    slow->setPosition(0.f, 0.f);
    slow->runAction(EasyOut::create(1.f, engine::Vec2(0.f, 1000.f), 0.1f));
    // After one second the action has ended with about 1000 x 0.9^60 = 1.8 still to go. Callers
    // that need the exact end position must set it themselves.
    step(60);
    EXPECT_EQ(slow->getNumberOfRunningActions(), 0u);
    const float left = 1000.f - slow->getPositionY();
    EXPECT_GT(left, 0.f) << "not snapped to the target";
    EXPECT_LT(left, 2.f) << "within 0.2 % of the start distance";
}

TEST_F(Effects, MovingLabelStaysUntilItsLastActionEndsThenRemovesItself) {
    MovingLabel* label = MovingLabel::labelWithString("123", "fnt/wb.fnt", engine::Vec2(320.f, 480.f), 0);
    ASSERT_NE(label, nullptr);
    // The label takes itself off the layer, which could free it; the extra reference keeps it
    // valid for the checks until the matching release.
    label->retain();
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // The actions are started before the label can see its first frame, because a label with none
    // running removes itself. Delay and fade last 60 frames together, so it is still there after
    // 50 and gone after 65.
    label->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f), nullptr));
    layer->addChild(label);
    step(50);
    EXPECT_EQ(label->getParent(), layer) << "still fading";
    step(15);
    EXPECT_EQ(label->getParent(), nullptr);
    label->release();

    MovingLabel* idle = MovingLabel::labelWithString("7", "fnt/wb.fnt", engine::Vec2(0.f, 0.f), 0);
    idle->retain();
    layer->addChild(idle);
    step(2);
    EXPECT_EQ(idle->getParent(), nullptr) << "a label without actions goes at once";
    idle->release();
}

// A popped block's points fly to the score display; a later pop with the same points takes
// the finished label back and must fly it exactly as the first time, big-group look aside.
TEST_F(Effects, ReusedPointsLabelFliesLikeTheFirstFlight) {
    // One flight as seen from outside, frame by frame. The label is compared and read after its
    // flight has ended, which relies on finished labels being kept for reuse.
    struct Flight {
        MovingLabel* label = nullptr;
        std::vector<engine::Vec2> positions;
        std::vector<float> scales;
    };
    auto fly = [&](bool bigGroup) {
        Flight f;
        Block* block = layer->boardView().createBlockAtRow(3, 4, BlockColorBlue);
        block->subScore = 45;
        block->bigGroup = bigGroup;
        // The call returns no label, so the new one is found as the child that was not on the
        // layer before.
        std::set<engine::Node*> before(layer->getChildren().begin(), layer->getChildren().end());
        block->createSubScoreTo(engine::Vec2(320.f, 849.f));
        for (engine::Node* child : layer->getChildren())
            if (!before.count(child)) f.label = dynamic_cast<MovingLabel*>(child);
        // The block goes before the flight is stepped, as a popped block would, so the label has
        // to fly without it. Cell (3, 4) is thereby free for the next flight.
        layer->boardView().blockBatch()->removeChild(block, true);
        layer->boardView().setBlockAtRow(3, 4, nullptr);
        if (!f.label) return f;
        // The limit of 200 frames ends the loop if a label never leaves.
        while (f.label->getParent() && f.positions.size() < 200) {
            step();
            f.positions.push_back(f.label->getPosition());
            f.scales.push_back(f.label->getScale());
        }
        return f;
    };
    const Flight first = fly(false);
    ASSERT_NE(first.label, nullptr);
    EXPECT_EQ(first.positions.size(), 60u) << "a second of flight, then the label goes";
    EXPECT_FLOAT_EQ(first.scales.back(), 0.8f);
    // Only positions are compared for the big group, since its scale starts at 1.5 instead.
    const Flight big = fly(true);
    EXPECT_EQ(big.label, first.label) << "the finished label is taken again";
    EXPECT_FLOAT_EQ(big.label->getScale(), 0.8f) << "a big group's label shrinks from 1.5 to the same end";
    EXPECT_EQ(big.positions, first.positions);
    // Flown once more after the big group, this time comparing scales too: a start scale of 1.5
    // left on the label would show here.
    const Flight again = fly(false);
    EXPECT_EQ(again.label, first.label);
    EXPECT_EQ(again.positions, first.positions);
    EXPECT_EQ(again.scales, first.scales);
}

// The flash is at full strength as soon as it is asked for, before any frame. A fifth of a second
// is 12 frames, and the thirteenth leaves room for the hiding step.
TEST_F(Effects, FlashFadesOutInAFifthOfASecond) {
    ASSERT_NE(layer->boardView().effects().flashSprite(), nullptr);
    EXPECT_FALSE(layer->boardView().effects().flashSprite()->isVisible());
    layer->boardView().effects().makeFlashEffect();
    EXPECT_TRUE(layer->boardView().effects().flashSprite()->isVisible());
    EXPECT_EQ(layer->boardView().effects().flashSprite()->getOpacity(), 255);
    step(13);
    EXPECT_FALSE(layer->boardView().effects().flashSprite()->isVisible());
}

TEST_F(Effects, CheerPlaysItsSoundsAndFlashAfterTheDelay) {
    layer->boardView().doCheers(8, 0.5f);
    EXPECT_EQ(plays("cheers.mp3"), 0);
    // Half a second is 30 frames. Two more let the cheer start, yet stay well inside the flash's
    // 12 frames, so it is still visible below.
    step(32);
    EXPECT_EQ(plays("cheers.mp3"), 1);
    EXPECT_EQ(plays("applause.mp3"), 1);
    EXPECT_TRUE(layer->boardView().effects().flashSprite()->isVisible());
    layer->boardView().doCheers(5, 0.f);
    step(2);
    EXPECT_EQ(plays("cheers.mp3"), 1) << "five blocks get no cheer";
}

// Stage 2 has no windmill meter and gets no cloud, while stage 12 has one. The cloud starts fully
// transparent, and asking again while one is there adds no second.
TEST_F(Effects, CloudOnlyWithTheWindmillMeterAndAtItsSixPlaces) {
    layer->progress().setStage(2);
    layer->boardView().effects().addCloud();
    EXPECT_EQ(layer->getChildByTag(BoardView::kCloudTag), nullptr);
    layer->progress().setStage(12);
    layer->boardView().effects().addCloud();
    engine::Node* cloud = layer->getChildByTag(BoardView::kCloudTag);
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getLocalZOrder(), 6);
    EXPECT_EQ(cloud->getOpacity(), 0);
    layer->boardView().effects().addCloud();
    // Counted by hand, because a lookup by tag returns a single child and would hide a duplicate.
    int clouds = 0;
    for (engine::Node* child : layer->getChildren())
        if (child->getTag() == BoardView::kCloudTag) ++clouds;
    EXPECT_EQ(clouds, 1);
    // Cell coordinates (2.5, 2.5), (7.5, 1.5) and the fallback (0.5, 0.5).
    EXPECT_EQ(layer->boardView().effects().getcludePosition(0), engine::Vec2(160.f, 252.f));
    EXPECT_EQ(layer->boardView().effects().getcludePosition(3), engine::Vec2(480.f, 188.f));
    // Index 5 is the cell position (7.5, 7.5): x = 7.5 x 64 = 480 and y = 92 + 480 = 572. Index 9
    // lies outside the six places and gets the fallback.
    EXPECT_EQ(layer->boardView().effects().getcludePosition(5), engine::Vec2(480.f, 572.f));
    EXPECT_EQ(layer->boardView().effects().getcludePosition(9), engine::Vec2(32.f, 124.f));
}

// Both calls must return a usable animation even though at most one of them plays the sound.
TEST_F(Effects, GiftBoxShakePlaysItsSoundOnlyOnceInTheProcess) {
    int before = plays("shake.mp3");
    engine::FiniteTimeAction* a = layer->boardView().effects().makeShakeAnim();
    engine::FiniteTimeAction* b = layer->boardView().effects().makeShakeAnim();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(b->getDuration(), 0.6f);
    // At most one rather than exactly one, since an earlier test in the same process may already
    // have used up the single play.
    EXPECT_LE(plays("shake.mp3") - before, 1);
    engine::Node* box = engine::Node::create();
    layer->addChild(box);
    box->runAction(b);
    // The shake lasts 0.6 s, or 36 frames. Ten frames in, the box is tilted, and after 50 it must
    // be upright again, apart from rounding.
    step(10);
    EXPECT_GT(box->getRotation(), 0.f);
    step(40);
    EXPECT_NEAR(box->getRotation(), 0.f, 1e-3f);
}

// The frame has no vertices until it is first stepped. An equal count three frames later shows
// that the old outline is cleared before each new one; otherwise the count would grow with every
// frame.
TEST_F(Effects, WarningFrameDrawsARedOutlineEachFrame) {
    DrawLayer* frame = DrawLayer::create();
    ASSERT_NE(frame, nullptr);
    layer->addChild(frame, 1000);
    EXPECT_EQ(frame->getVertexCount(), 0u);
    step(1);
    const size_t drawn = frame->getVertexCount();
    EXPECT_GT(drawn, 0u);
    step(3);
    EXPECT_EQ(frame->getVertexCount(), drawn) << "redrawn, not accumulated";
}
