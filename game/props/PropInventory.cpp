// The play layer's prop operations: the counts of its PropInventory mirrored in the
// settings store, flushed after every change so that a killed process loses nothing; the
// prices, the use counters and the small labels the play screen shows for them.
#include <cstdio>

#include "engine/Engine.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"
#include "game/bridge/HostBridge.h"

// Moves prop counts between the layer's cached inventory, the settings store and the labels.
// Grants through addProp and setProp end in commitGrant, which saves and only marks the labels
// dirty; refreshPropDisplay redraws them later. removeProp saves on its own and redraws its button
// at once. Lucky stars are held twice, as a count like the other props and as a separate balance:
// getPropNum reads the balance, checkPropEnough the count. loadPropNum or a grant has to come
// before a spend, since an unknown count refuses it.
bool MainLayer::isRefreshProp = false;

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

// A grant's new count (and for lucky stars the balance, already set on the layer) goes to
// the cache and the store in one flush; the labels follow on the next frame.
void commitGrant(MainLayer& layer, PROPTYPE type, int count) {
    const std::string key = keys::pack(type);
    auto* store = engine::UserDefault::getInstance();
    // The balance has a key of its own besides the pack key written below, so a lucky-star grant
    // updates two stored values before the single flush.
    if (type == PROP_LUCKY_STAR) store->setIntegerForKey(keys::kLuckyStars, layer.props().luckyStars());
    layer.props().setCount(type, count);
    store->setIntegerForKey(key, count);
    store->flush();
    layer.props().markLabelsDirty();
    if (const char* format = carryEventFormat(type)) HostBridge::trackEvent(stringFormat(format, count));
}

}  // namespace

// Fills the cached counts from the store, with the type's default where nothing is stored. The
// lucky-star balance and the dirty flag are left as they are.
void MainLayer::loadPropNum() {
    auto* store = engine::UserDefault::getInstance();
    for (int type = PROP_LUCKY_STAR; type <= PROP_ADDTIME; ++type) {
        const int stored = store->getIntegerForKey(keys::pack(type), keys::packDefault(type));
        props_.setCount(static_cast<PROPTYPE>(type), stored);
    }
}

// Turns the amount into a total, because commitGrant stores totals: with 3 owned, n = 2 commits 5,
// while an unknown count commits just 2. The balance has to change first, as commitGrant writes it
// out as it finds it.
void MainLayer::addProp(PROPTYPE type, int n) {
    const int count = props_.isKnown(type) ? props_.count(type) + n : n;
    if (type == PROP_LUCKY_STAR) props_.addLuckyStars(n);
    commitGrant(*this, type, count);
}

// Overwrites instead of adding; for lucky stars the count and the balance both become n, which
// brings the two into line.
void MainLayer::setProp(PROPTYPE type, int n) {
    if (type == PROP_LUCKY_STAR) props_.setLuckyStars(n);
    commitGrant(*this, type, n);
}

// Spends only if the cached count covers n; otherwise nothing changes and the result is false.
// With 3 owned, n = 1 leaves 2 and n = 4 is refused.
bool MainLayer::removeProp(PROPTYPE type, int n) {
    if (!props_.hasAtLeast(type, n)) {
        engine::log("=== 道具不足");
        return false;
    }
    const int count = props_.count(type) - n;
    props_.setCount(type, count);
    auto* store = engine::UserDefault::getInstance();
    if (type == PROP_LUCKY_STAR) {
        // The balance drops by the same n and is not recomputed from the count, so a difference
        // between the two persists.
        props_.addLuckyStars(-n);
        store->setIntegerForKey(keys::kLuckyStars, props_.luckyStars());
    }
    store->setIntegerForKey(keys::pack(type), count);
    store->flush();
    // Has to follow setCount: a count of 0 makes refreshProp read the inventory again, which must
    // hold the new value by then.
    refreshProp(type, count);
    if (const char* format = carryEventFormat(type)) HostBridge::trackEvent(stringFormat(format, count));
    return true;
}

int MainLayer::getPropNum(PROPTYPE type) const {
    if (type == PROP_LUCKY_STAR) return props_.luckyStars();
    return props_.count(type);
}

bool MainLayer::checkPropEnough(PROPTYPE type, int n) const {
    return props_.hasAtLeast(type, n);
}

// An n below 1 means "show what the inventory holds". If the type has no button or the button no
// count label, the call does nothing.
void MainLayer::refreshProp(PROPTYPE type, int n) {
    if (n < 1) n = getPropNum(type);
    engine::MenuItemSprite* button = propBar_.button(type);
    if (button == nullptr) return;
    auto* label = dynamic_cast<engine::LabelBMFont*>(button->getChildByTag(kPropCountLabelTag));
    if (label == nullptr) return;
    // A count of 0 shows a single space, never "0".
    label->setString(n == 0 ? std::string(" ") : ResourcePath::G2U(formatKey("MainLayerStr10", n)));
}

// Lucky stars are left out because their number stands on a panel of its own, drawn by
// RefreshLuckStarsLabel.
void MainLayer::refreshPropNumTotal() {
    refreshProp(PROP_PENCIL, getPropNum(PROP_PENCIL));
    refreshProp(PROP_HAMMER, getPropNum(PROP_HAMMER));
    refreshProp(PROP_SHUFFLE, getPropNum(PROP_SHUFFLE));
    refreshProp(PROP_ADDTIME, getPropNum(PROP_ADDTIME));
}

