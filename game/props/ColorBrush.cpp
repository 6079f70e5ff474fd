// The colour brush: a prop mode in which the player picks a block and repaints it with one
// of the other plain colours from a small panel that hangs over the block's column.
#include <cmath>

#include "engine/Engine.h"
#include "game/board/Block.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/ScalePulse.h"
#include "game/bridge/HostBridge.h"

namespace {

// Takes a node out of the tree but keeps it alive until the end of the frame, so that a
// menu inside it may finish handling the touch that removed it.
void removeAtFrameEnd(engine::Node* node) {
    // The extra reference must be taken before the removal, because the parent may hold the last
    // one. Autorelease gives that same reference back later, so the count balances.
    node->retain();
    node->autorelease();
    node->removeFromParent();
}

}  // namespace

// The button works as a toggle: a click in colour mode leaves it, otherwise the brush starts,
// after a purchase question if one is needed.
void MainLayer::OnColorClicked(engine::Ref* /*sender*/) {
    // In the activity mode this slot sells extra time. The branch comes before the guard because
    // OnAddTimeClicked makes the same check itself.
    if (activity_.isActive()) {
        OnAddTimeClicked();
        return;
    }
    if (propButtonsBlocked()) return;
    // Ending the hammer first keeps the two prop modes from being on together.
    if (isHammerMode()) endHammer();
    if (isColorMode()) {
        EndColorClicked();
        return;
    }
    // A true result ends the click here and leaves the start to the callback; false starts the
    // brush at once.
    if (askBeforeBuying(PROP_PENCIL, GetSelectColorPrice(), [this] { beginSelectColor(); })) return;
    beginSelectColor();
}

void MainLayer::beginSelectColor() {
    // Read once, before anything is bought: after the addProp below a stock check would succeed
    // and could no longer tell a brush already owned from one just paid for.
    const bool owned = checkPropEnough(PROP_PENCIL, 1);
    // The balance is tested here as well because this may run from the purchase callback, some
    // time after the click.
    if (!owned && props_.luckyStars() < GetSelectColorPrice()) return;
    StopAI();
    propModes_.setColorMode(true);
    if (engine::MenuItemSprite* button = propBar_.button(PROP_PENCIL)) {
        // Stopping earlier actions keeps pulses from piling up on the button.
        button->stopAllActions();
        button->runAction(blockScalePulse(1.2f));
    }
    HostBridge::trackEvent("点击画笔道具");
    if (owned) {
        showItemNote(textForKey("MainLayerStr9").c_str());
    } else {
        showItemNote(textForKey("BrushStarsHint").c_str());
    }
    handleSelectColor(suggestedTarget());
    if (owned) return;
    // The new balance has to be in the settings before addProp, whose commit covers both.
    props_.addLuckyStars(-GetSelectColorPrice());
    engine::UserDefault::getInstance()->setIntegerForKey(keys::kLuckyStars, props_.luckyStars());
    showItemPrice(GetSelectColorPrice());
    // One commit for the stars paid and the brush bought; the colour change spends it.
    addProp(PROP_PENCIL, 1);
}

