// DailyLoginRecoder, DailyItem and DailyLogin.
#include "game/progression/DailyLogin.h"

#include <algorithm>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "game/board/Block.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/Progression.h"
#include "game/progression/RewardDialogs.h"
#include "game/ui/Panels.h"
#include "game/bridge/HostBridge.h"

using namespace engine;

namespace {
std::unique_ptr<DailyLoginRecoder> s_recorder;
constexpr long long kDaySeconds = 86400;
constexpr int kCycleDays = 7;

// Adding a day less one second before dividing rounds negative times down: -1 and -86400 both give
// day -1, and -86401 gives -2. Plain division would put -1 on day 0.
long long dayNumber(long long localTime) {
    // Floor division: times before the epoch still fall on their own day.
    return localTime >= 0 ? localTime / kDaySeconds : -((-localTime + kDaySeconds - 1) / kDaySeconds);
}

// Falls back to a blank label when the font gives none, because callers scale and place the result
// without checking it.
LabelBMFont* dbLabel(const std::string& text) {
    LabelBMFont* l = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath("db.fnt"));
    return l ? l : LabelBMFont::create();
}
}  // namespace

// ------------------------------------------------------------------ DailyLoginRecoder

bool RewardDialogs::autoOpen = true;

void RewardDialogs::reset() { autoOpen = true; }

// The first call counts the day's login, since the constructor does that work. The pointer is only
// good until resetInstance().
DailyLoginRecoder* DailyLoginRecoder::getInstance() {
    if (!s_recorder) s_recorder.reset(new DailyLoginRecoder());
    return s_recorder.get();
}

void DailyLoginRecoder::resetInstance() { s_recorder.reset(); }

// Days count from 1. A day outside 1 to 7 pays 0 instead of reading past the table.
int DailyLoginRecoder::rewardForDay(int day) {
    static const int kRewards[kCycleDays] = {2, 3, 5, 6, 8, 9, 12};
    return day >= 1 && day <= kCycleDays ? kRewards[day - 1] : 0;
}

// Adds a fixed eight hours, whatever the device's time zone. lastLoginTime holds this shifted
// value, so compare it only with other results of this function.
long long DailyLoginRecoder::getLocalTime() { return Clock::nowSeconds() + 28800; }

DailyLoginRecoder::DailyLoginRecoder() {
    load();
    // The event panel's first task, logging in, is done once the day's login is counted.
    auto* settings = UserDefault::getInstance();
    if (!settings->getBoolForKey(keys::kActTask1, false)) {
        settings->setBoolForKey(keys::kActTask1, true);
        settings->flush();
    }
    const long long now = getLocalTime();
    // Compares day numbers, not elapsed seconds, so two logins minutes apart on either side of
    // midnight give 1. With no stored date (0), d is large and the cycle starts at day 1.
    const long long d = dayNumber(now) - dayNumber(lastLoginTime);
    if (d <= 0) {
        // Same day, or a clock set backwards: no dialog and the cycle stays. An earlier clock
        // never becomes the last login, or moving it back a day and forward again would pay
        // the same day twice: the day after the latest one seen is the next reward day.
        if (now > lastLoginTime) {
            // Reached only on the same day, at a later time, as a later time never has a smaller
            // day number.
            lastLoginTime = now;
            save();
        }
        return;
    }
    // The next day in a row moves the cycle on and keeps awardDays, so unpaid days stay payable:
    // loginDays 3 with awardDays 1 becomes 4 and 1, leaving days 2 to 4 due. After day 7 the cycle
    // restarts with nothing paid.
    if (d == 1) {
        if (loginDays + 1 > kCycleDays) {
            loginDays = 1;
            awardDays = 0;
        } else {
            ++loginDays;
        }
    } else {
        // A gap of two days or more breaks the run. awardDays must drop to 0 too, or day 1 would
        // count as already paid.
        loginDays = 1;
        awardDays = 0;
    }
    newDay = true;
    auto* store = UserDefault::getInstance();
    store->setBoolForKey(keys::kFreeLuckyDrawIsReset, true);
    store->flush();
    // Storing the time now makes a second start on the same day get d = 0 and return early.
    lastLoginTime = now;
    save();
}

void DailyLoginRecoder::load() {
    auto* store = UserDefault::getInstance();
    lastLoginTime = store->getInteger64ForKey(keys::kLastLoginTime, 0);
    // A stored date the game cannot hold (a damaged or tampered store) reads as no date.
    if (!Clock::isHoldable(lastLoginTime)) lastLoginTime = 0;
    loginDays = store->getIntegerForKey(keys::kTotalLoginDays, 1);
    awardDays = store->getIntegerForKey(keys::kTotalAwardDays, 0);
    // Values written by another build of the game are brought back into the cycle.
    if (loginDays < 1 || loginDays > kCycleDays) loginDays = 1;
    // Runs after loginDays is repaired, because that is its upper bound: loginDays 3 with a stored
    // awardDays of 5 becomes 3, so nothing is due.
    if (awardDays < 0 || awardDays > loginDays) awardDays = std::min(std::max(awardDays, 0), loginDays);
}

