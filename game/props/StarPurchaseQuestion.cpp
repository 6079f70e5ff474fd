// Buying a prop with lucky stars: the question, or the note of the stars that are missing.
#include "game/props/StarPurchaseQuestion.h"

#include "engine/Engine.h"
#include "game/content/LanguageUtil.h"
#include "game/props/PropInventory.h"
#include "game/props/PropShop.h"
#include "game/ui/AlertView.h"

namespace {

// The question for a prop bought with stars; null for the props not bought from the board.
const char* askKey(PROPTYPE type) {
    switch (type) {
        case PROP_HAMMER: return "PropAskHammer";
        case PROP_SHUFFLE: return "PropAskShuffle";
        case PROP_PENCIL: return "PropAskBrush";
        case PROP_ADDTIME: return "PropAskAddTime";
        default: return nullptr;
    }
}

}  // namespace

StarPurchaseQuestion::StarPurchaseQuestion(engine::Node& layerNode, PropShop& shop, const PropInventory& inventory)
    : layerNode_(layerNode), shop_(shop), inventory_(inventory) {}

bool StarPurchaseQuestion::askBeforeBuying(PROPTYPE type, int price, std::function<void()> buy,
                                           std::function<void()> declined) {
    if (shop_.checkPropEnough(type, 1)) return false;
    const char* question = askKey(type);
    if (question == nullptr) return false;
    const int stars = inventory_.luckyStars();
    if (stars < price) {
        // The same refusal while its note is still up (no change of prop, price or balance)
        // is not made again: the note stays as it is rather than flashing anew.
        const Refusal refusal{type, price, stars};
        engine::Node* shown = layerNode_.getChildByTag(PropShop::kItemNoteTag);
        if (shown != nullptr && shown == refusalNote_ && refusal == lastRefusal_) return true;
        lastRefusal_ = refusal;
        shop_.showItemNote(formatKey("PropStarsMissing", price - stars).c_str());
        refusalNote_ = layerNode_.getChildByTag(PropShop::kItemNoteTag);
        // The note fades like a price does; the next note replaces it.
        if (engine::Node* note = layerNode_.getChildByTag(PropShop::kItemNoteTag)) {
            note->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::FadeOut::create(1.0f), nullptr));
        }
        return true;
    }
    AlertView* alert = AlertView::create(textForKey("PropAskTitle"), formatKey(question, price),
                                         textForKey("AlertViewStr4"), textForKey("AlertViewStr3"), &layerNode_,
                                         [buy = std::move(buy)](engine::Ref*) { buy(); },
                                         [declined = std::move(declined)](engine::Ref*) {
                                             if (declined) declined();
                                         });
    if (alert) layerNode_.addChild(alert, 100, AlertView::kTag);
    return true;
}
