// BoardView's making and its part of building the play layer: the block atlas and batch,
// the pooled explosions and fireworks, the flash sprite, and the pre-warming of the effects.
#include "game/board/BoardView.h"

#include "engine/base/Log.h"
#include "game/board/Block.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardInput.h"
#include "game/board/FireworksPool.h"
#include "game/content/ResourcePath.h"
#include "game/content/ScreenPictures.h"

BoardView::BoardView(engine::Node& layer, BoardModel& model, StageProgress& progress, PlayFlags& flags,
                     BoardEvents events)
    : layer_(layer),
      model_(model),
      progress_(progress),
      flags_(flags),
      events_(std::move(events)),
      fireworks_(std::make_unique<FireworksPool>(layer)),
      effects_(std::make_unique<BoardEffects>(layer, events_)),
      input_(std::make_unique<BoardInput>(layer, *this, flags, events_)) {}

BoardView::~BoardView() = default;

void BoardView::resetBoardSounds() {
    BoardEffects::resetShakeSound();
    s_lastLandingFrame = 0;
}

bool BoardView::initBoard() {
    blockGrid_.fill(nullptr);
    model_.clear();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ScreenPictures::blockAtlas());
    blockBatch_ = engine::SpriteBatchNode::create(ResourcePath::makeResPath("plist/blocks.png"), 20);
    if (!blockBatch_) {
        engine::logTagged(engine::LogLevel::Error, "board", "the block batch could not be created");
        return false;
    }
    blockBatch_->setPosition(0.f, 0.f);
    layer_.addChild(blockBatch_, 1);

    fireworks_->createFireworksPool();
    if (!effects_->createExplosionPool()) return false;
    effects_->createFlash();

    // The first taps should not be the first use of any effect.
    fireworks_->createFireworks(8, 1.f);
    for (int c = BlockColorRed; c <= BlockColorPurple; ++c)
        effects_->createBlockParticlesAt(engine::Vec2(-100.f, -100.f), static_cast<BlockColor>(c));
    return true;
}
