// The board's effects: the pooled block explosions, the flash, the cheer and shake sounds,
// the windmill's cloud and the reused labels of popped blocks' points. Depends on engine
// nodes and the content folder's sounds and pictures; asks BoardEvents whether the cloud shows.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/board/BoardTypes.h"

struct BoardEvents;
class MovingLabel;
class ParticleBlockExplosion;

class BoardEffects {
public:
    // Effects are added to `layer`; `events` is the board's and outlives this object.
    BoardEffects(engine::Node& layer, const BoardEvents& events);
    ~BoardEffects();
    BoardEffects(const BoardEffects&) = delete;
    BoardEffects& operator=(const BoardEffects&) = delete;

    // Process-wide: the gift box's shake is heard once per process.
    static void resetShakeSound();

    // The fifty explosions (ten per colour) and the white flash, made once at start-up;
    // false when an explosion cannot be made.
    bool createExplosionPool();
    void createFlash();

    const std::vector<ParticleBlockExplosion*>& explosionPool() const { return explosionPool_; }  // children of the layer, z 2
    engine::Sprite* flashSprite() const { return flashSprite_; }
    void createBlockParticlesAt(const engine::Vec2& point, BlockColor color);
    void makeFlashEffect();
    void playCheers();
    void playApplauseSound();
    engine::FiniteTimeAction* makeShakeAnim();  // the gift box runs the returned shake
    void addCloud();
    engine::Vec2 getcludePosition(int i) const;
    void removeSprite(engine::Node* node);
    // A label of a popped block's points showing `text`, centred on `at`, not yet added.
    MovingLabel* takeScoreLabel(const std::string& text, const engine::Vec2& at);

private:
    engine::Node& layer_;
    const BoardEvents& events_;
    std::vector<ParticleBlockExplosion*> explosionPool_;
    int explosionIndex_ = 0;
    engine::Sprite* flashSprite_ = nullptr;
    // Labels of popped blocks' points kept for reuse; those without a parent are free.
    std::vector<engine::RefPtr<MovingLabel>> scoreLabels_;
};
