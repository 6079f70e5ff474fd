// The props' owner: it makes one object per prop, and its set-up loads the counts and the
// player's stored values, then builds the prop menu with the lucky-star panel, the four
// prop buttons and their count labels, and the hammer's looping frames.
#include "game/props/PropController.h"

#include "engine/Engine.h"
#include "game/activity/ActivitySession.h"
#include "game/board/Block.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardView.h"
#include "game/bonus/BonusRound.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/props/FrameAnimation.h"
#include "game/ui/PlayFlags.h"

namespace {

// A picture that cannot be loaded becomes an empty sprite, so the menu item is still built, only
// without an image.
engine::Sprite* imageSprite(const std::string& name) {
    engine::Sprite* sprite = engine::Sprite::create(ResourcePath::makeImagePath(name));
    return sprite ? sprite : engine::Sprite::create();
}

// A prop button: its picture for both states, the count label at its upper right and the
// plus badge just below the label.
engine::MenuItemSprite* makePropButton(const std::string& image, const char* initialTextKey,
                                       const engine::MenuCallback& callback, const engine::Vec2& position) {
    auto* button = engine::MenuItemSprite::create(imageSprite(image), imageSprite(image), callback);
    if (button == nullptr) return nullptr;
    button->setPosition(position);
    // The label and the badge are children and scale with the button, so their places are worked
    // out from the unscaled content size: for a 100 by 100 picture the label goes to (72, 86) and
    // the badge to (86, 52).
    button->setScale(Block::s_scale.width, Block::s_scale.height);
    const engine::Size size = button->getContentSize();
    auto* label = engine::LabelBMFont::create(ResourcePath::G2U(textForKey(initialTextKey)),
                                              ResourcePath::makeFntPath("wb.fnt"));
    if (label != nullptr) {
        label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        label->setPosition(size.width * 0.72f, size.height * 0.86f);
        button->addChild(label, 3, PropBar::kCountLabelTag);
    }
    if (auto* badge = engine::Sprite::create(ResourcePath::makeImagePath("year", "jiahao.png"))) {
        badge->setPosition(size.width * 0.86f, size.height * 0.52f);
        button->addChild(badge, 2);
    }
    return button;
}

}  // namespace

// Members are built in the order of their declaration, which the header must keep: inventory, bar,
// modes and events come before the prop objects that take references to them, and the shop before
// the question that uses it. The hint's callback is copied from events_, as the parameter has been
// moved from by then.
PropController::PropController(engine::Node& layerNode, BoardView& boardView, BoardModel& board, PlayFlags& flags,
                               PropEvents events)
    : layerNode_(layerNode),
      boardView_(boardView),
      board_(board),
      flags_(flags),
      events_(std::move(events)),
      shop_(std::make_unique<PropShop>(layerNode, inventory_, bar_, [this] { noteStarsSpent(); })),
      starPurchase_(std::make_unique<StarPurchaseQuestion>(layerNode, *shop_, inventory_)),
      idleHint_(std::make_unique<IdleHintTimer>(layerNode, boardView, board, modes_, events_.hintArmed)),
      hammer_(std::make_unique<PropHammer>(*this, board, flags)),
      colorBrush_(std::make_unique<PropColorBrush>(*this, layerNode, flags)),
      shuffle_(std::make_unique<PropShuffle>(*this, board, flags)),
      extraTime_(std::make_unique<PropExtraTime>(*this, layerNode)) {}

PropController::~PropController() = default;

// Stores plain pointers, so the peers stay owned elsewhere and must outlive their use here. The
// clock may be null and its users test for that; the session and the bonus round are dereferenced
// untested, so this call has to precede the first button press.
void PropController::attach(ActivitySession& activity, ActivityClock* clock, const BonusRound& bonus) {
    activity_ = &activity;
    activityClock_ = clock;
    bonus_ = &bonus;
    shop_->attach(activity);
}

// Reached from the props directly and through the callback given to the shop. The balance must be
// lowered before the call, because the listener saves it.
void PropController::noteStarsSpent() {
    if (events_.starsSpent) events_.starsSpent();
}

