// The play layer: holds the board, the heads-up display, the state machine and almost all
// game logic for the whole life of the process. Declared once here, grouped by subsystem;
// each group's operations are defined in that subsystem's folder (game/board/..., game/props/...).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"

class Block;
class StateMachine;

class MainLayer : public engine::Layer {
public:
    // ---------------------------------------------------------------- creation (game/flow)
    static engine::Scene* scene();
    static MainLayer* create();
    // The process-wide play layer (set when the layer is created).
    static MainLayer* getInstance();
    ~MainLayer() override;
    bool init() override;
    void update(float dt) override;

    // ---------------------------------------------------------------- board (game/board)
    // (board fields and operations go here)

    // ---------------------------------------------------------------- flow and HUD (game/flow)
    // (flow and display fields and operations go here)

    // ---------------------------------------------------------------- props (game/props)
    // (prop inventory, hammer, brush, shuffle, extra time, idle hint go here)

    // ---------------------------------------------------------------- persistence (game/persistence)
    // (saveGame, loadGame, ... go here)
};
