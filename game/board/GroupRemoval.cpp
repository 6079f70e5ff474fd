// BoardView's board tap: selecting a group, previewing it (two-tap mode) or taking it, with
// its per-block points, the group label, the gaining score and the cheers for large groups.
// Which blocks form the group and what they pay is the BoardModel's to say; what the floors
// above make of it goes out through BoardEvents.
#include <vector>

#include "game/board/Block.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardView.h"
#include "game/board/FireworksPool.h"
#include "game/board/MovingLabel.h"
#include "game/board/StageProgress.h"
#include "game/bridge/HostBridge.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/ui/PlayFlags.h"

namespace {

constexpr int kSoundSelect = 1;
// Seconds between two pops of a plain group, and also the unit for the wait before the cheer and
// the score label, so the pops and the effects that follow them stay in step.
constexpr float kPopInterval = 0.075f;
constexpr float kBombDelay = 0.15f;

// One tier of praise: the smallest group that earns it, its picture, and the seconds passed on to
// cheerEarned.
struct Cheer {
    int minBlocks;
    const char* image;
    int seconds;
};
// Largest first; groups of 5 or fewer get no cheer.
constexpr Cheer kCheers[] = {
    {20, "combo_boom.png", 16},   {14, "combo_fantastic.png", 10}, {11, "combo_awesome.png", 6},
    {8, "combo_cool.png", 3},     {6, "combo_good.png", 1},
};

}  // namespace

// Marks the tapped block's group in the model, then either leaves it outlined for a second tap or
// takes it at once. Taking only sets states, delays and points; updateBlocks does the popping,
// scoring and removal in later frames.
void BoardView::selectGroupOf(Block* tapped, const engine::Vec2& touchPoint) {
    if (!tapped) return;
    const int row = tapped->row;
    const int col = tapped->col;
    // A tap outside the marked group drops the old marks, so a plain group is visited with mark 1.
    // A tap on a marked cell keeps them, and the visit then uses mark 2, which is how the second
    // tap is told from the first.
    if (model_.selectCountAt(row, col) == 0) model_.resetSelectCount();
    model_.resetvisitFlags();
    const BlockColor color = model_.colorAt(row, col);
    const bool bomb = color == BlockColorBoom;
    int n;
    if (bomb)
        n = model_.visitBow(row, col);
    else if (color == BlockColorRgb)
        n = model_.visitRgb(row, col);
    else
        n = model_.visitSameBlocksAtRow(row, col, color, BlockStateIdle, model_.selectCountAt(row, col) + 1);

    // In the activity mode, from 6000 points on, a plain group of 5 to 7 leaves a rainbow and one
    // of 8 or more a bomb. Only the wish is stored here; updateBlocks creates the block once the
    // one in this cell has popped, if other blocks remain.
    if (events_.activityActive() && !bomb && n > 4 && progress_.score() > 5999) {
        special_.color = n > 7 ? BlockColorBoom : BlockColorRgb;
        special_.row = row;
        special_.col = col;
    }
    // A lone block is no group: its mark and any earlier group label go, and nothing is taken.
    if (n <= 1) {
        resetSelectCount();
        layer_.removeChildByTag(kGroupLabelTag);
        return;
    }

    // Walk order: column by column from the left, each column from the top.
    std::vector<CellPos> taken;
    taken.reserve(static_cast<size_t>(n));
    bool anyFirstMark = false;
    for (const CellPos& at : model_.markedCells()) {
        blockAt(at.first, at.second)->onSelect(n);
        // Count 1 means the cell was marked for the first time. Touch mode takes it regardless;
        // otherwise it stays out of the list until a second tap raises the count.
        if (model_.selectCountAt(at.first, at.second) == 1) {
            anyFirstMark = true;
            if (flags_.isTouchMode()) taken.push_back(at);
        } else {
            taken.push_back(at);
        }
    }
    SoundManager::sharedManager()->playSound(kSoundSelect);

    const int k = events_.scoreMultiplier();
    const bool multiplied = BoardModel::isMultiplied(events_.activityActive(), k, n);
    const long groupScore = BoardModel::getScore(n);
    // The text gives the group's base score and names the multiplier separately; the multiplied
    // points are paid block by block through popPoints.
    std::string text = multiplied ? formatKey("MainLayerStr35_", n, static_cast<int>(groupScore), k)
                                  : formatKey("MainLayerStr35", n, static_cast<int>(groupScore));
    const bool preview = anyFirstMark && !flags_.isTouchMode();

    layer_.removeChildByTag(kPriceNoteTag);
    layer_.removeChildByTag(kGroupLabelTag);
    // The activity mode's clock sits where the label goes; the label takes the place of the
    // target label, which that mode hides.
    const engine::Vec2 labelAt = events_.activityActive() ? engine::Vec2(320.f, 899.f) : engine::Vec2(320.f, 776.f);
    MovingLabel* label = MovingLabel::labelWithString(ResourcePath::G2U(text), ResourcePath::makeFntPath("wb.fnt"),
                                                      labelAt, 0);
    if (label) {
        if (!preview) label->setScale(0.9f);
        // Three seconds in all: two at rest, then one fading. The label removes itself when its
        // last action ends, so nothing here has to take it down.
        label->runAction(engine::Spawn::create(
            engine::ScaleTo::create(0.15f, 1.0f),
            engine::Sequence::create(engine::DelayTime::create(2.f), engine::FadeOut::create(1.f), nullptr), nullptr));
        layer_.addChild(label, 1, kGroupLabelTag);
    }
    if (preview) return;  // the outlined group waits for the second tap

    if (multiplied) HostBridge::trackEvent(stringFormat("消除分数×%d", k));
    flags_.setBoardBusy(true);
    const int m = static_cast<int>(taken.size());
    for (int i = 0; i < m; ++i) {
        const CellPos at = taken[static_cast<size_t>(i)];
        model_.setSelectCount(at.first, at.second, 0);
        // This state hands the block to updateBlocks, which counts down its delay before popping
        // it.
        model_.setState(at.first, at.second, BlockStateDestroying);
        Block* block = blockAt(at.first, at.second);
        // Plain blocks pop one after another in walk order: the first at 0 s, the third at 0.15 s.
        // A bomb's blocks all go together at 0.15 s.
        block->delay = bomb ? kBombDelay : kPopInterval * static_cast<float>(i);
        block->subScore = static_cast<int>(BoardModel::popPoints(i, multiplied ? k : 1));
        block->bigGroup = m > 6;
    }
    events_.groupRemoved(m);
    // The moment the last plain block pops: for 5 blocks, 4 × 0.075 = 0.3 s.
    const float lastPop = static_cast<float>(n - 1) * kPopInterval;
    doCheers(n, lastPop);
    displayGainingScore(n, touchPoint, lastPop);
    effects_->addCloud();
    if (n > 5) events_.bigGroupRemoved();
    EndCheckBlocks();
    BeginCheckBlocks();
}

