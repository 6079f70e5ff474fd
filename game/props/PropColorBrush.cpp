// The colour brush's mode: the pick, the colour panel over the target's column and the
// repaint, paid from stock or with stars.
#include "game/props/PropColorBrush.h"

#include <cmath>

#include "engine/Engine.h"
#include "game/activity/ActivitySession.h"
#include "game/board/Block.h"
#include "game/board/BoardView.h"
#include "game/bridge/HostBridge.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/PropController.h"
#include "game/props/ScalePulse.h"
#include "game/ui/PlayFlags.h"

namespace {

// Takes a node out of the tree but keeps it alive until the end of the frame, so that a
// menu inside it may finish handling the touch that removed it.
void removeAtFrameEnd(engine::Node* node) {
    // Leaving the tree drops the parent's reference, so an extra one is taken first; the
    // autorelease gives it back when the pool drains.
    node->retain();
    node->autorelease();
    node->removeFromParent();
}

}  // namespace

PropColorBrush::PropColorBrush(PropController& props, engine::Node& layerNode, PlayFlags& flags)
    : props_(props), layerNode_(layerNode), flags_(flags) {}

// Both the brush button and the extra time button call this. In the timed mode the press is passed
// on before the blocking check below, because OnAddTimeClicked makes that check itself. A press
// while the brush mode is on cancels it.
void PropColorBrush::OnColorClicked(engine::Ref* /*sender*/) {
    if (props_.activity().isActive()) {
        props_.extraTime().OnAddTimeClicked();
        return;
    }
    if (props_.propButtonsBlocked()) return;
    if (props_.modes().isHammerMode()) props_.hammer().endHammer();
    if (props_.modes().isColorMode()) {
        EndColorClicked();
        return;
    }
    // When the question takes over, the mode starts from its callback; going on here as well would
    // start it without an answer.
    if (props_.starPurchase().askBeforeBuying(PROP_PENCIL, props_.shop().GetSelectColorPrice(),
                                              [this] { beginSelectColor(); }))
        return;
    beginSelectColor();
}

// Stock and balance are tested here again because the question's answer may come later than the
// press. With a price of 10, a balance of 10 goes on, while 9 returns before any state has
// changed.
void PropColorBrush::beginSelectColor() {
    PropShop& shop = props_.shop();
    PropInventory& inventory = props_.inventory();
    const bool owned = shop.checkPropEnough(PROP_PENCIL, 1);
    if (!owned && inventory.luckyStars() < shop.GetSelectColorPrice()) return;
    // StopAI resets the scale of the blocks on the board, so it has to run before
    // handleSelectColor starts the target's pulse.
    props_.idleHint().StopAI();
    props_.modes().setColorMode(true);
    if (engine::MenuItemSprite* button = props_.bar().button(PROP_PENCIL)) {
        button->stopAllActions();
        button->runAction(blockScalePulse(1.2f));
    }
    HostBridge::trackEvent("点击画笔道具");
    if (owned) {
        shop.showItemNote(textForKey("MainLayerStr9").c_str());
    } else {
        shop.showItemNote(textForKey("BrushStarsHint").c_str());
    }
    handleSelectColor(props_.suggestedTarget());
    if (owned) return;
    // The stars are paid when the mode starts, not at the repaint. EndColorClicked refunds
    // nothing: after a cancel the bought brush stays in stock.
    inventory.addLuckyStars(-shop.GetSelectColorPrice());
    engine::UserDefault::getInstance()->setIntegerForKey(keys::kLuckyStars, inventory.luckyStars());
    shop.showItemPrice(shop.GetSelectColorPrice());
    // One commit for the stars paid and the brush bought; the colour change spends it.
    shop.addProp(PROP_PENCIL, 1);
}

