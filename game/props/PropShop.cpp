// The prop shop: the counts of the PropInventory mirrored in the settings store, flushed
// after every change so that a killed process loses nothing; the prices, the use counters
// and the small labels the play screen shows for them.
#include "game/props/PropShop.h"

#include <cstdio>

#include "engine/Engine.h"
#include "game/activity/ActivitySession.h"
#include "game/bridge/HostBridge.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/persistence/SettingsKeys.h"

// Applies grants and spends to the shared inventory, writes them to the settings store and draws
// the matching labels on the layer and the bar. A grant is saved at once but drawn later by
// refreshPropDisplay, whereas removeProp redraws its own button immediately. Lucky stars have both
// a count and a balance, and a spend through spendLuckyStars changes only the balance and tells
// the owner through a callback. The counts must be loaded before anything can be spent, and attach
// must come before the first price label, whose position depends on the activity.
bool PropShop::isRefreshProp = false;

namespace {

constexpr int kPropPrice = 10;

// The analytics text announcing how many of a prop the player carries, or null.
const char* carryEventFormat(PROPTYPE type) {
    switch (type) {
        case PROP_HAMMER: return "玩家携带_%d个锤子道具";
        case PROP_SHUFFLE: return "玩家携带_%d个重排道具";
        case PROP_PENCIL: return "玩家携带_%d个画笔道具";
        case PROP_ADDTIME: return "玩家携带_%d个加时道具";
        default: return nullptr;
    }
}

}  // namespace

// The node, the inventory and the bar are kept as references and must outlive the shop. The
// callback may be empty, as spendLuckyStars tests it before calling.
PropShop::PropShop(engine::Node& layerNode, PropInventory& inventory, PropBar& bar, std::function<void()> starsSpent)
    : layerNode_(layerNode), inventory_(inventory), bar_(bar), starsSpent_(std::move(starsSpent)) {}

// Expects the final total, not an amount to add, and for lucky stars a balance that is already
// updated, because it stores the balance exactly as it finds it.
void PropShop::commitGrant(PROPTYPE type, int count) {
    const std::string key = keys::pack(type);
    auto* store = engine::UserDefault::getInstance();
    if (type == PROP_LUCKY_STAR) store->setIntegerForKey(keys::kLuckyStars, inventory_.luckyStars());
    inventory_.setCount(type, count);
    store->setIntegerForKey(key, count);
    store->flush();
    inventory_.markLabelsDirty();
    // Only the four props with a text are reported; for lucky stars the format is null and no
    // event goes out.
    if (const char* format = carryEventFormat(type)) HostBridge::trackEvent(stringFormat(format, count));
}

// Sets counts only. The lucky-star balance has a separate key that is not read here, and no label
// redraw is requested.
void PropShop::loadPropNum() {
    auto* store = engine::UserDefault::getInstance();
    for (int type = PROP_LUCKY_STAR; type <= PROP_ADDTIME; ++type) {
        const int stored = store->getIntegerForKey(keys::pack(type), keys::packDefault(type));
        inventory_.setCount(static_cast<PROPTYPE>(type), stored);
    }
}

void PropShop::addProp(PROPTYPE type, int n) {
    // In a wider type and clamped: a grant of INT_MAX on top of a count must saturate. A
    // spend through here may still take a count below zero, as it always could.
    const auto saturated = [](long long sum) {
        // The limits are symmetric: a sum beyond kMaxPropCount becomes kMaxPropCount, one below
        // its negative becomes that negative, and anything between passes unchanged.
        return static_cast<int>(sum < -kMaxPropCount ? -kMaxPropCount : sum > kMaxPropCount ? kMaxPropCount : sum);
    };
    // The 0LL makes the whole conditional a long long, so the addition is done in the wide type
    // even when the count is an int. Writing 0 instead would bring back int arithmetic.
    const int count = saturated((inventory_.isKnown(type) ? inventory_.count(type) : 0LL) + n);
    // Count and balance are raised and clamped separately, each from its own value: a count of 5
    // and a balance of 2 become 8 and 5 for n = 3, as long as the limit is not reached.
    if (type == PROP_LUCKY_STAR) inventory_.setLuckyStars(saturated(static_cast<long long>(inventory_.luckyStars()) + n));
    commitGrant(type, count);
}

