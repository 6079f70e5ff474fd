// The play layer's entries into the online events' panels. The card draw and the slot
// machine come with their own online events; until then these entries log that the panel
// is not available and leave the game as it is.
#include "engine/base/Log.h"
#include "game/flow/MainLayer.h"
#include "game/online/Lottery.h"
#include "game/online/LotteryDialog.h"

void MainLayer::showLuckyDraw() { engine::log("card draw: not available in this build"); }

void MainLayer::showLotteryDialog(int type) {
    // Type 0 is the activity dialog; the configuration may name types this build lacks.
    if (type != 0) {
        engine::log("lottery dialog %d: no such dialog", type);
        return;
    }
    if (getChildByTag(LotteryDialog::kTag)) return;
    LotteryDialog* dialog = LotteryDialog::create(type);
    if (!dialog) return;
    showPopup(true, false);
    addChild(dialog, LotteryDialog::kTag, LotteryDialog::kTag);
}