// Order matters: the counts are loaded first, the listener then adds the stored record and gifts,
// and the labels are refreshed last, once their nodes exist and the numbers are final.
void PropController::initProps() {
    inventory_.forgetCounts();
    shop_->loadPropNum();
    if (events_.countsLoaded) events_.countsLoaded();

    engine::Menu* menu = engine::Menu::create();
    // With the menu at the layer's origin, the item positions below are layer coordinates. It is
    // built hidden, and nothing in this set-up shows it.
    menu->setPosition(0.f, 0.f);
    menu->setVisible(false);
    layerNode_.addChild(menu, 3, PropBar::kMenuTag);
    bar_.setMenu(menu);

    // No callback is given: the panel is a display, not a button.
    auto* luckyStarPanel = engine::MenuItemSprite::create(imageSprite("shop.png"), imageSprite("shop.png"));
    luckyStarPanel->setPosition(540.f, 920.f);
    luckyStarPanel->setScale(Block::s_scale.width, Block::s_scale.height);
    menu->addChild(luckyStarPanel, 0, PropBar::kLuckyStarPanelTag);
    bar_.setLuckyStarPanel(luckyStarPanel);

    // The callbacks capture this controller and look up the prop object at the press, so the
    // controller must live as long as the buttons can be pressed.
    auto* hammerButton = makePropButton("hammer.png", "MainLayerStr1",
                                        [this](engine::Ref* s) { hammer_->OnHammerClicked(s); }, engine::Vec2(594.f, 832.f));
    auto* shuffleButton = makePropButton("item_shuffle.png", "MainLayerStr7",
                                         [this](engine::Ref* s) { shuffle_->OnShuffleClicked(s); },
                                         engine::Vec2(524.f, 832.f));
    auto* colorButton = makePropButton("item_color.png", "MainLayerStr7",
                                       [this](engine::Ref* s) { colorBrush_->OnColorClicked(s); },
                                       engine::Vec2(458.f, 832.f));
    // In the timed mode this button stands in the brush's place; the brush's press knows
    // the mode and gives the seconds.
    auto* addTimeButton = makePropButton("item_addtime.png", "MainLayerStr7",
                                         [this](engine::Ref* s) { colorBrush_->OnColorClicked(s); },
                                         engine::Vec2(458.f, 832.f));
    // A button that could not be made is skipped here and stored as null below; code that asks the
    // bar for a button therefore tests the result.
    for (engine::MenuItemSprite* button : {hammerButton, shuffleButton, colorButton, addTimeButton}) {
        if (button) menu->addChild(button, 1);
    }
    // It shares the position (458, 832) with the brush button, so just one of the two may be
    // visible at a time.
    if (addTimeButton) addTimeButton->setVisible(false);
    bar_.setButton(PROP_HAMMER, hammerButton);
    bar_.setButton(PROP_SHUFFLE, shuffleButton);
    bar_.setButton(PROP_PENCIL, colorButton);
    bar_.setButton(PROP_ADDTIME, addTimeButton);

    // The animation is a template that handleHammer clones for each new target. Without it the
    // hammer still appears, but does not swing.
    if (engine::ActionInterval* swing = createHammerAnimation()) modes_.setHammerAnimation(swing);

    shop_->refreshPropNumTotal();
    shop_->RefreshLuckStarsLabel(0.f);
}

bool PropController::propButtonsBlocked() const {
    return flags_.isPopupShown() || flags_.isBoardBusy() || modes_.isShuffling() || bonus_->isGiftPopupOpen();
}

// Searches the grid by address and does not read the block itself, so the caller can ask before
// using a remembered target. Null is refused first, as it would otherwise match an empty cell.
bool PropController::isBoardBlock(const Block* block) const {
    if (block == nullptr) return false;
    for (const Block* cell : boardView_.blocks()) {
        if (cell == block) return true;
    }
    return false;
}

// The model names the cell and the view gives its sprite, which may be null. The hammer then falls
// back to cell (0, 0), while the brush starts with no target and no panel.
Block* PropController::suggestedTarget() const {
    const CellPos target = board_.suggestedTarget();
    return boardView_.blockAt(target.first, target.second);
}