// Moves the pick to another block, replacing the panel of the previous one; null only clears the
// pick.
void MainLayer::handleSelectColor(Block* block) {
    if (block == propModes_.colorTarget()) return;
    if (engine::Sprite* shown = propModes_.colorPanel()) {
        removeAtFrameEnd(shown);
        propModes_.setColorPanel(nullptr);
        // The old target may have left the board meanwhile. isBoardBlock compares pointers against
        // the grid without reading the block, so a stale pointer is never followed.
        if (isBoardBlock(propModes_.colorTarget())) restoreBlockScale(propModes_.colorTarget());
    }
    propModes_.setColorTarget(block);
    if (block == nullptr) return;
    block->stopAllActions();
    block->runAction(blockScalePulse(0.8f));

    auto* panel = engine::Sprite::create(ResourcePath::makeImagePath("color_bg.png"));
    if (panel == nullptr) panel = engine::Sprite::create();
    const engine::Size size = panel->getContentSize();
    const float w = size.width, h = size.height;
    // Here o is the width of a column and left the margin that centres ten columns in 640. A scale
    // of 0.9 gives 57.6 and a margin of 32; a scale of 1 gives 64 and 0.
    const float o = 64.f * Block::s_scale.width;
    const float left = std::floor((640.f - 10.f * o) / 2.f);
    const int c = block->col;
    float panelX = block->getPositionX();
    // Near the edges the panel stops moving and the arrow shifts instead, so it still points at
    // the block. At scale 1, column 0 puts the panel centre at 3.5 * 64 - 5 = 219 and the arrow
    // 187 to its left, at 32, the middle of that column. Columns 3 to 6 keep the panel centred on
    // the block.
    float arrowX = w / 2.f;
    if (c < 3) {
        panelX = left + 3.5f * o - 5.f;
        arrowX = w / 2.f - static_cast<float>(3 - c) * o + 5.f;
    } else if (c >= 7) {
        panelX = left + 6.5f * o + 5.f;
        arrowX = w / 2.f + static_cast<float>(c - 6) * o - 5.f;
    }
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(panelX, block->getPositionY() + h);

    if (auto* arrow = engine::Sprite::create(ResourcePath::makeImagePath("color_arrow.png"))) {
        // Anchored by its top edge, the arrow hangs below the panel and overlaps it by 2.
        arrow->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        arrow->setPosition(arrowX, 2.f);
        panel->addChild(arrow, 1);
    }

    auto* menu = engine::Menu::create();
    menu->setPosition(w / 2.f, h / 2.f + 2.5f);
    // A plain block is not offered its own colour; a block outside this range is offered every
    // plain colour.
    const bool plain = block->color >= BlockColorRed && block->color <= BlockColorPurple;
    for (int color = BlockColorRed; color <= BlockColorPurple; ++color) {
        if (plain && color == block->color) continue;
        // Two blocks are made because the normal and the pressed picture are separate child nodes
        // of the item.
        Block* normal = createBlock(static_cast<BlockColor>(color));
        Block* pressed = createBlock(static_cast<BlockColor>(color));
        if (normal == nullptr || pressed == nullptr) continue;
        auto* item = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* s) { OnColorPanelClicked(s); });
        if (item == nullptr) continue;
        // The tag carries the colour to OnColorPanelClicked, which casts it back.
        item->setTag(color);
        menu->addChild(item);
    }
    auto* back = engine::MenuItemImage::create(ResourcePath::makeImagePath("color_back.png"),
                                               ResourcePath::makeImagePath("color_back.png"),
                                               [this](engine::Ref* s) { OnColorPanelClicked(s); });
    if (back != nullptr) {
        back->setTag(kColorBackTag);
        menu->addChild(back);
    }
    // Alignment places the items already in the menu, so it has to follow the last addChild.
    menu->alignItemsHorizontallyWithPadding(8.f);
    panel->addChild(menu, 2);
    propModes_.setColorPanel(panel);
    addChild(panel, 10);
}

void MainLayer::OnColorPanelClicked(engine::Ref* item) {
    auto* node = dynamic_cast<engine::Node*>(item);
    const int tag = node ? node->getTag() : kColorBackTag;
    // A sender that is not a node counts as the back button, and a tap arriving after the mode has
    // ended is treated as a cancel.
    if (tag == kColorBackTag || !isColorMode()) {
        EndColorClicked();
        return;
    }
    Block* target = propModes_.colorTarget();
    // The chosen block may have left the grid while the panel was open; then nothing is painted or
    // charged.
    if (!isBoardBlock(target)) {
        EndColorClicked();
        return;
    }
    const int row = target->row;
    const int col = target->col;
    // The replacement comes first: if it cannot be made, the target stays in its cell and
    // nothing is charged.
    if (!createBlockAtRow(row, col, static_cast<BlockColor>(tag))) {
        EndColorClicked();
        return;
    }
    removeAtFrameEnd(target);
    // With the target cleared, EndColorClicked has no block to scale back, as isBoardBlock answers
    // false for null.
    propModes_.setColorTarget(nullptr);
    EndColorClicked();
    SoundManager::sharedManager()->playSound(1);
    // A brush bought in beginSelectColor is in stock by now and is spent here; stars are taken
    // only if none is left.
    if (checkPropEnough(PROP_PENCIL, 1)) {
        removeProp(PROP_PENCIL, 1);
    } else {
        props_.addLuckyStars(-GetSelectColorPrice());
        saveData();
        showItemPrice(GetSelectColorPrice());
    }
    props_.countUse(PropUse::SelectColor);
    SaveSelectColorCount();
    // While this flag is set propButtonsBlocked answers true, so further prop clicks are ignored.
    flags_.setBoardBusy(true);
    HostBridge::trackEvent("成功使用画笔道具");
}

// Shared exit for a cancel, a failed repaint and a finished one, also used when the hammer takes
// over. It charges and refunds nothing, so a brush bought but not used stays in stock.
void MainLayer::EndColorClicked() {
    HostBridge::trackEvent("点击画笔道具返回键");
    propModes_.setColorMode(false);
    if (engine::MenuItemSprite* button = propBar_.button(PROP_PENCIL)) restoreBlockScale(button);
    if (engine::Sprite* shown = propModes_.colorPanel()) {
        removeAtFrameEnd(shown);
        propModes_.setColorPanel(nullptr);
        if (isBoardBlock(propModes_.colorTarget())) restoreBlockScale(propModes_.colorTarget());
        propModes_.setColorTarget(nullptr);
    }
    hideItemNote();
    // Counterpart of the StopAI call in beginSelectColor.
    BeginAI();
}