// Ids outside 1 to 5 fall back to lucky stars, so 0, 6 and -1 all give PROP_LUCKY_STAR.
PROPTYPE MainLayer::getPropTypeByID(int id) {
    return (id >= 1 && id <= 5) ? static_cast<PROPTYPE>(id) : PROP_LUCKY_STAR;
}

// These savers store the counter as it stands, so a use has to be counted before the call.
void MainLayer::saveHammerUsedCount() { storeSettingInt(keys::kHammerCount, props_.usedCount(PropUse::Hammer)); }
void MainLayer::saveShuffleUsedCount() { storeSettingInt(keys::kShuffleCount, props_.usedCount(PropUse::Shuffle)); }
void MainLayer::SaveSelectColorCount() {
    storeSettingInt(keys::kSelectedColorCount, props_.usedCount(PropUse::SelectColor));
}
void MainLayer::saveAddTimeUsedCount() { storeSettingInt(keys::kAddTimeCount, props_.usedCount(PropUse::AddTime)); }
void MainLayer::saveActLifeUsedCount() { storeSettingInt(keys::kActLifeCount, props_.usedCount(PropUse::ActLife)); }

int MainLayer::getHammerPrice() const { return kPropPrice; }
int MainLayer::GetShufflePrice() const { return kPropPrice; }
int MainLayer::GetSelectColorPrice() const { return kPropPrice; }
int MainLayer::getAddTimePrice(bool /*forContinue*/) const { return kPropPrice; }

// The new label is made before the old one goes, so a failed creation leaves the old price on
// screen. The text holds for 2 seconds and then fades over 1.
void MainLayer::showItemPrice(int price) {
    auto* label = engine::LabelBMFont::create(ResourcePath::G2U(formatKey("MainLayerStr8", price)),
                                              ResourcePath::makeFntPath("wb.fnt"));
    if (label == nullptr) return;
    // The faded label stays until the next one replaces it.
    label->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::FadeOut::create(1.0f), nullptr));
    label->setPosition(320.f, activity_.isActive() ? 740.f : 720.f);
    removeChildByTag(kPriceLabelTag);
    addChild(label, 10, kPriceLabelTag);
}

void MainLayer::hideItemPrice() { removeChildByTag(kPriceLabelTag); }
void MainLayer::HammerSetPrice() { showItemPrice(getHammerPrice()); }
void MainLayer::HammerHidePrice() { removeChildByTag(kPriceLabelTag); }

void MainLayer::showItemNote(const char* text) {
    removeChildByTag(kPriceNoteTag);
    removeChildByTag(kGroupLabelTag);  // the score-gain label shares the spot
    auto* note = engine::LabelBMFont::create(ResourcePath::G2U(text ? text : ""), ResourcePath::makeFntPath("wb.fnt"));
    // The old note is already gone here, but a price label is still up, since it is hidden only
    // once a new note exists.
    if (note == nullptr) return;
    note->setPosition(320.f, 776.f);
    hideItemPrice();
    addChild(note, 10, kPriceNoteTag);
}

void MainLayer::hideItemNote() { removeChildByTag(kPriceNoteTag); }

void MainLayer::RefreshLuckStarsLabel(float /*dt*/) {
    engine::Node* menu = getChildByTag(kPropMenuTag);
    if (menu == nullptr) return;
    engine::Node* panel = menu->getChildByTag(kLuckyStarPanelTag);
    if (panel == nullptr) return;
    const std::string text = ResourcePath::G2U(formatKey("MainLayerStr10", props_.luckyStars()));
    // Refreshed every second while playing: a label that already says it stays as it is.
    if (auto* shown = dynamic_cast<engine::LabelBMFont*>(panel->getChildByTag(kLuckyStarLabelTag));
        shown && shown->getString() == text)
        return;
    auto* label = engine::LabelBMFont::create(text, ResourcePath::makeFntPath("bs.fnt"));
    if (label == nullptr) return;
    // Anchored at its right edge, so a longer number grows to the left and its end stays at x =
    // 142.
    label->setAnchorPoint(engine::Vec2(1.f, 0.5f));
    label->setPosition(142.f, 26.f);
    label->setColor(engine::Color3B(171, 37, 0));
    panel->removeChildByTag(kLuckyStarLabelTag);
    panel->addChild(label, 1, kLuckyStarLabelTag);
}

// Reading the dirty flag also clears it, so one marking gives one redraw. Only the static request
// reaches the balance label; a grant's marking redraws just the four button counts.
void MainLayer::refreshPropDisplay() {
    if (props_.takeLabelsDirty()) refreshPropNumTotal();
    if (isRefreshProp) {
        refreshPropNumTotal();
        RefreshLuckStarsLabel(0.f);
        isRefreshProp = false;
    }
}

// Subtracts without checking, so the caller must make sure that the balance covers n. The cached
// lucky-star count is not lowered here.
void MainLayer::spendLuckyStars(int n) {
    props_.addLuckyStars(-n);
    saveData();
}
