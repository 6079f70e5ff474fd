// The activity mode's levels: the score thresholds, the multiplier of big groups and the
// rank label that follows every block pop.
#include <string>

#include "engine/platform/UserDefault.h"
#include "game/board/Block.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"

namespace {
constexpr int kLevelScores[10] = {3000, 6000, 12000, 24000, 36000, 72000, 144000, 288000, 570000, 1000000};
constexpr int kLastLevel = 10;
}  // namespace

int MainLayer::getlvScore(int level) {
    if (level < 0) level = 0;
    if (level > 9) level = 9;
    return kLevelScores[level];
}

int MainLayer::getParamK() const {
    int level = engine::UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
    return level == 0 ? 1 : level;
}

void MainLayer::updatePoint() {
    if (!activity_.isActive()) return;
    auto* store = engine::UserDefault::getInstance();
    int level = store->getIntegerForKey(keys::kActModeLevel, 0);
    // At most one level per pop.
    if (level < kLastLevel && progress_.score() >= getlvScore(level)) {
        ++level;
        store->setIntegerForKey(keys::kActModeLevel, level);
        store->flush();
    }
    std::string text = stringFormat("Rank.%d", level);
    if (auto* label = dynamic_cast<engine::LabelBMFont*>(getChildByTag(ActivitySession::kRankLabelTag))) {
        label->setString(text);
        return;
    }
    auto* label = engine::LabelBMFont::create(text, ResourcePath::makeFntPath("wb.fnt"));
    label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    // Just above the board: the centre of a row 10, raised by 8 scaled units.
    float y = originBlockPositionAtRow(kBoardSize, 0).y + 8.f * Block::s_scale.height;
    label->setPosition(5.f, y);
    addChild(label, 6, ActivitySession::kRankLabelTag);
}
