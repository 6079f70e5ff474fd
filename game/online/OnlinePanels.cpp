// The play layer's entries into the online events' panels. The card draw, the slot machine
// and the lottery dialog come with the online events; until then these entries log that
// the panel is not available and leave the game as it is.
#include "engine/base/Log.h"
#include "game/flow/MainLayer.h"
#include "game/online/Lottery.h"

void MainLayer::showLuckyDraw() { engine::log("card draw: not available in this build"); }

void MainLayer::showSlotLayer(const SlotEntry& entry, int stageNumber) {
    engine::log("slot machine %d for stage %d: not available in this build", entry.id, stageNumber);
}

void MainLayer::showLotteryDialog(int type) { engine::log("lottery dialog %d: not available in this build", type); }
