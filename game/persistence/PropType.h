// The kinds of things the player owns and the settings store keeps: lucky stars (the
// currency) and the props. The value is also the suffix of the prop's settings key
// ("pack_%d"). Depends on nothing; the props, the saves and the host's grants share it.
#pragma once

enum PROPTYPE : int {
    PROP_LUCKY_STAR = 0,
    PROP_HAMMER = 1,
    PROP_SHUFFLE = 2,
    PROP_PENCIL = 3,
    PROP_SPARE = 4,  // a stored count that nothing shows or spends
    PROP_ADDTIME = 5,
};

// The most of any kind a player can hold: six digits, what the count labels have room
// for. Grants saturate here instead of wrapping past the int range into negative counts.
constexpr int kMaxPropCount = 999999;
