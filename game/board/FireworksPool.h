// The board's fireworks: twenty burst emitters made at start-up and reused, so no particle
// system is created during play and at most twenty show at once. Depends on engine nodes
// and the content folder's sounds.
#pragma once

#include <vector>

#include "engine/Engine.h"

class Fireworks;

class FireworksPool {
public:
    // Fireworks are shown on `layer` and their start is scheduled on it.
    explicit FireworksPool(engine::Node& layer);
    ~FireworksPool();
    FireworksPool(const FireworksPool&) = delete;
    FireworksPool& operator=(const FireworksPool&) = delete;

    const std::vector<engine::RefPtr<Fireworks>>& freeFireworksList() const { return freeFireworksList_; }
    const std::vector<Fireworks*>& fireworksOnScreen() const { return fireworksOnScreen_; }  // children of the layer while shown
    void createFireworksPool();
    void destroyFireworksPool();
    Fireworks* allocFireworks();
    void freeFireworks(Fireworks* fireworks);
    void createFirework();
    void createFireworks(int count, float delay);
    // Takes the finished ones off the layer and back into the pool (every frame).
    void checkToRemoveFireworks();

private:
    engine::Node& layer_;
    std::vector<engine::RefPtr<Fireworks>> freeFireworksList_;  // the pool keeps them alive
    std::vector<Fireworks*> fireworksOnScreen_;
};
