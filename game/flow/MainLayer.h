// The play layer: holds the board, the heads-up display, the state machine and almost all
// game logic for the whole life of the process. Declared once here, grouped by subsystem;
// each group's operations are defined in that subsystem's folder (game/board/..., game/props/...).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "game/board/BoardTypes.h"

class Block;
class Fireworks;
class ParticleBlockExplosion;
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
    // Board set-up called by init: block atlas and batch, explosion and fireworks pools,
    // flash sprite, multi-touch listener (BoardSetup.cpp).
    bool initBoard();

    // Grid, geometry and blocks (BoardGrid.cpp).
    static int _bannerOffset;               // design units kept free below the board
    Block* blockGrid[kBoardCells] = {};     // row * 10 + col, row 0 at the bottom; not owning
    engine::SpriteBatchNode* blockBatch = nullptr;  // parent of every block on the board
    static int boardLeft();                 // x of the board's left edge
    static float cellWidth();
    static float cellHeight();
    static constexpr float kBoardBottom = 92.f;
    Block* blockAt(int row, int col) const;
    void setBlockAtRow(int row, int col, Block* block);
    engine::Vec2 originBlockPositionAtRow(int row, int col) const;
    Block* findBlockAt(const engine::Vec2& point) const;
    Block* createBlockAtRow(int row, int col, BlockColor color);
    Block* createBlock(BlockColor color);
    void createBlocks();
    std::string getNameFromBlockColor(BlockColor color) const;
    int getBlockValue(int row, int col) const;
    void deselectAllBlocks();

    // Group search, selection, removal and scoring (GroupSearch.cpp, GroupRemoval.cpp).
    int visitSameBlocksAtRow(int row, int col, BlockColor color, BlockState state, int mark);
    void resetvisitFlags();
    void resetSelectCount();
    bool isAnySolution();
    int numberOfBlocks() const;
    static long getScore(long n);
    void selectGroupOf(Block* tapped, const engine::Vec2& touchPoint);  // the board tap
    void displayGainingScore(int n, const engine::Vec2& at, float delay);
    void doCheers(int n, float delay);
    void destroyBlock(BlockColor color);
    void BeginCheckBlocks();
    void EndCheckBlocks();
    static constexpr int kGroupLabelTag = 1;
    static constexpr int kPriceNoteTag = 20150306;

    // Settling (Settle.cpp).
    static int lastLandingFrame;            // frame of the last landing sound, process-wide
    void updateBlocks(float dt);
    void addPopForce(Block* block, float force);
    void checkBlanks(bool unused);
    void fillEmptyBlocks();
    void fillEmptyColumns();
    bool isEmptyColumn(int col) const;
    bool isMovingColumn(int col) const;
    bool isAllBlockCalmDown() const;

    // Special blocks (SpecialBlocks.cpp): pending bomb (6) or rainbow (7), 0 = none.
    int specialColor = 0;
    int specialRow = 0;
    int specialCol = 0;
    int visitBow(Block* bomb);
    int visitRgb(Block* rainbow);

    // Stage target and clearing bonus (StageTarget.cpp).
    int getClearScore() const;
    bool isStageCleared() const;
    int getBonus(int n) const;
    int destroyRemainingBlocks();
    void destroyBlocksImmediately();
    void stageOver(float dt);

    // Touch input (BoardTouch.cpp).
    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void setTouchMode(bool on);

    // Effects (BoardEffects.cpp, FireworksPool.cpp).
    std::vector<ParticleBlockExplosion*> explosionPool;  // children of the layer, z 2
    int explosionIndex = 0;
    std::vector<Fireworks*> freeFireworks_;   // retained while in the free list
    std::vector<Fireworks*> fireworksOnScreen;  // children of the layer while shown
    engine::Sprite* flashSprite = nullptr;
    static constexpr int kCloudTag = 7;
    void createBlockParticlesAt(const engine::Vec2& point, BlockColor color);
    void createFireworksPool();
    void destroyFireworksPool();
    Fireworks* allocFireworks();
    void freeFireworks(Fireworks* fireworks);
    void createFirework();
    void createFireworks(int count, float delay);
    void checkToRemoveFireworks();
    void makeFlashEffect();
    void playCheers();
    void playApplauseSound();
    engine::FiniteTimeAction* makeShakeAnim();  // the gift box runs the returned shake
    void addCloud();
    engine::Vec2 getcludePosition(int i) const;
    void removeSprite(engine::Node* node);

    // ---------------------------------------------------------------- flow and HUD (game/flow)
    // (flow and display fields and operations go here)

    // ---------------------------------------------------------------- props (game/props)
    // (prop inventory, hammer, brush, shuffle, extra time, idle hint go here)

    // ---------------------------------------------------------------- persistence (game/persistence)
    // (saveGame, loadGame, ... go here)
};
