// Buying a prop with lucky stars: the player is asked before the stars go, and told how
// many are missing when there are too few, instead of a press that silently spends or does
// nothing.
#include "engine/Engine.h"
#include "game/content/LanguageUtil.h"
#include "game/flow/MainLayer.h"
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

bool MainLayer::askBeforeBuying(PROPTYPE type, int price, std::function<void()> buy, std::function<void()> declined) {
    if (checkPropEnough(type, 1)) return false;
    const char* question = askKey(type);
    if (question == nullptr) return false;
    const int stars = props_.luckyStars();
    if (stars < price) {
        showItemNote(formatKey("PropStarsMissing", price - stars).c_str());
        // The note fades like a price does; the next note replaces it.
        if (engine::Node* note = getChildByTag(kPriceNoteTag)) {
            note->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::FadeOut::create(1.0f), nullptr));
        }
        return true;
    }
    AlertView* alert = AlertView::create(textForKey("PropAskTitle"), formatKey(question, price),
                                         textForKey("AlertViewStr4"), textForKey("AlertViewStr3"), this,
                                         [buy = std::move(buy)](engine::Ref*) { buy(); },
                                         [declined = std::move(declined)](engine::Ref*) {
                                             if (declined) declined();
                                         });
    if (alert) addChild(alert, 100, AlertView::kTag);
    return true;
}
