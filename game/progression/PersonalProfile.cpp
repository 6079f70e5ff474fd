// PersonalProfile: level and experience.
#include "game/progression/PersonalProfile.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/platform/UserDefault.h"
#include "game/content/LanguageUtil.h"
#include "game/persistence/SettingsKeys.h"
#include "game/bridge/HostBridge.h"

namespace {
std::unique_ptr<PersonalProfile> s_profile;
// Only compared to tell owners apart, never dereferenced.
const void* s_pauseOwner = nullptr;
std::function<bool()> s_gainPaused;
}  // namespace

void PersonalProfile::setGainPaused(const void* owner, std::function<bool()> paused) {
    if (paused) {
        s_pauseOwner = owner;
        s_gainPaused = std::move(paused);
    } else if (s_pauseOwner == owner) {
        // An empty function clears the pause check only for the owner that set it, so an earlier
        // owner going away cannot remove the check of a later one.
        s_pauseOwner = nullptr;
        s_gainPaused = nullptr;
    }
}

PersonalProfile* PersonalProfile::getInstance() {
    if (!s_profile) s_profile.reset(new PersonalProfile());
    return s_profile.get();
}

void PersonalProfile::resetInstance() { s_profile.reset(); }

bool PersonalProfile::hasInstance() { return static_cast<bool>(s_profile); }

PersonalProfile::PersonalProfile() {
    auto* store = engine::UserDefault::getInstance();
    level_ = static_cast<unsigned>(store->getIntegerForKey(keys::kProfileLevel, 1));
    exp_ = static_cast<unsigned>(store->getIntegerForKey(keys::kProfileExp, 0));
    // Level minus one is used as an index into expTable_, so the loaded level has to be brought
    // into range first.
    level_ = std::clamp(level_, 1u, MaxLevel);
    loadExpTable();
}

void PersonalProfile::loadExpTable() {
    expTable_.assign(MaxLevel, 0);
    double need = 200.0;
    expTable_[0] = 200;
    // Entry i is what level i + 1 needs to rise. Each value is rounded to a whole number before
    // the next is derived from it: 200, 260, 338, 439.
    for (unsigned i = 1; i < MaxLevel; ++i) {
        double factor = i <= 9 ? 1.3 : (i <= 49 ? 1.05 : 1.2);
        need = static_cast<double>(static_cast<unsigned long long>(need * factor + 0.5));
        expTable_[i] = static_cast<unsigned>(need);
    }
}

unsigned PersonalProfile::getExpForLevel(unsigned lv) const {
    lv = std::clamp(lv, 1u, MaxLevel);
    return expTable_[lv - 1];
}

void PersonalProfile::AddExpByBlocks(unsigned n) {
    // Larger groups earn a bonus: 5 to 10 blocks add 2, 11 to 20 add 10, 21 to 30 add 20, more add
    // 50. So 12 blocks give 22 points.
    unsigned gain = n;
    if (n > 30)
        gain += 50;
    else if (n > 20)
        gain += 20;
    else if (n > 10)
        gain += 10;
    else if (n >= 5)
        gain += 2;
    if ((s_gainPaused && s_gainPaused()) || level_ > 98) return;
    exp_ += gain;
    checkLevelUp();
    save();
}

void PersonalProfile::checkLevelUp() {
    // Without listeners the experience just accumulates, and the level is checked at a later gain.
    if (listeners_.empty()) return;
    unsigned need = expTable_[level_ - 1];
    if (exp_ < need) {
        nodifyAddExp();
        return;
    }
    ++level_;
    // The surplus carries over: 195 points plus a gain of 22 at level 1 give level 2 with 17. One
    // call raises the level by one at most.
    exp_ -= need;
    if (level_ > 98) exp_ = expTable_[97];
    nodifyLevelUp(false);
    HostBridge::trackEvent(stringFormat("升到%u级", level_));
}

void PersonalProfile::nodifyLevelUp(bool initial) {
    // A copy: a listener may add or remove listeners while it is told.
    std::vector<ILevelListener*> copy = listeners_;
    for (ILevelListener* l : copy) l->LevelUp(level_, exp_, initial);
}

void PersonalProfile::nodifyAddExp() {
    std::vector<ILevelListener*> copy = listeners_;
    for (ILevelListener* l : copy) l->addExp(exp_);
}

void PersonalProfile::AddListener(ILevelListener* listener) {
    if (!listener) return;
    listeners_.push_back(listener);
    // This repeats the current level to every listener, not just the new one, marked as initial so
    // that no reward is paid for it.
    nodifyLevelUp(true);
}

void PersonalProfile::RemoveListener(ILevelListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Stores the new values without telling the listeners, so the indicator keeps its old display
// until the next notification.
void PersonalProfile::setLvAndExp(unsigned lv, unsigned e) {
    level_ = std::clamp(lv, 1u, MaxLevel);
    exp_ = e;
    save();
}

void PersonalProfile::save() {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(keys::kProfileLevel, static_cast<int>(level_));
    store->setIntegerForKey(keys::kProfileExp, static_cast<int>(exp_));
    store->flush();
}