// Unlike addProp this does not clamp; n is stored as given.
void PropShop::setProp(PROPTYPE type, int n) {
    if (type == PROP_LUCKY_STAR) inventory_.setLuckyStars(n);
    commitGrant(type, n);
}

// All or nothing: an unknown or too small count returns false before anything is written. On
// success the cache, the store and the button's label agree when the call returns.
bool PropShop::removeProp(PROPTYPE type, int n) {
    if (!inventory_.hasAtLeast(type, n)) {
        engine::log("=== 道具不足");
        return false;
    }
    const int count = inventory_.count(type) - n;
    inventory_.setCount(type, count);
    auto* store = engine::UserDefault::getInstance();
    if (type == PROP_LUCKY_STAR) {
        inventory_.addLuckyStars(-n);
        store->setIntegerForKey(keys::kLuckyStars, inventory_.luckyStars());
    }
    store->setIntegerForKey(keys::pack(type), count);
    store->flush();
    // With the last one spent the count passed is 0, which refreshProp takes as a request to read
    // the inventory; that gives 0 again because the count was set above.
    refreshProp(type, count);
    if (const char* format = carryEventFormat(type)) HostBridge::trackEvent(stringFormat(format, count));
    return true;
}

int PropShop::getPropNum(PROPTYPE type) const {
    if (type == PROP_LUCKY_STAR) return inventory_.luckyStars();
    return inventory_.count(type);
}

// For lucky stars this tests the count, not the balance. Code that pays from the balance has to
// compare luckyStars() itself.
bool PropShop::checkPropEnough(PROPTYPE type, int n) const { return inventory_.hasAtLeast(type, n); }

void PropShop::refreshProp(PROPTYPE type, int n) {
    // A caller can pass 0 to redraw the current value without looking it up first.
    if (n < 1) n = getPropNum(type);
    engine::MenuItemSprite* button = bar_.button(type);
    if (button == nullptr) return;
    auto* label = dynamic_cast<engine::LabelBMFont*>(button->getChildByTag(PropBar::kCountLabelTag));
    if (label == nullptr) return;
    // A count of 0 shows a single space, never "0".
    label->setString(n == 0 ? std::string(" ") : ResourcePath::G2U(formatKey("MainLayerStr10", n)));
}

// Draws the four button counts only; the balance on the lucky-star panel needs
// RefreshLuckStarsLabel.
void PropShop::refreshPropNumTotal() {
    refreshProp(PROP_PENCIL, getPropNum(PROP_PENCIL));
    refreshProp(PROP_HAMMER, getPropNum(PROP_HAMMER));
    refreshProp(PROP_SHUFFLE, getPropNum(PROP_SHUFFLE));
    refreshProp(PROP_ADDTIME, getPropNum(PROP_ADDTIME));
}

// An id outside 1 to 5 gives lucky stars instead of an error, so the caller cannot tell a bad id
// from that type.
PROPTYPE PropShop::getPropTypeByID(int id) {
    return (id >= 1 && id <= 5) ? static_cast<PROPTYPE>(id) : PROP_LUCKY_STAR;
}

// Each saver copies one in-memory counter to the store and does not raise it; countUse has to run
// first or the old number is saved again.
void PropShop::saveHammerUsedCount() { storeSettingInt(keys::kHammerCount, inventory_.usedCount(PropUse::Hammer)); }
void PropShop::saveShuffleUsedCount() { storeSettingInt(keys::kShuffleCount, inventory_.usedCount(PropUse::Shuffle)); }
void PropShop::SaveSelectColorCount() {
    storeSettingInt(keys::kSelectedColorCount, inventory_.usedCount(PropUse::SelectColor));
}
void PropShop::saveAddTimeUsedCount() { storeSettingInt(keys::kAddTimeCount, inventory_.usedCount(PropUse::AddTime)); }
void PropShop::saveActLifeUsedCount() { storeSettingInt(keys::kActLifeCount, inventory_.usedCount(PropUse::ActLife)); }

