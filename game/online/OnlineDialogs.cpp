// The entries that open the online events' dialogs: each comes once (a second call while it
// is up does nothing) and holds the dimming overlay while it is open.
#include "game/online/OnlineDialogs.h"

#include "engine/base/Log.h"
#include "game/online/LotteryDialog.h"
#include "game/online/LuckyDraw.h"
#include "game/online/OnlineHost.h"
#include "game/online/SlotLayer.h"

using namespace engine;

void OnlineDialogs::showLuckyDraw() {
    Node& scene = host_.playNode();
    if (dynamic_cast<LuckyDraw*>(scene.getChildByTag(LuckyDraw::kTag))) return;
    LuckyDraw* dialog = LuckyDraw::create(host_);
    if (!dialog) {
        engine::log("card draw: the dialog could not be built");
        return;
    }
    host_.showPopup(true, false);
    scene.addChild(dialog, LuckyDraw::kZOrder, LuckyDraw::kTag);
}

void OnlineDialogs::showSlotLayer(const Solts::SoltsData& data, int stage) {
    Node& scene = host_.playNode();
    if (!data.valid || scene.getChildByTag(SlotLayer::kTag)) return;
    SlotLayer* machine = SlotLayer::create(host_, data, stage);
    if (!machine) return;
    // Over another panel (the card draw) the machine dims with the second overlay, so that
    // closing it leaves the panel below modal.
    const bool second = host_.isPopupShown();
    machine->setSecondOverlay(second);
    host_.showPopup(true, second);
    scene.addChild(machine, SlotLayer::kTag, SlotLayer::kTag);
    engine::log("slot machine for stage %d", stage);
}

void OnlineDialogs::showLotteryDialog(int type) {
    // Type 0 is the activity dialog; the configuration may name types this build lacks.
    if (type != 0) {
        engine::log("lottery dialog %d: no such dialog", type);
        return;
    }
    Node& scene = host_.playNode();
    if (scene.getChildByTag(LotteryDialog::kTag)) return;
    LotteryDialog* dialog = LotteryDialog::create(host_, type);
    if (!dialog) return;
    host_.showPopup(true, false);
    scene.addChild(dialog, LotteryDialog::kTag, LotteryDialog::kTag);
}
