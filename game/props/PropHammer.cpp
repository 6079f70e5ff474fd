// The hammer's mode: the target's overlay with the swinging hammer, the smash that the
// board's removal pops, and the price when the hammer is bought with stars.
#include "game/props/PropHammer.h"

#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardView.h"
#include "game/bridge/HostBridge.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/PropController.h"
#include "game/props/ScalePulse.h"
#include "game/ui/PlayFlags.h"

PropHammer::PropHammer(PropController& props, BoardModel& board, PlayFlags& flags)
    : props_(props), board_(board), flags_(flags) {}

void PropHammer::OnHammerClicked(engine::Ref* /*sender*/) {
    if (props_.propButtonsBlocked()) return;
    if (props_.modes().isColorMode()) props_.colorBrush().EndColorClicked();
    if (props_.modes().isHammerMode()) {
        endHammer();
        return;
    }
    if (props_.starPurchase().askBeforeBuying(PROP_HAMMER, props_.shop().getHammerPrice(), [this] { beginHammer(); }))
        return;
    beginHammer();
}

void PropHammer::beginHammer() {
    PropShop& shop = props_.shop();
    PropInventory& inventory = props_.inventory();
    const bool owned = shop.checkPropEnough(PROP_HAMMER, 1);
    if (!owned && inventory.luckyStars() < shop.getHammerPrice()) return;
    props_.idleHint().StopAI();
    props_.modes().setHammerMode(true);
    if (engine::MenuItemSprite* button = props_.bar().button(PROP_HAMMER)) {
        button->stopAllActions();
        button->runAction(blockScalePulse(1.2f));
    }
    handleHammer(props_.suggestedTarget());
    if (owned) {
        HostBridge::trackEvent("点击小锤图标");
        return;
    }
    shop.HammerSetPrice();
    HostBridge::trackEvent("点击小锤图标");
    // The stars and the bought hammer are committed together; the smash spends the hammer,
    // a cancel leaves it in the inventory.
    inventory.addLuckyStars(-shop.getHammerPrice());
    engine::UserDefault::getInstance()->setIntegerForKey(keys::kLuckyStars, inventory.luckyStars());
    shop.addProp(PROP_HAMMER, 1);
}

void PropHammer::handleHammer(Block* block) {
    PropModes& modes = props_.modes();
    if (!modes.isHammerMode()) return;
    if (block == nullptr) {
        block = props_.boardView().blockAt(0, 0);
        if (block == nullptr) {
            endHammer();
            return;
        }
    }
    if (block == modes.hammerTarget()) {
        // Smash: the removal pipeline pops it after the delay and adds its 5 points.
        PropShop& shop = props_.shop();
        flags_.setBoardBusy(true);
        block->subScore = 5;
        board_.smash(block->row, block->col);
        block->bigGroup = false;
        block->delay = 0.075f;
        if (shop.checkPropEnough(PROP_HAMMER, 1)) {
            shop.removeProp(PROP_HAMMER, 1);
        } else {
            props_.inventory().addLuckyStars(-shop.getHammerPrice());
            props_.noteStarsSpent();
        }
        props_.inventory().countUse(PropUse::Hammer);
        shop.saveHammerUsedCount();
        endHammer();
        props_.boardView().EndCheckBlocks();
        props_.boardView().BeginCheckBlocks();
        HostBridge::trackEvent("使用小锤");
        return;
    }

    modes.setHammerTarget(block);
    Block* overlay = props_.boardView().createBlock(block->color);
    engine::SpriteBatchNode* batch = props_.boardView().blockBatch();
    if (overlay == nullptr || batch == nullptr) return;
    overlay->setScale(1.2f * Block::s_scale.width, 1.2f * Block::s_scale.height);
    overlay->onSelect(1);
    overlay->setPosition(BoardView::originBlockPositionAtRow(block->row, block->col));
    batch->removeChildByTag(kOverlayTag);
    batch->addChild(overlay, 200, kOverlayTag);
    engine::Sprite* hammer = engine::Sprite::createWithSpriteFrameName("hammer001.png");
    if (hammer == nullptr) return;
    hammer->setPosition(50.f, 36.f);
    // The hammer swings from the left over the right-hand columns 7 to 9.
    if (block->col > 6) {
        hammer->setFlippedX(true);
        hammer->setPositionX(8.f);
    }
    overlay->addChild(hammer, 2);
    if (engine::Action* animation = modes.hammerAnimation()) {
        if (engine::Action* swing = animation->clone()) hammer->runAction(swing);
    }
}

void PropHammer::endHammer() {
    // The way back to the menu ends the hammer after the board was reset; a brush pick or a
    // shuffle in progress ends with it, so that no panel stays up and no button stays locked.
    PropModes& modes = props_.modes();
    if (modes.isColorMode()) props_.colorBrush().EndColorClicked();
    if (modes.isShuffling()) props_.shuffle().abandonShuffle();
    modes.setHammerMode(false);
    if (engine::MenuItemSprite* button = props_.bar().button(PROP_HAMMER)) restoreBlockScale(button);
    if (engine::SpriteBatchNode* batch = props_.boardView().blockBatch()) batch->removeChildByTag(kOverlayTag);
    modes.setHammerTarget(nullptr);
    props_.shop().hideItemPrice();
    props_.idleHint().BeginAI();
}
