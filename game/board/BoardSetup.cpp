// The board's part of building the play layer: the block atlas and batch, the pooled
// explosions and fireworks, the flash sprite, and the pre-warming of the effects.
#include "engine/base/Log.h"
#include "game/board/Block.h"
#include "game/board/ParticleBlockExplosion.h"
#include "game/content/ResourcePath.h"
#include "game/content/ScreenPictures.h"
#include "game/flow/MainLayer.h"

bool MainLayer::initBoard() {
    blockGrid_.fill(nullptr);
    board_.clear();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ScreenPictures::blockAtlas());
    blockBatch_ = engine::SpriteBatchNode::create(ResourcePath::makeResPath("plist/blocks.png"), 20);
    if (!blockBatch_) {
        engine::logTagged(engine::LogLevel::Error, "board", "the block batch could not be created");
        return false;
    }
    blockBatch_->setPosition(0.f, 0.f);
    addChild(blockBatch_, 1);

    createFireworksPool();

    explosionPool_.clear();
    explosionPool_.reserve(kExplosionPoolSize);
    explosionIndex_ = 0;
    for (int i = 0; i < kExplosionPoolSize; ++i) {
        ParticleBlockExplosion* explosion = ParticleBlockExplosion::create();
        if (!explosion) return false;
        if (!explosion->initWithColor(i % 5))
            engine::logTagged(engine::LogLevel::Warn, "board", "explosion %d has no particle definition", i % 5);
        explosionPool_.push_back(explosion);
        addChild(explosion, 2);
    }

    // Without its picture the board simply does not flash.
    flashSprite_ = engine::Sprite::create(ResourcePath::makeImagePath("white.png"));
    if (flashSprite_) {
        flashSprite_->setVisible(false);
        flashSprite_->setPosition(320.f, 480.f);
        addChild(flashSprite_, 999);
    }

    // The first taps should not be the first use of any effect.
    createFireworks(8, 1.f);
    for (int c = BlockColorRed; c <= BlockColorPurple; ++c)
        createBlockParticlesAt(engine::Vec2(-100.f, -100.f), static_cast<BlockColor>(c));
    return true;
}
