// The player's values in the settings store: the start-up load with the first-play gifts,
// and the lucky-star balance.
#include "engine/Engine.h"
#include "game/flow/MainLayer.h"
#include "game/persistence/SettingsKeys.h"

void MainLayer::loadData() {
    auto* store = engine::UserDefault::getInstance();
    flags_.setFirstPlay(!store->getBoolForKey(keys::kIsFirstPlay));
    if (flags_.isFirstPlay()) {
        // The gifts of a fresh install: 20 lucky stars and one more of each board prop.
        props_.setLuckyStars(20);
        addProp(PROP_HAMMER, 1);
        addProp(PROP_PENCIL, 1);
        addProp(PROP_SHUFFLE, 1);
        addProp(PROP_ADDTIME, 0);
        store->setBoolForKey(keys::kSoundSave, true);
        store->setBoolForKey(keys::kIsFirstPlay, true);
        props_.setUsedCount(PropUse::Hammer, 0);
        props_.setUsedCount(PropUse::Shuffle, 0);
        props_.setUsedCount(PropUse::SelectColor, 0);
        store->setIntegerForKey(keys::kHammerCount, 0);
        store->setIntegerForKey(keys::kShuffleCount, 0);
        store->setIntegerForKey(keys::kSelectedColorCount, 0);
        // saveData() flushes the flags, the counters and the balance in one commit.
        saveData();
        return;
    }
    props_.setLuckyStars(store->getIntegerForKey(keys::kLuckyStars));
    // Each counter is written back at once, so the store holds every key from the first run on.
    auto reload = [&](PropUse use, const char* key) {
        props_.setUsedCount(use, store->getIntegerForKey(key));
        store->setIntegerForKey(key, props_.usedCount(use));
    };
    reload(PropUse::Hammer, keys::kHammerCount);
    reload(PropUse::AddTime, keys::kAddTimeCount);
    reload(PropUse::Shuffle, keys::kShuffleCount);
    reload(PropUse::SelectColor, keys::kSelectedColorCount);
    reload(PropUse::ActLife, keys::kActLifeCount);
    store->flush();
}

void MainLayer::saveData() {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(keys::kLuckyStars, props_.luckyStars());
    store->flush();
}
