// The hammer: a prop mode in which board taps choose a block and a second tap on the same
// block smashes it. The suggested target and the button guard are shared with the brush.
#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/ScalePulse.h"
#include "game/bridge/HostBridge.h"

bool MainLayer::isBoardBlock(const Block* block) const {
    if (block == nullptr) return false;
    for (const Block* cell : blockGrid_) {
        if (cell == block) return true;
    }
    return false;
}

bool MainLayer::propButtonsBlocked() const {
    return flags_.isPopupShown() || flags_.isBoardBusy() || isShuffling() || bonus_.isGiftPopupOpen();
}

Block* MainLayer::suggestedTarget() const {
    const CellPos target = board_.suggestedTarget();
    return blockAt(target.first, target.second);
}

void MainLayer::OnHammerClicked(engine::Ref* /*sender*/) {
    if (propButtonsBlocked()) return;
    if (isColorMode()) EndColorClicked();
    if (isHammerMode()) {
        endHammer();
        return;
    }
    if (askBeforeBuying(PROP_HAMMER, getHammerPrice(), [this] { beginHammer(); })) return;
    beginHammer();
}

void MainLayer::beginHammer() {
    const bool owned = checkPropEnough(PROP_HAMMER, 1);
    if (!owned && props_.luckyStars() < getHammerPrice()) return;
    StopAI();
    propModes_.setHammerMode(true);
    if (engine::MenuItemSprite* button = propBar_.button(PROP_HAMMER)) {
        button->stopAllActions();
        button->runAction(blockScalePulse(1.2f));
    }
    handleHammer(suggestedTarget());
    if (owned) {
        HostBridge::trackEvent("点击小锤图标");
        return;
    }
    HammerSetPrice();
    HostBridge::trackEvent("点击小锤图标");
    // The stars and the bought hammer are committed together; the smash spends the hammer,
    // a cancel leaves it in the inventory.
    props_.addLuckyStars(-getHammerPrice());
    engine::UserDefault::getInstance()->setIntegerForKey(keys::kLuckyStars, props_.luckyStars());
    addProp(PROP_HAMMER, 1);
}

void MainLayer::handleHammer(Block* block) {
    if (!isHammerMode()) return;
    if (block == nullptr) {
        block = blockAt(0, 0);
        if (block == nullptr) {
            endHammer();
            return;
        }
    }
    if (block == propModes_.hammerTarget()) {
        // Smash: the removal pipeline pops it after the delay and adds its 5 points.
        flags_.setBoardBusy(true);
        block->subScore = 5;
        board_.smash(block->row, block->col);
        block->bigGroup = false;
        block->delay = 0.075f;
        if (checkPropEnough(PROP_HAMMER, 1)) {
            removeProp(PROP_HAMMER, 1);
        } else {
            props_.addLuckyStars(-getHammerPrice());
            saveData();
        }
        props_.countUse(PropUse::Hammer);
        saveHammerUsedCount();
        endHammer();
        EndCheckBlocks();
        BeginCheckBlocks();
        HostBridge::trackEvent("使用小锤");
        return;
    }

    propModes_.setHammerTarget(block);
    Block* overlay = createBlock(block->color);
    if (overlay == nullptr || blockBatch_ == nullptr) return;
    overlay->setScale(1.2f * Block::s_scale.width, 1.2f * Block::s_scale.height);
    overlay->onSelect(1);
    overlay->setPosition(originBlockPositionAtRow(block->row, block->col));
    blockBatch_->removeChildByTag(kHammerOverlayTag);
    blockBatch_->addChild(overlay, 200, kHammerOverlayTag);
    engine::Sprite* hammer = engine::Sprite::createWithSpriteFrameName("hammer001.png");
    if (hammer == nullptr) return;
    hammer->setPosition(50.f, 36.f);
    // The hammer swings from the left over the right-hand columns 7 to 9.
    if (block->col > 6) {
        hammer->setFlippedX(true);
        hammer->setPositionX(8.f);
    }
    overlay->addChild(hammer, 2);
    if (engine::Action* animation = propModes_.hammerAnimation()) {
        if (engine::Action* swing = animation->clone()) hammer->runAction(swing);
    }
}

void MainLayer::endHammer() {
    // The way back to the menu ends the hammer after the board was reset; a brush pick or a
    // shuffle in progress ends with it, so that no panel stays up and no button stays locked.
    if (isColorMode()) EndColorClicked();
    if (isShuffling()) abandonShuffle();
    propModes_.setHammerMode(false);
    if (engine::MenuItemSprite* button = propBar_.button(PROP_HAMMER)) restoreBlockScale(button);
    if (blockBatch_) blockBatch_->removeChildByTag(kHammerOverlayTag);
    propModes_.setHammerTarget(nullptr);
    hideItemPrice();
    BeginAI();
}
