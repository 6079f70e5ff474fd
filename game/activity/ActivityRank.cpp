// The activity mode's levels: the score thresholds, the multiplier of big groups and the
// rank label that follows every block pop.
#include "game/activity/ActivityRank.h"

#include <string>

#include <json/value.h>

#include "engine/platform/UserDefault.h"
#include "game/activity/ActivityEvents.h"
#include "game/activity/ActivitySession.h"
#include "game/board/Block.h"
#include "game/board/BoardView.h"
#include "game/board/StageProgress.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/persistence/SettingsKeys.h"

namespace {
// Indexed by the level already held, so entry n is the score that lifts level n to n + 1: 3000
// takes level 0 to 1, and 1000000 takes level 9 to 10.
constexpr int kLevelScores[10] = {3000, 6000, 12000, 24000, 36000, 72000, 144000, 288000, 570000, 1000000};
constexpr int kLastLevel = ActivitySession::kLastLevel;
constexpr int kLevelUpPulseTag = 91;

// The rank label swells once when a level is reached.
void pulse(engine::Node* label) {
    // A swell still running is stopped and the scale put back to 1, so two of them never drive the
    // scale at once.
    label->stopActionByTag(kLevelUpPulseTag);
    label->setScale(1.f);
    engine::Action* grow = engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.6f), engine::ScaleTo::create(0.25f, 1.f), nullptr);
    grow->setTag(kLevelUpPulseTag);
    label->runAction(grow);
}
}  // namespace

ActivityRank::ActivityRank(ActivitySession& session, engine::Node& root, StageProgress& progress,
                           const ActivityEvents& events)
    : session_(session), root_(root), progress_(progress), events_(events) {}

int ActivityRank::getlvScore(int level) {
    // A level outside the table takes its nearest end: 10, the last level, reads entry 9.
    if (level < 0) level = 0;
    if (level > 9) level = 9;
    return kLevelScores[level];
}

int ActivityRank::getParamK() const {
    int level = engine::UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
    // Level 0 counts as 1 so that a product with this factor is not wiped out; levels 0 and 1
    // therefore multiply alike.
    return level == 0 ? 1 : level;
}

void ActivityRank::updatePoint() {
    if (!session_.isActive()) return;
    auto* store = engine::UserDefault::getInstance();
    int level = store->getIntegerForKey(keys::kActModeLevel, 0);
    // At most one level per pop.
    bool levelUp = false;
    // The threshold is that of the level before the step. A jump from level 0 to 13000 points
    // needs three calls: 3000, 6000 and 12000 are passed one by one, and level 3 then waits for
    // 24000.
    if (level < kLastLevel && progress_.score() >= getlvScore(level)) {
        ++level;
        levelUp = true;
        store->setIntegerForKey(keys::kActModeLevel, level);
        // The result panel reads the level back from the store, not from this object.
        store->flush();
        if (events_.traced) {
            Json::Value f;
            f["level"] = level;
            f["score"] = progress_.score();
            events_.traced("actlevel", f);
        }
    }
    std::string text = stringFormat("Rank.%d", level);
    if (auto* label = dynamic_cast<engine::LabelBMFont*>(root_.getChildByTag(ActivitySession::kRankLabelTag))) {
        if (label->getString() != text) label->setString(text);
        if (levelUp) pulse(label);
        return;
    }
    // Reached only while the layer has no rank label yet; a label made here appears without the
    // swell, even on a level-up.
    auto* label = engine::LabelBMFont::create(text, ResourcePath::makeFntPath("wb.fnt"));
    label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    // Just above the board: the centre of a row 10, raised by 8 scaled units.
    float y = BoardView::originBlockPositionAtRow(kBoardSize, 0).y + 8.f * Block::s_scale.height;
    label->setPosition(5.f, y);
    root_.addChild(label, 6, ActivitySession::kRankLabelTag);
}