void DailyLoginRecoder::save() {
    auto* store = UserDefault::getInstance();
    // An integer key as before; the store keeps integers 64 bits wide, so the seconds
    // survive 2038 and values written by earlier builds read back unchanged.
    store->setInteger64ForKey(keys::kLastLoginTime, lastLoginTime);
    store->setIntegerForKey(keys::kTotalLoginDays, loginDays);
    store->setIntegerForKey(keys::kTotalAwardDays, awardDays);
    store->flush();
}

// Lets the dialog through at most once per recorder, and only if the constructor found a new day.
// Returns true even when show is empty, and that still uses up the one chance.
bool DailyLoginRecoder::showIfNewDay(const std::function<void()>& show) {
    if (!newDay || shown) return false;
    shown = true;
    if (show) show();
    return true;
}

// ------------------------------------------------------------------ DailyItem

DailyItem* DailyItem::create() {
    auto* item = new DailyItem();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool DailyItem::init() {
    // Loading the picture runs the sprite's own init, which comes back here.
    if (loading) return Sprite::init();
    // Tells the nested init() call to stop at the plain sprite setup. Without the flag it would
    // load the picture again and recurse.
    loading = true;
    const bool loaded = initWithFile(ResourcePath::makeImagePath("bg_daileitem_0.png"));
    loading = false;
    // If the picture fails to load, the tile carries on as a plain sprite, and creation fails only
    // if that setup fails too.
    if (!loaded && !Sprite::init()) return false;
    const Size size = getContentSize();
    highlight = panels::image("bg_daileitem_1.png");
    highlight->setAnchorPoint(Vec2(0, 0));
    highlight->setPosition(0, 0);
    highlight->setVisible(false);
    addChild(highlight, 1);
    mark = panels::image("daily_mark.png");
    mark->setPosition(size.width - 35, size.height - 10);
    mark->setVisible(false);
    addChild(mark, 2);
    setIndex(1);
    return true;
}

// Can be called again: the old labels are removed first, as init() has already built those of day
// 1.
void DailyItem::setIndex(int d) {
    day = d;
    const Size size = getContentSize();
    if (dayLabel) dayLabel->removeFromParentAndCleanup(true);
    if (rewardLabel) rewardLabel->removeFromParentAndCleanup(true);
    dayLabel = dbLabel(formatKey("DailyLoginDay", day));
    dayLabel->setScale(0.7f);
    dayLabel->setAnchorPoint(Vec2(0.5f, 0));
    dayLabel->setPosition(size.width / 2, 12);
    addChild(dayLabel, 3);
    rewardLabel = dbLabel(stringFormat("×%d", DailyLoginRecoder::rewardForDay(day)));
    rewardLabel->setScale(0.8f);
    rewardLabel->setPosition(size.width / 2, 66);
    addChild(rewardLabel, 3);
}

void DailyItem::setType(Type t) {
    type = t;
    highlight->setVisible(type == kReached);
}

void DailyItem::showMark(bool animate) {
    mark->setVisible(true);
    if (animate) {
        mark->setScale(0.1f);
        mark->runAction(ScaleTo::create(0.2f, 1.0f));
    }
}

// The bounding box is in the parent's coordinates, so the world point is converted to the parent's
// space, which also accounts for the panel's scale.
bool DailyItem::handleTouch(const Vec2& worldPoint) {
    if (!getParent()) return false;
    return getBoundingBox().containsPoint(getParent()->convertToNodeSpace(worldPoint));
}

// ------------------------------------------------------------------ DailyLogin

DailyLogin* DailyLogin::create(Progression& progression) {
    auto* dialog = new DailyLogin(progression);
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool DailyLogin::init() {
    if (!Layer::init()) return false;
    const Size size(484, 650);
    Scale9Sprite* bg = panels::panel(size);
    bg->setScale(Block::s_scale.width, Block::s_scale.height);
    bg->setPosition(320, 480);
    addChild(bg);
    panel = bg;
    Scale9Sprite* bar = panels::nineSlice("title_image.png", Size(304, 56), 26, 0);
    bar->setPosition(240, 644);
    Sprite* title = panels::image("text_meiri_jiangli.png");
    title->setPosition(150, 30);
    title->setScale(0.8f);
    bar->addChild(title);
    bg->addChild(bar, 3);
    Sprite* star = panels::image("star_yellow.png");
    star->setPosition(80, 144);
    star->setScale(0.5f);
    bg->addChild(star, 1);
    Sprite* hundred = panels::image("text100.png");
    hundred->setPosition(272, 194);
    bg->addChild(hundred, 1);

    const float W = size.width;
    const float B = W / 2;
    // Four tiles above and three below. With W = 484 the upper x values are 72, 182, 292 and 402,
    // the lower ones 131, 242 and 353, before the small shift added below.
    const Vec2 spots[kCycleDays] = {{B - 170, 496}, {B - 60, 496},       {B + 50, 496},          {B + 160, 496},
                                    {W / 4 + 10, 318}, {B, 318}, {3 * W / 4 - 10, 318}};
    for (int day = 1; day <= kCycleDays; ++day) {
        DailyItem* item = DailyItem::create();
        item->setIndex(day);
        item->setPosition(spots[day - 1].x + 3, spots[day - 1].y + 5);
        bg->addChild(item, 2);
        // Kept in day order. The panel owns the tiles as its children, so these are plain pointers
        // that must not outlive it.
        items.push_back(item);
    }
    // Reads the store, not the recorder, so the recorder must have counted today's login before
    // the dialog is made.
    load();
    // With loginDays 4 and awardDays 2, tiles 1 to 4 are highlighted and 1 and 2 carry the mark,
    // leaving 3 and 4 to be paid.
    for (int day = 1; day <= kCycleDays; ++day) {
        if (day <= loginDays) tile(day)->setType(DailyItem::kReached);
        if (day <= awardDays) tile(day)->showMark(false);
    }

    okItem = panels::pictureButton("bg_button1.png", "text_ok.png", [this](Ref* s) { PressedOK(s); });
    okItem->setPosition(W / 2 + 6, 66);
    okMenu = Menu::createWithItem(okItem);
    okMenu->setPosition(0, 0);
    bg->addChild(okMenu, 4);

    // The modal flag keeps the board and the menu from the touch; the dialog only looks.
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [](Touch*, Event*) { return true; };
    touch->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

void DailyLogin::onEnter() {
    Layer::onEnter();
    // Starts at a tenth of the board scale and grows back to the scale init() set.
    panel->setScale(0.1f * Block::s_scale.width, 0.1f * Block::s_scale.height);
    panel->runAction(ScaleTo::create(0.3f, Block::s_scale.width, Block::s_scale.height));
}

void DailyLogin::load() {
    auto* store = UserDefault::getInstance();
    loginDays = store->getIntegerForKey(keys::kTotalLoginDays, 0);
    awardDays = store->getIntegerForKey(keys::kTotalAwardDays, 0);
}

void DailyLogin::save() {
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey(keys::kTotalLoginDays, loginDays);
    store->setIntegerForKey(keys::kTotalAwardDays, awardDays);
    store->flush();
    // The recorder keeps the same values for the rest of the run.
    DailyLoginRecoder* recorder = DailyLoginRecoder::getInstance();
    // Without this copy, a later save() by the recorder would write its old awardDays back and
    // make paid days due again.
    recorder->loginDays = loginDays;
    recorder->awardDays = awardDays;
}

// Pays each day after awardDays up to loginDays: with 2 and 4, i runs over 2 and 3 and pays days 3
// and 4, 5 + 6 = 11 stars. Once the two are equal the loop is empty, so calling again pays
// nothing.
void DailyLogin::getAward() {
    for (int i = awardDays; i < loginDays; ++i) {
        progression_.addProp(PROP_LUCKY_STAR, DailyLoginRecoder::rewardForDay(i + 1));
        progression_.saveData();
    }
    awardDays = loginDays;
    save();
}

void DailyLogin::onTouchEnded(Touch* touch) {
    if (closing) return;
    const Vec2 at = touch->getLocation();
    for (DailyItem* item : items) {
        if (!item->handleTouch(at)) continue;
        // A tap on one reached tile pays all the days due but marks only that tile. Tapping
        // another one afterwards just adds its mark.
        if (item->getType() == DailyItem::kReached && !item->isMarked()) {
            getAward();
            item->showMark(true);
        }
    }
}

void DailyLogin::PressedOK(Ref*) {
    if (closing) return;
    // Blocks further taps and presses during the half second before the dialog goes.
    closing = true;
    okMenu->setEnabled(false);
    // Both are copied before getAward(), which raises awardDays to loginDays and would lose the
    // range of days to mark.
    const int a = awardDays;
    const int b = loginDays;
    getAward();
    // Nothing was due, so there are no marks to show and no reason to wait.
    if (a == b) {
        closeDialog(0);
        return;
    }
    markAndCloseDialog(a + 1, b);
}

void DailyLogin::markAndCloseDialog(int from, int to) {
    for (int day = from; day <= to && day <= kCycleDays; ++day)
        if (!tile(day)->isMarked()) tile(day)->showMark(true);
    // The half second lets the 0.2 second mark animation finish before the dialog is removed.
    scheduleOnce([this](float dt) { closeDialog(dt); }, 0.5f, "closeDialog");
}

// Runs from the timer or straight from PressedOK(). Removal comes last because it may free this
// dialog, and progression_ is needed before that.
void DailyLogin::closeDialog(float) {
    progression_.dialogClosed();
    progression_.dailyLoginClosed();
    HostBridge::showWeb();
    removeFromParentAndCleanup(true);
}
