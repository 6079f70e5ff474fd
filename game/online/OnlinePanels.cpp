// The play layer's entry into the lottery activity's dialog (the card draw and the slot
// machine open from their own files).
#include "engine/base/Log.h"
#include "game/flow/MainLayer.h"
#include "game/online/Lottery.h"
#include "game/online/LotteryDialog.h"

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
