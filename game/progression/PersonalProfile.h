// The player's level (1 to 99) and the experience gathered towards the next level, kept in
// the settings store; listeners (the level indicator, the level-reward controller) hear of
// every change. Depends on engine::UserDefault and the host's analytics.
#pragma once

#include <functional>
#include <vector>

// Told when the experience or the level changes.
class ILevelListener {
public:
    virtual ~ILevelListener() = default;
    virtual void addExp(unsigned exp) = 0;
    virtual void LevelUp(unsigned level, unsigned exp, bool initial) = 0;
};

// Process-wide player profile, created on first use.
class PersonalProfile {
public:
    static constexpr unsigned MaxLevel = 99;

    static PersonalProfile* getInstance();
    // Forgets the instance (tests start from a fresh settings store).
    static void resetInstance();
    // True once the profile exists (listeners leaving at shutdown must not create it).
    static bool hasInstance();

    // Experience for a removal of n blocks (nothing while gains are paused, as in the
    // activity mode, or above level 98).
    void AddExpByBlocks(unsigned n);
    // Whether gains are paused, asked at every removal; `owner` installs it and removes it
    // again with an empty query (a later owner's query stays). Kept apart from the instance,
    // which tests forget and make anew.
    static void setGainPaused(const void* owner, std::function<bool()> paused);
    void AddListener(ILevelListener* listener);
    void RemoveListener(ILevelListener* listener);
    void setLvAndExp(unsigned level, unsigned exp);
    void save();

    unsigned getLevel() const { return level_; }
    unsigned getExp() const { return exp_; }
    // Experience needed to go from `level` to `level` + 1 (level 1 to 99).
    unsigned getExpForLevel(unsigned lv) const;
    const std::vector<unsigned>& getExpTable() const { return expTable_; }

private:
    PersonalProfile();
    void loadExpTable();
    void checkLevelUp();
    void nodifyLevelUp(bool initial);
    void nodifyAddExp();

    unsigned level_ = 1;
    unsigned exp_ = 0;
    std::vector<unsigned> expTable_;
    std::vector<ILevelListener*> listeners_;
};
