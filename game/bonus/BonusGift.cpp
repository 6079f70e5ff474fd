// The bonus stage's goal counters and the entry points of its gift box that the board and
// the touch handler call.
#include "engine/base/Log.h"
#include "game/content/LanguageUtil.h"
#include "game/flow/MainLayer.h"

void MainLayer::refreshBonusGoalLabels() {
    int i = 0;
    for (const auto& [color, counts] : bonus_.goals()) {
        if (i >= BonusRound::kGoalCount) break;
        if (auto* label = bonus_.goalLabel(i)) label->setString(stringFormat("%02d", counts.first));
        ++i;
    }
}

// The gift box sequence (drop, shake, open, the three hammers) is not built yet: when both
// goals are met nothing appears, and the stage then ends like any stage with no move left.
void MainLayer::popNewYearGift() { engine::log("bonus stage: goals met (gift box not available)"); }

// Opening the gift box on a tap: part of the same missing gift box sequence.
void MainLayer::showBonusGiftAnim() {}
