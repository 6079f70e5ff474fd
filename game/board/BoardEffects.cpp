// The board's effects on the play layer: block explosions, the flash, the cheer sounds,
// the gift box shake and the windmill's cloud.
#include <cstdlib>

#include "game/board/Block.h"
#include "game/board/MovingLabel.h"
#include "game/board/ParticleBlockExplosion.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"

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

// Twenty or more points labels can start in one frame, and the same few texts come back all
// game long (a group's points follow one sequence), so finished labels are kept: one that
// shows the same text needs no new glyph layout, and none is made or destroyed.
MovingLabel* MainLayer::takeScoreLabel(const std::string& text, const engine::Vec2& at) {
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

void MainLayer::resetBoardSounds() {
    g_shakeHeard = false;
    s_lastLandingFrame = 0;
}

void MainLayer::createBlockParticlesAt(const engine::Vec2& point, BlockColor color) {
    if (explosionPool_.size() < static_cast<size_t>(kExplosionPoolSize)) return;
    int c = ((static_cast<int>(color) % 5) + 5) % 5;
    // Each colour cycles through its own ten explosions.
    explosionIndex_ = (explosionIndex_ + 5) % kExplosionPoolSize;
    ParticleBlockExplosion* explosion = explosionPool_[static_cast<size_t>(explosionIndex_ + c)];
    explosion->resetSystem();
    explosion->setPosition(point, static_cast<BlockColor>(c));
}

void MainLayer::makeFlashEffect() {
    if (!flashSprite_) return;
    flashSprite_->setVisible(true);
    flashSprite_->setOpacity(255);
    flashSprite_->stopAllActions();
    flashSprite_->runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::Hide::create(), nullptr));
}

void MainLayer::playCheers() { SoundManager::sharedManager()->playSound(kSoundCheers); }

void MainLayer::playApplauseSound() { SoundManager::sharedManager()->playSound(kSoundApplause); }

engine::FiniteTimeAction* MainLayer::makeShakeAnim() {
    if (!g_shakeHeard) {
        g_shakeHeard = true;
        SoundManager::sharedManager()->playSound(kSoundShake);
    }
    return engine::Sequence::create(engine::RotateBy::create(0.15f, 45.f), engine::RotateBy::create(0.3f, -90.f),
                                    engine::RotateBy::create(0.15f, 45.f), nullptr);
}

void MainLayer::addCloud() {
    if (!getMillSure()) return;
    removeChildByTag(kCloudTag);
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
    addChild(cloud, 6, kCloudTag);
}

engine::Vec2 MainLayer::getcludePosition(int i) const {
    static constexpr float kCells[6][2] = {{2.5f, 2.5f}, {2.5f, 5.5f}, {2.5f, 8.5f},
                                           {7.5f, 1.5f}, {7.5f, 4.5f}, {7.5f, 7.5f}};
    float u = 0.5f, v = 0.5f;
    if (i >= 0 && i < 6) {
        u = kCells[i][0];
        v = kCells[i][1];
    }
    return {static_cast<float>(boardLeft()) + cellWidth() * u, kBoardBottom + cellHeight() * v};
}

void MainLayer::removeSprite(engine::Node* node) {
    if (node) removeChild(node, true);
}
