// The level badge and experience bar on the menu and play screens, the level dialog it
// opens, and the controller that offers the lucky-star reward of a rewarded level.
// Both hear the player profile as level listeners; the indicator's dialog goes on the
// progression's root, the controller hands a rewarded level to the LevelUpAward.
#pragma once

#include <map>
#include <utility>

#include "engine/Engine.h"
#include "game/progression/PersonalProfile.h"

class LevelUpAward;
class Progression;

// The small level badge with its progress bar at the top left of the screen.
class LevelIndicator : public engine::Layer, public ILevelListener {
public:
    static LevelIndicator* create(Progression& progression);
    ~LevelIndicator() override;
    bool init() override;

    void setProgress(float p);
    void showDot(bool on);
    void addExp(unsigned exp) override;
    void LevelUp(unsigned level, unsigned exp, bool initial) override;
    // The level dialog (tap on the indicator, or the challenge notice).
    void showDiallog();
    void showDial(engine::Ref* sender);
    void closeDial(engine::Ref* sender);

    static constexpr int kDotTag = 1;
    static constexpr int kDialogTag = 20150519;
    float getProgress() const { return progress_; }
    engine::LabelBMFont* getLevelLabel() const { return levelLabel_; }
    engine::MenuItem* getTapArea() const { return tapArea_; }
    bool isDotShown() const { return dotShown_; }

private:
    explicit LevelIndicator(Progression& progression) : progression_(progression) {}
    void addDot();
    Progression& progression_;
    unsigned shownLevel_ = 1;
    float progress_ = 0;
    bool dotShown_ = false;
    engine::Sprite* bar_ = nullptr;
    engine::Sprite* barRight_ = nullptr;
    engine::LabelBMFont* levelLabel_ = nullptr;
    engine::Sprite* badge_ = nullptr;
    engine::MenuItem* tapArea_ = nullptr;
};

// Pays the lucky stars of rewarded levels through the level-up dialog.
class LevelUpAwardController : public engine::Ref, public ILevelListener {
public:
    explicit LevelUpAwardController(LevelUpAward& award);
    ~LevelUpAwardController() override;

    static int GetAwardBylevel(int level);
    // The next rewarded level after `level` and its reward; level 99 names itself.
    static std::pair<int, int> GetNextLevelAware(int level);
    void addExp(unsigned) override {}
    void LevelUp(unsigned level, unsigned exp, bool initial) override;

private:
    LevelUpAward& award_;
};
