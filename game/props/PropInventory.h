// What the player owns and has used: the cached prop counts (the settings store keeps the
// same values under "pack_%d"), the lucky-star balance, the use counters and the flag that
// asks for the count labels to be redrawn. Plain state; the PropShop writes the store and
// draws the labels. Depends on PropType.h only.
#pragma once

#include <array>
#include <optional>

#include "game/persistence/PropType.h"

// The use counters the settings store keeps ("hammerCount", "shuffleCount", ...).
enum class PropUse : int { Hammer, Shuffle, SelectColor, AddTime, ActLife };

// Owned by the PropController, so the counts live exactly as long as the layer that shows them.
class PropInventory {
public:
    // A count is unknown until the start-up load or a grant sets it; an unknown count reads
    // as 0 and is never enough for a spend.
    bool isKnown(PROPTYPE type) const { return slot(type) != nullptr && slot(type)->has_value(); }
    int count(PROPTYPE type) const { return isKnown(type) ? **slot(type) : 0; }
    bool hasAtLeast(PROPTYPE type, int n) const { return isKnown(type) && **slot(type) >= n; }
    void setCount(PROPTYPE type, int n) {
        if (std::optional<int>* s = slot(type)) *s = n;
    }
    void forgetCounts() { counts_.fill(std::nullopt); }

    // The authoritative balance; its "pack_0" count above is a separate stored mirror.
    int luckyStars() const { return luckyStars_; }
    void setLuckyStars(int n) { luckyStars_ = n; }
    void addLuckyStars(int n) { luckyStars_ += n; }  // negative to spend

    int usedCount(PropUse use) const { return used_[index(use)]; }
    void setUsedCount(PropUse use, int n) { used_[index(use)] = n; }
    void countUse(PropUse use) { ++used_[index(use)]; }

    // Set by grants; the main loop redraws the count labels once per marking.
    void markLabelsDirty() { labelsDirty_ = true; }
    bool takeLabelsDirty() {
        const bool dirty = labelsDirty_;
        labelsDirty_ = false;
        return dirty;
    }

private:
    static constexpr int kTypeCount = PROP_ADDTIME + 1;
    static constexpr int kUseCount = static_cast<int>(PropUse::ActLife) + 1;
    static std::size_t index(PropUse use) { return static_cast<std::size_t>(use); }
    const std::optional<int>* slot(PROPTYPE type) const {
        return type >= 0 && type < kTypeCount ? &counts_[static_cast<std::size_t>(type)] : nullptr;
    }
    std::optional<int>* slot(PROPTYPE type) {
        return type >= 0 && type < kTypeCount ? &counts_[static_cast<std::size_t>(type)] : nullptr;
    }

    std::array<std::optional<int>, kTypeCount> counts_{};
    int luckyStars_ = 0;
    std::array<int, kUseCount> used_{};
    bool labelsDirty_ = false;
};