int PropShop::getHammerPrice() const { return kPropPrice; }
int PropShop::GetShufflePrice() const { return kPropPrice; }
int PropShop::GetSelectColorPrice() const { return kPropPrice; }
// The argument has no influence: the price is the same whether or not it is for a continue.
int PropShop::getAddTimePrice(bool /*forContinue*/) const { return kPropPrice; }

void PropShop::showItemPrice(int price) {
    auto* label = engine::LabelBMFont::create(ResourcePath::G2U(formatKey("MainLayerStr8", price)),
                                              ResourcePath::makeFntPath("wb.fnt"));
    // Returning before the removal below keeps the earlier price label when no new one could be
    // made.
    if (label == nullptr) return;
    // The faded label stays until the next one replaces it.
    label->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::FadeOut::create(1.0f), nullptr));
    label->setPosition(320.f, activity_->isActive() ? 740.f : 720.f);
    layerNode_.removeChildByTag(kPriceLabelTag);
    layerNode_.addChild(label, 10, kPriceLabelTag);
}

void PropShop::hideItemPrice() { layerNode_.removeChildByTag(kPriceLabelTag); }
void PropShop::HammerSetPrice() { showItemPrice(getHammerPrice()); }
void PropShop::HammerHidePrice() { layerNode_.removeChildByTag(kPriceLabelTag); }

// A null text gives an empty note. Whatever held the spot is removed first, and the price goes
// only once the new note exists, so the two do not show together.
void PropShop::showItemNote(const char* text) {
    layerNode_.removeChildByTag(kItemNoteTag);
    layerNode_.removeChildByTag(kGroupLabelTag);  // the score-gain label shares the spot
    auto* note = engine::LabelBMFont::create(ResourcePath::G2U(text ? text : ""), ResourcePath::makeFntPath("wb.fnt"));
    if (note == nullptr) return;
    note->setPosition(320.f, 776.f);
    hideItemPrice();
    layerNode_.addChild(note, 10, kItemNoteTag);
}

void PropShop::hideItemNote() { layerNode_.removeChildByTag(kItemNoteTag); }

// Does nothing while the prop menu or its star panel is absent. The argument is unused, which lets
// refreshPropDisplay pass 0.
void PropShop::RefreshLuckStarsLabel(float /*dt*/) {
    engine::Node* menu = layerNode_.getChildByTag(PropBar::kMenuTag);
    if (menu == nullptr) return;
    engine::Node* panel = menu->getChildByTag(PropBar::kLuckyStarPanelTag);
    if (panel == nullptr) return;
    const std::string text = ResourcePath::G2U(formatKey("MainLayerStr10", inventory_.luckyStars()));
    // Refreshed every second while playing: a label that already says it stays as it is.
    if (auto* shown = dynamic_cast<engine::LabelBMFont*>(panel->getChildByTag(PropBar::kLuckyStarLabelTag));
        shown && shown->getString() == text)
        return;
    auto* label = engine::LabelBMFont::create(text, ResourcePath::makeFntPath("bs.fnt"));
    if (label == nullptr) return;
    label->setAnchorPoint(engine::Vec2(1.f, 0.5f));
    label->setPosition(142.f, 26.f);
    label->setColor(engine::Color3B(171, 37, 0));
    panel->removeChildByTag(PropBar::kLuckyStarLabelTag);
    panel->addChild(label, 1, PropBar::kLuckyStarLabelTag);
}

// Two separate triggers: the inventory's dirty flag redraws the button counts, the static request
// redraws those and the balance. Both are cleared once served, so quiet frames cost two tests.
void PropShop::refreshPropDisplay() {
    if (inventory_.takeLabelsDirty()) refreshPropNumTotal();
    if (isRefreshProp) {
        refreshPropNumTotal();
        RefreshLuckStarsLabel(0.f);
        isRefreshProp = false;
    }
}

// The caller must have checked the balance, as nothing here stops it from going below zero. The
// callback runs after the subtraction and so finds the reduced balance.
void PropShop::spendLuckyStars(int n) {
    inventory_.addLuckyStars(-n);
    if (starsSpent_) starsSpent_();
}
