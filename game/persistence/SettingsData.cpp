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
        luckyStars = 20;
        addProp(PROP_HAMMER, 1);
        addProp(PROP_PENCIL, 1);
        addProp(PROP_SHUFFLE, 1);
        addProp(PROP_ADDTIME, 0);
        store->setBoolForKey(keys::kSoundSave, true);
        store->setBoolForKey(keys::kIsFirstPlay, true);
        hammerUsedCount = 0;
        shuffleUsedCount = 0;
        selectColorUsedCount = 0;
        store->setIntegerForKey(keys::kHammerCount, hammerUsedCount);
        store->setIntegerForKey(keys::kShuffleCount, shuffleUsedCount);
        store->setIntegerForKey(keys::kSelectedColorCount, selectColorUsedCount);
        // saveData() flushes the flags, the counters and the balance in one commit.
        saveData();
        return;
    }
    luckyStars = store->getIntegerForKey(keys::kLuckyStars);
    hammerUsedCount = store->getIntegerForKey(keys::kHammerCount);
    store->setIntegerForKey(keys::kHammerCount, hammerUsedCount);
    addTimeUsedCount = store->getIntegerForKey(keys::kAddTimeCount);
    store->setIntegerForKey(keys::kAddTimeCount, addTimeUsedCount);
    shuffleUsedCount = store->getIntegerForKey(keys::kShuffleCount);
    store->setIntegerForKey(keys::kShuffleCount, shuffleUsedCount);
    selectColorUsedCount = store->getIntegerForKey(keys::kSelectedColorCount);
    store->setIntegerForKey(keys::kSelectedColorCount, selectColorUsedCount);
    actLifeUsedCount = store->getIntegerForKey(keys::kActLifeCount);
    store->setIntegerForKey(keys::kActLifeCount, actLifeUsedCount);
    store->flush();
}

void MainLayer::saveData() {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(keys::kLuckyStars, luckyStars);
    store->flush();
}
