// Block: the sprite of one board cell and its own frame-by-frame motion.
#include "game/board/Block.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardView.h"
#include "game/board/EasyOut.h"
#include "game/board/MovingLabel.h"
#include "game/content/ResourcePath.h"

engine::Size Block::s_scale{1.f, 1.f};

Block* Block::createWithFile(const std::string& name, bool fromFrame) {
    auto* block = new (std::nothrow) Block();
    if (block && block->initWithFile(name, fromFrame)) {
        block->autorelease();
        return block;
    }
    delete block;
    return nullptr;
}

bool Block::initWithFile(const std::string& name, bool fromFrame) {
    bool ok = fromFrame ? engine::Sprite::initWithSpriteFrameName(name) : engine::Sprite::initWithFile(name);
    if (!ok) {
        engine::log("Block: cannot create the block picture %s", name.c_str());
        return false;
    }
    color = BlockColorRed;
    subScore = 0;
    selected = false;
    bigGroup = false;
    delay = 0.f;
    velocityY = 0.f;
    popForce = 0.f;
    setScale(s_scale.width, s_scale.height);
    scheduleUpdate();
    outline = engine::Sprite::createWithSpriteFrameName("block_select.png");
    if (outline) {
        outline->setVisible(false);
        addChild(outline, 1);
        updateOutlinePosition();
    } else {
        engine::log("Block: the selection outline picture block_select.png is missing");
    }
    return true;
}

Block::~Block() = default;

void Block::update(float) {
    if (selected) updateOutlinePosition();
}

void Block::setPos(int r, int c) {
    row = r;
    col = c;
}

void Block::onSelect(int) {
    selected = true;
    if (outline) outline->setVisible(true);
}

void Block::onDeselect() {
    if (!selected) return;
    selected = false;
    if (outline) {
        outline->setVisible(false);
        outline->stopAllActions();
    }
    stopAllActions();
    // Back to the resting look: a refilled block may have been outlined while it grew in,
    // and its stopped grow-in would leave it shrunk and see-through.
    setScale(s_scale.width, s_scale.height);
    setOpacity(255);
    setPosition(BoardView::originBlockPositionAtRow(row, col));
}

void Block::updateOutlinePosition() {
    if (outline) outline->setPosition(32.f, 32.f);
}

bool Block::move(float dt) {
    if (delay > 1e-4f) {  // a float residue of a whole number of frames counts as run out
        delay -= dt;
        return false;
    }
    // Gravity is taken per step (per frame), the pop impulse once.
    velocityY = std::clamp(velocityY - kGravityPerFrame + popForce, -kMaxSpeed, kMaxSpeed);
    popForce = 0.f;
    engine::Vec2 pos = getPosition();
    lastY = pos.y;
    engine::Vec2 dir = (targetPos - pos).normalized();
    int k = static_cast<int>(pos.x - targetPos.x);
    float stepX = dir.x * static_cast<float>(std::abs(k)) * 0.25f * 50.f * dt;
    float stepY = dt * velocityY;
    if (stepY > 0.f) stepY = 0.f;  // an impulse holds a block back, it never lifts it
    pos.x += stepX;
    pos.y += stepY;
    if (pos.y <= targetPos.y) pos.y = targetPos.y;
    if (static_cast<int>(pos.x - targetPos.x) != 0 || pos.y > targetPos.y) {
        setPosition(pos);
        return false;
    }
    setPosition(targetPos);
    return true;
}

void Block::createSubScoreTo(const engine::Vec2& to) {
    if (!view) return;
    MovingLabel* label = view->effects().takeScoreLabel(std::to_string(subScore), getPosition());
    if (label) {
        label->setColor(engine::Color3B(255, 255, 255));
        if (bigGroup) {
            label->setColor(engine::Color3B(174, 91, 164));
            label->setScale(1.5f);
        }
        // An ended flight starts over as a new one would: every part of it takes its start
        // from the label when it is run.
        if (!label->flight || label->flight->getTarget() || label->flightTo != to) {
            label->flight = engine::Spawn::create(engine::ScaleTo::create(1.f, 0.8f), EasyOut::create(1.f, to, 0.1f),
                                                  nullptr);
            label->flightTo = to;
        }
        label->runAction(label->flight.get());
        view->layer().addChild(label, 1);
    }
    view->destroyBlock(color);
}
