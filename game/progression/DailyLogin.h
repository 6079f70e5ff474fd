// The seven-day login reward: the recorder counts consecutive login days in the settings
// store once per process start; the dialog lets the player collect the reached days, paid
// and closed through the Progression that opens it.
#pragma once

#include <functional>
#include <vector>

#include "engine/Engine.h"

class Progression;

// Counts consecutive days of play; its creation performs the day check.
class DailyLoginRecoder {
public:
    static DailyLoginRecoder* getInstance();
    // Forgets the instance so the next use checks the day again (tests start new runs).
    static void resetInstance();

    // Lucky stars for day 1 to 7 of the cycle (0 outside).
    static int rewardForDay(int day);
    // Device time plus eight hours, in seconds.
    static long long getLocalTime();

    void load();
    void save();
    // True when this run is the first of a new day (the dialog is due).
    bool isNewDay() const { return newDay; }
    // Runs `show` (which opens the dialog) once for a new day; false when it is not due (or
    // already shown).
    bool showIfNewDay(const std::function<void()>& show);

    long long lastLoginTime = 0;
    int loginDays = 1;
    int awardDays = 0;

private:
    DailyLoginRecoder();
    bool newDay = false;
    bool shown = false;
};

// One day tile of the dialog.
class DailyItem : public engine::Sprite {
public:
    enum Type { kAhead = 0, kReached = 1 };
    static DailyItem* create();
    bool init() override;
    void setIndex(int day);
    void setType(Type type);
    void showMark(bool animate);
    bool handleTouch(const engine::Vec2& worldPoint);
    Type getType() const { return type; }
    bool isMarked() const { return mark && mark->isVisible(); }

private:
    int day = 1;
    Type type = kAhead;
    bool loading = false;
    engine::Sprite* highlight = nullptr;
    engine::Sprite* mark = nullptr;
    engine::LabelBMFont* dayLabel = nullptr;
    engine::LabelBMFont* rewardLabel = nullptr;
};

// The dialog with the seven tiles and the OK button.
class DailyLogin : public engine::Layer {
public:
    static DailyLogin* create(Progression& progression);
    static constexpr int kTag = 204;
    bool init() override;
    void onEnter() override;
    void load();
    void save();
    void getAward();
    void PressedOK(engine::Ref* sender);
    void markAndCloseDialog(int from, int to);
    void closeDialog(float dt);

    DailyItem* tile(int day) const { return items.at(static_cast<size_t>(day - 1)); }
    engine::MenuItem* getOkItem() const { return okItem; }
    int getLoginDays() const { return loginDays; }
    int getAwardDays() const { return awardDays; }

private:
    explicit DailyLogin(Progression& progression) : progression_(progression) {}
    void onTouchEnded(engine::Touch* touch);
    Progression& progression_;
    int loginDays = 0;
    int awardDays = 0;
    bool closing = false;
    engine::Node* panel = nullptr;
    std::vector<DailyItem*> items;
    engine::Menu* okMenu = nullptr;
    engine::MenuItem* okItem = nullptr;
};