// Moves the pick to another block and rebuilds the panel there. Picking the same block again
// leaves its panel open; null closes the panel and clears the target, but the mode stays on.
void PropColorBrush::handleSelectColor(Block* block) {
    PropModes& modes = props_.modes();
    if (block == modes.colorTarget()) return;
    if (engine::Sprite* shown = modes.colorPanel()) {
        removeAtFrameEnd(shown);
        modes.setColorPanel(nullptr);
        // The old target may have left the grid since it was picked, so it is looked up there
        // before its scale is touched.
        if (props_.isBoardBlock(modes.colorTarget())) restoreBlockScale(modes.colorTarget());
    }
    modes.setColorTarget(block);
    if (block == nullptr) return;
    block->stopAllActions();
    block->runAction(blockScalePulse(0.8f));

    auto* panel = engine::Sprite::create(ResourcePath::makeImagePath("color_bg.png"));
    if (panel == nullptr) panel = engine::Sprite::create();
    const engine::Size size = panel->getContentSize();
    const float w = size.width, h = size.height;
    // The column pitch, then the left edge of ten columns centred in a width of 640: at scale
    // 0.75, o is 48 and left is (640 - 480) / 2 = 80.
    const float o = 64.f * Block::s_scale.width;
    const float left = std::floor((640.f - 10.f * o) / 2.f);
    const int c = block->col;
    float panelX = block->getPositionX();
    float arrowX = w / 2.f;
    // Near a side the panel stops at column 3 or 6, moved 5 outwards, and the arrow makes up the
    // difference. With o = 64, left = 0 and c = 1, panelX is 219 and the arrow sits 123 left of
    // the panel's middle, at 96: the middle of column 1.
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
        arrow->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        arrow->setPosition(arrowX, 2.f);
        panel->addChild(arrow, 1);
    }

    auto* menu = engine::Menu::create();
    menu->setPosition(w / 2.f, h / 2.f + 2.5f);
    // A block whose colour lies outside this range has nothing to leave out, so the panel offers
    // it the whole range.
    const bool plain = block->color >= BlockColorRed && block->color <= BlockColorPurple;
    for (int color = BlockColorRed; color <= BlockColorPurple; ++color) {
        if (plain && color == block->color) continue;
        // Each state needs a sprite of its own, since a node can have just one parent.
        Block* normal = props_.boardView().createBlock(static_cast<BlockColor>(color));
        Block* pressed = props_.boardView().createBlock(static_cast<BlockColor>(color));
        if (normal == nullptr || pressed == nullptr) continue;
        auto* item = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* s) { OnColorPanelClicked(s); });
        if (item == nullptr) continue;
        // The tag carries the colour to OnColorPanelClicked, so no colour offered here may share
        // its value with kBackTag.
        item->setTag(color);
        menu->addChild(item);
    }
    auto* back = engine::MenuItemImage::create(ResourcePath::makeImagePath("color_back.png"),
                                               ResourcePath::makeImagePath("color_back.png"),
                                               [this](engine::Ref* s) { OnColorPanelClicked(s); });
    if (back != nullptr) {
        back->setTag(kBackTag);
        menu->addChild(back);
    }
    // The layout covers the items present at the call, so it comes after the last addChild.
    menu->alignItemsHorizontallyWithPadding(8.f);
    panel->addChild(menu, 2);
    modes.setColorPanel(panel);
    layerNode_.addChild(panel, 10);
}

void PropColorBrush::OnColorPanelClicked(engine::Ref* item) {
    PropModes& modes = props_.modes();
    auto* node = dynamic_cast<engine::Node*>(item);
    const int tag = node ? node->getTag() : kBackTag;
    if (tag == kBackTag || !modes.isColorMode()) {
        EndColorClicked();
        return;
    }
    Block* target = modes.colorTarget();
    // The target is checked against the grid before its row and column are read.
    if (!props_.isBoardBlock(target)) {
        EndColorClicked();
        return;
    }
    const int row = target->row;
    const int col = target->col;
    // The replacement comes first: if it cannot be made, the target stays in its cell and
    // nothing is charged.
    if (!props_.boardView().createBlockAtRow(row, col, static_cast<BlockColor>(tag))) {
        EndColorClicked();
        return;
    }
    removeAtFrameEnd(target);
    // With the target cleared, EndColorClicked finds no block to rescale and leaves the replaced
    // one alone.
    modes.setColorTarget(nullptr);
    EndColorClicked();
    SoundManager::sharedManager()->playSound(1);
    PropShop& shop = props_.shop();
    // A brush bought when the mode began is in stock by now and is spent here, so the stars are
    // not taken twice. They are charged in the other branch, when the stock is empty.
    if (shop.checkPropEnough(PROP_PENCIL, 1)) {
        shop.removeProp(PROP_PENCIL, 1);
    } else {
        props_.inventory().addLuckyStars(-shop.GetSelectColorPrice());
        props_.noteStarsSpent();
        shop.showItemPrice(shop.GetSelectColorPrice());
    }
    props_.inventory().countUse(PropUse::SelectColor);
    shop.SaveSelectColorCount();
    // From here propButtonsBlocked holds back further prop presses until the flag is cleared.
    flags_.setBoardBusy(true);
    HostBridge::trackEvent("成功使用画笔道具");
}

// The common way out for a cancel, a failed repaint, a finished one and a switch to the hammer. It
// settles no payment; that is left to the callers.
void PropColorBrush::EndColorClicked() {
    PropModes& modes = props_.modes();
    HostBridge::trackEvent("点击画笔道具返回键");
    modes.setColorMode(false);
    if (engine::MenuItemSprite* button = props_.bar().button(PROP_PENCIL)) restoreBlockScale(button);
    if (engine::Sprite* shown = modes.colorPanel()) {
        removeAtFrameEnd(shown);
        modes.setColorPanel(nullptr);
        if (props_.isBoardBlock(modes.colorTarget())) restoreBlockScale(modes.colorTarget());
        modes.setColorTarget(nullptr);
    }
    props_.shop().hideItemNote();
    props_.idleHint().BeginAI();
}