// Shows the group's score, without the multiplier, just above the touch point after the given
// delay.
void BoardView::displayGainingScore(int n, const engine::Vec2& at, float delay) {
    MovingLabel* label = MovingLabel::labelWithString(std::to_string(getScore(n)), ResourcePath::makeFntPath("wb.fnt"),
                                                      engine::Vec2(at.x, at.y + 10.f), 0);
    if (!label) return;
    label->setVisible(false);
    const float halfWidth = label->getContentSize().width * label->getScaleX() / 2.f;
    float x = at.x;
    // The position is the label's centre, so half its width is kept free on both sides. A label
    // 100 wide tapped at x = 20 moves to 50; tapped at x = 300 it moves to 270.
    if (x - halfWidth < 0.f) x = halfWidth;
    // 320 is the centre of the design width: the label stays in the left half.
    if (x + halfWidth > 320.f) x = 320.f - halfWidth;
    label->setPositionX(x);
    std::vector<engine::FiniteTimeAction*> steps;
    if (delay > 0.f) steps.push_back(engine::DelayTime::create(delay));
    steps.push_back(engine::Show::create());
    steps.push_back(engine::FadeOut::create(0.5f));
    label->runAction(engine::Sequence::create(steps));
    layer_.addChild(label, 2);
}

void BoardView::doCheers(int n, float delay) {
    const Cheer* cheer = nullptr;
    // The table must stay sorted from the largest down, since the first match wins: 12 blocks skip
    // 20 and 14 and get the tier of 11.
    for (const Cheer& c : kCheers) {
        if (n >= c.minBlocks) {
            cheer = &c;
            break;
        }
    }
    if (!cheer) return;
    events_.cheerEarned(cheer->seconds);

    engine::Sprite* image = engine::Sprite::create(ResourcePath::makeImagePath(cheer->image));
    if (image) {
        image->setPosition(320.f, 560.f);
        image->setOpacity(255);
        image->setScale(10.f);
        // Hidden until the delay is over; otherwise the picture would stand at ten times its size
        // while the blocks are still popping.
        image->setVisible(false);
        image->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay), engine::Show::create(), engine::ScaleTo::create(0.15f, 1.0f),
            engine::Blink::create(0.6f, 6), engine::DelayTime::create(1.f), engine::FadeOut::create(1.f),
            engine::CallFuncN::create([effects = effects_.get()](engine::Node* node) { effects->removeSprite(node); }),
            nullptr));
        layer_.addChild(image, 1000);
    }
    // Six blocks give 11 fireworks and twenty give 18; from 24 blocks on, the pool's limit of 20
    // applies.
    fireworks_->createFireworks(n / 2 + 8, delay);
    // Run on the layer rather than on the picture, so sound and flash still come when the picture
    // could not be created. The callback keeps a plain pointer, so the effects object must outlive
    // the action.
    layer_.runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::CallFunc::create([effects = effects_.get()] {
                                                  effects->playCheers();
                                                  effects->playApplauseSound();
                                                  effects->makeFlashEffect();
                                              }),
                                              nullptr));
}

// Counts one block of this colour towards the bonus stage's goals, each a pair of reached and
// required. Outside a bonus stage, or for a colour without a goal, nothing happens.
void BoardView::destroyBlock(BlockColor color) {
    if (!events_.bonusStage()) return;
    BoardEvents::ColorGoals* goals = events_.bonusGoals();
    if (!goals) return;
    auto goal = goals->find(static_cast<int>(color));
    // A goal already met is not counted further, so its count stops at the required number, which
    // the equality test below relies on.
    if (goal == goals->end() || goal->second.first >= goal->second.second) return;
    ++goal->second.first;
    events_.bonusGoalCounted();
    bool allMet = !goals->empty();
    for (const auto& [c, counts] : *goals)
        if (counts.first != counts.second) allMet = false;
    // Reached only by the block that completes the last open goal, since later blocks return
    // early.
    if (allMet) events_.bonusGoalsMet();
}

// Hooks of the play state around every removal; the board needs nothing done in them.
void BoardView::BeginCheckBlocks() {}
void BoardView::EndCheckBlocks() {}
