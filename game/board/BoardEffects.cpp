// The board's effects on the play layer: block explosions, the flash, the cheer sounds,
// the gift box shake, the windmill's cloud and the points labels of popped blocks.
#include "game/board/BoardEffects.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "game/board/Block.h"
#include "game/board/BoardEvents.h"
#include "game/board/BoardView.h"
#include "game/board/MovingLabel.h"
#include "game/board/ParticleBlockExplosion.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"

namespace {
constexpr int kSoundCheers = 5;
constexpr int kSoundApplause = 6;
constexpr int kSoundShake = 20;
// The gift box's shake is heard once per process, however many boxes shake.
bool g_shakeHeard = false;
}  // namespace

namespace {
constexpr size_t kScoreLabelPoolSize = 64;
}  // namespace

BoardEffects::BoardEffects(engine::Node& layer, const BoardEvents& events) : layer_(layer), events_(events) {}

BoardEffects::~BoardEffects() = default;

void BoardEffects::resetShakeSound() { g_shakeHeard = false; }

bool BoardEffects::createExplosionPool() {
    explosionPool_.clear();
    explosionPool_.reserve(kExplosionPoolSize);
    explosionIndex_ = 0;
    for (int i = 0; i < kExplosionPoolSize; ++i) {
        ParticleBlockExplosion* explosion = ParticleBlockExplosion::create();
        if (!explosion) return false;
        if (!explosion->initWithColor(i % 5))
            engine::logTagged(engine::LogLevel::Warn, "board", "explosion %d has no particle definition", i % 5);
        explosionPool_.push_back(explosion);
        layer_.addChild(explosion, 2);
    }
    return true;
}

void BoardEffects::createFlash() {
    // Without its picture the board simply does not flash.
    flashSprite_ = engine::Sprite::create(ResourcePath::makeImagePath("white.png"));
    if (flashSprite_) {
        flashSprite_->setVisible(false);
        flashSprite_->setPosition(320.f, 480.f);
        layer_.addChild(flashSprite_, 999);
    }
}

// Twenty or more points labels can start in one frame, and the same few texts come back all
// game long (a group's points follow one sequence), so finished labels are kept: one that
// shows the same text needs no new glyph layout, and none is made or destroyed.
MovingLabel* BoardEffects::takeScoreLabel(const std::string& text, const engine::Vec2& at) {
    MovingLabel* free = nullptr;
    for (const auto& kept : scoreLabels_) {
        if (kept->getParent()) continue;  // still flying
        if (kept->getString() == text) {
            kept->reuse(text, at);
            return kept.get();
        }
        if (!free) free = kept.get();
    }
    if (scoreLabels_.size() < kScoreLabelPoolSize || !free) {
        MovingLabel* label = MovingLabel::labelWithString(text, ResourcePath::makeFntPath("wb.fnt"), at, 0);
        if (label && scoreLabels_.size() < kScoreLabelPoolSize) scoreLabels_.emplace_back(label);
        return label;
    }
    free->reuse(text, at);
    return free;
}

void BoardEffects::createBlockParticlesAt(const engine::Vec2& point, BlockColor color) {
    if (explosionPool_.size() < static_cast<size_t>(kExplosionPoolSize)) return;
    int c = ((static_cast<int>(color) % 5) + 5) % 5;
    // Each colour cycles through its own ten explosions.
    explosionIndex_ = (explosionIndex_ + 5) % kExplosionPoolSize;
    ParticleBlockExplosion* explosion = explosionPool_[static_cast<size_t>(explosionIndex_ + c)];
    explosion->resetSystem();
    explosion->setPosition(point, static_cast<BlockColor>(c));
}

void BoardEffects::makeFlashEffect() {
    if (!flashSprite_) return;
    flashSprite_->setVisible(true);
    flashSprite_->setOpacity(255);
    flashSprite_->stopAllActions();
    flashSprite_->runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::Hide::create(), nullptr));
}

void BoardEffects::playCheers() { SoundManager::sharedManager()->playSound(kSoundCheers); }

void BoardEffects::playApplauseSound() { SoundManager::sharedManager()->playSound(kSoundApplause); }

engine::FiniteTimeAction* BoardEffects::makeShakeAnim() {
    if (!g_shakeHeard) {
        g_shakeHeard = true;
        SoundManager::sharedManager()->playSound(kSoundShake);
    }
    return engine::Sequence::create(engine::RotateBy::create(0.15f, 45.f), engine::RotateBy::create(0.3f, -90.f),
                                    engine::RotateBy::create(0.15f, 45.f), nullptr);
}

void BoardEffects::addCloud() {
    if (!events_.cloudAllowed()) return;
    layer_.removeChildByTag(BoardView::kCloudTag);
    engine::Sprite* cloud = engine::Sprite::create(ResourcePath::makeImagePath("cloud.png"));
    if (!cloud) return;
    cloud->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    cloud->setOpacity(0);
    cloud->setScale(Block::s_scale.width, Block::s_scale.height);
    engine::Vec2 p = getcludePosition(rand() % 6);
    cloud->setPosition(p);
    cloud->runAction(engine::FadeIn::create(1.f));
    cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(0.5f, p + engine::Vec2(0.f, 1.f)), engine::MoveTo::create(0.5f, p),
        engine::MoveTo::create(0.5f, p - engine::Vec2(0.f, 1.f)), engine::MoveTo::create(0.5f, p), nullptr)));
    layer_.addChild(cloud, 6, BoardView::kCloudTag);
}

engine::Vec2 BoardEffects::getcludePosition(int i) const {
    static constexpr float kCells[6][2] = {{2.5f, 2.5f}, {2.5f, 5.5f}, {2.5f, 8.5f},
                                           {7.5f, 1.5f}, {7.5f, 4.5f}, {7.5f, 7.5f}};
    float u = 0.5f, v = 0.5f;
    if (i >= 0 && i < 6) {
        u = kCells[i][0];
        v = kCells[i][1];
    }
    return {static_cast<float>(BoardView::boardLeft()) + BoardView::cellWidth() * u,
            kBoardBottom + BoardView::cellHeight() * v};
}

void BoardEffects::removeSprite(engine::Node* node) {
    if (node) layer_.removeChild(node, true);
}
