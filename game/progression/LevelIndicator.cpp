// LevelIndicator and LevelUpAwardController.
#include "game/progression/LevelIndicator.h"

#include "engine/platform/UserDefault.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/online/Challenge.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/LevelUpAward.h"
#include "game/progression/Progression.h"
#include "game/ui/Panels.h"
#include "game/bridge/HostBridge.h"

using namespace engine;

namespace {

// The thresholds are tested from the highest down, so each test relies on the ones before it
// having failed: levels 1 to 3 give level_0, 4 to 15 level_1, 16 to 63 level_2. Level 15 fails the
// test for level_2 and passes the one for level_1.
const char* badgeFor(unsigned level) {
    if (level > 63) return "level_3.png";
    if (level > 15) return "level_2.png";
    if (level > 3) return "level_1.png";
    return "level_0.png";
}

// When the font label cannot be created, an empty label takes its place, because the callers
// position the result and add it without a null check.
LabelBMFont* label(const std::string& text, const char* font) {
    LabelBMFont* l = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath(font));
    return l ? l : LabelBMFont::create();
}

// Level -> lucky stars paid when the level is reached.
const std::map<int, int>& rewardTable() {
    // Built on the first call and shared afterwards. A level without an entry pays nothing, so the
    // gaps between the keys are meaningful.
    static const std::map<int, int> table = {
        {2, 2},   {5, 3},   {8, 4},   {10, 5},  {15, 6},  {18, 7},  {20, 8},  {25, 10}, {30, 12},
        {35, 13}, {38, 15}, {40, 15}, {45, 16}, {48, 17}, {50, 18}, {55, 20}, {58, 22}, {60, 23},
        {65, 25}, {70, 26}, {75, 27}, {80, 28}, {85, 30}, {90, 33}, {95, 35}, {99, 40}};
    return table;
}


}  // namespace

// ------------------------------------------------------------------ LevelIndicator

LevelIndicator* LevelIndicator::create(Progression& progression) {
    auto* node = new LevelIndicator(progression);
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    // The creation reference goes to the autorelease pool, so the caller has to add the node to a
    // parent or retain it to keep it.
    node->autorelease();
    return node;
}

LevelIndicator::~LevelIndicator() {
    // The profile keeps plain pointers to its listeners, so the indicator must leave the list
    // before it dies. The hasInstance check keeps this from creating a new profile after the old
    // one was reset.
    if (PersonalProfile::hasInstance()) PersonalProfile::getInstance()->RemoveListener(this);
}

bool LevelIndicator::init() {
    if (!Layer::init()) return false;
    setContentSize(Size(0, 0));
    Sprite* bg = panels::image("bg_indicator.png");
    // The picture's top-left corner sits one picture height above the origin so that the
    // bar, the label, the badge and the dot (all placed above the origin) lie on it.
    bg->setAnchorPoint(Vec2(0, 1));
    bg->setPosition(0, bg->getContentSize().height);
    addChild(bg);

    Sprite* blank = panels::image("blank.png");
    Sprite* blankSelected = panels::image("blank.png");
    auto* item = MenuItemSprite::create(blank, blankSelected, [this](Ref* sender) { showDial(sender); });
    // The blank picture is stretched to 30 by 15 times its own size and made fully transparent: it
    // only provides the area that takes the tap.
    item->setScale(30, 15);
    item->setOpacity(0);
    item->setAnchorPoint(Vec2(0, 0));
    item->setPosition(0, 0);
    tapArea_ = item;
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(0, 0);
    addChild(menu, 5);

    // A missing key counts as true, so the dot shows until the level dialog is opened for the
    // first time. addDot is called directly because the stored value need not be written again.
    if (UserDefault::getInstance()->getBoolForKey(keys::kShowDot, true)) addDot();

    bar_ = panels::image("progress.png");
    // Anchored at the left edge, so that scaling in setProgress extends the bar to the right while
    // its start stays at x 6.
    bar_->setAnchorPoint(Vec2(0, 0.5f));
    bar_->setPosition(6, 6);
    addChild(bar_, 1);
    barRight_ = panels::image("progress_r.png");
    barRight_->setAnchorPoint(Vec2(0, 0.5f));
    barRight_->setPosition(6, 6);
    addChild(barRight_, 1);
    Sprite* barLeft = panels::image("progress_r.png");
    // The left cap is the right cap's picture mirrored. Its right edge is fixed at x 6, where the
    // bar starts, so it needs no member to move it later.
    barLeft->setFlippedX(true);
    barLeft->setAnchorPoint(Vec2(1, 0.5f));
    barLeft->setPosition(6, 6);
    addChild(barLeft, 1);
    // Needs both bar_ and barRight_, so it has to follow their creation.
    setProgress(0);
    return true;
}

void LevelIndicator::addDot() {
    Sprite* dot = panels::image("reddot.png");
    dot->setPosition(56, 50);
    dot->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 1.0f), ScaleTo::create(0.5f, 0.8f), nullptr)));
    addChild(dot, 6, kDotTag);
    dotShown_ = true;
}

void LevelIndicator::setProgress(float p) {
    progress_ = p;
    // p is a fraction from 0 to 1, and a full bar is 112 units long. For p = 0.5, s is 28, the bar
    // is 56 units long and the right cap moves to x 62. The value is not clamped here.
    const float s = 56.f * p;
    // The bar is 2 x s units long whatever the picture's own width.
    const float width = bar_->getContentSize().width;
    bar_->setScaleX(width > 0 ? 2 * s / width : s);
    barRight_->setPositionX(6 + 2 * s);
}

void LevelIndicator::showDot(bool on) {
    // Leaving early when nothing changes prevents a second dot under the same tag and a needless
    // write to the store.
    if (dotShown_ == on) return;
    if (on) {
        addDot();
    } else {
        removeChildByTag(kDotTag);
        dotShown_ = false;
    }
    auto* store = UserDefault::getInstance();
    store->setBoolForKey(keys::kShowDot, on);
    store->flush();
}

void LevelIndicator::addExp(unsigned exp) {
    // exp is the total gathered within the current level, not the latest gain. With 50 points at
    // level 1, which needs 200, the bar stands at 0.25. A need of zero shows a full bar instead of
    // dividing by it.
    const unsigned need = PersonalProfile::getInstance()->getExpForLevel(shownLevel_);
    setProgress(need ? static_cast<float>(exp) / static_cast<float>(need) : 1.f);
}

void LevelIndicator::LevelUp(unsigned level, unsigned exp, bool) {
    auto* store = UserDefault::getInstance();
    // Set once from level 5 on and not cleared here. The call made at registration counts too, so
    // a profile loaded at level 5 or higher also sets it.
    if (level > 4 && !store->getBoolForKey(keys::kActTask3, false)) {
        store->setBoolForKey(keys::kActTask3, true);
        store->flush();
    }
    // Must be set before addExp, which looks up the needed experience by shownLevel_; otherwise
    // the bar would be measured against the previous level.
    shownLevel_ = level;
    if (level < PersonalProfile::MaxLevel) {
        addExp(exp);
    } else {
        setProgress(1);
    }
    // Label and badge are null until the first call, which comes when the indicator is added to
    // the profile's listeners. Later calls replace both nodes.
    if (levelLabel_) levelLabel_->removeFromParentAndCleanup(true);
    levelLabel_ = label(formatKey("LevelIndicatorStr1", static_cast<int>(level)), "wb.fnt");
    levelLabel_->setScale(0.8f);
    levelLabel_->setAnchorPoint(Vec2(1, 0));
    levelLabel_->setPosition(120, 16);
    addChild(levelLabel_, 2);
    if (badge_) badge_->removeFromParentAndCleanup(true);
    badge_ = panels::image(badgeFor(level));
    badge_->setAnchorPoint(Vec2(0, 0));
    badge_->setPosition(0, 16);
    addChild(badge_, 2);
    badge_->runAction(Blink::create(0.8f, 10));
    SoundManager::sharedManager()->playSound(1);
}

void LevelIndicator::showDial(Ref*) { showDiallog(); }

void LevelIndicator::showDiallog() {
    // A local reference lets the challenge button's handler capture the progression itself rather
    // than this indicator.
    Progression& progression = progression_;
    // All the refusals come before dialogOpened, so a rejected tap leaves the dialog state
    // untouched. levelPressedOnMenu is asked only on the menu and can still refuse there.
    if (progression.dialogShown() || progression.propModeOn()) return;
    const PlayScreen screen = progression.screen();
    if (screen != PlayScreen::kMenu && screen != PlayScreen::kPlay) return;
    if (screen == PlayScreen::kMenu && !progression.levelPressedOnMenu()) return;
    progression.dialogOpened();
    HostBridge::trackEvent(screen == PlayScreen::kPlay ? "点击游戏界面等级按钮" : "点击主界面等级按钮");

    PersonalProfile* profile = PersonalProfile::getInstance();
    const int level = static_cast<int>(profile->getLevel());
    const Size size(524, 540);
    Scale9Sprite* panel = panels::panel(size);
    Scale9Sprite* header = panels::titleBar(Size(360, 52), "text_level.png");
    header->setPosition(262, 536);
    panel->addChild(header, 3);

    LabelBMFont* hint = label(textForKey("LevelIndicatorStr2"), "wh.fnt");
    hint->setPosition(size.width / 2, 460);
    panel->addChild(hint, 2);

    // Current level.
    Sprite* current = panels::image("bg_current_level.png");
    current->setPosition(size.width / 2, 390);
    panel->addChild(current, 1);
    LabelBMFont* currentText = label(formatKey("LevelIndicatorStr1", level), "bs.fnt");
    currentText->setPosition(current->getContentSize().width / 2, current->getContentSize().height / 2);
    current->addChild(currentText);
    // The reward row appears only when the current level has an entry in the table: level 10 shows
    // 5 stars, level 11 shows no row.
    const int reward = LevelUpAwardController::GetAwardBylevel(level);
    if (reward > 0) {
        panels::addRow(panel,
               {label(textForKey("LevelIndicatorStr4"), "db.fnt"), panels::image("lucky_star.png"),
                label(stringFormat("×%d", reward), "db.fnt")},
               size.width / 2, 330);
    }
    // Next rewarded level.
    const auto [nextLevel, nextReward] = LevelUpAwardController::GetNextLevelAware(level);
    // The next reward is shown in any case. From level 12 it is level 15 with 6 stars; at the
    // highest level that level itself is named again.
    panels::addRow(panel, {label(textForKey("LevelIndicatorStr6"), "db.fnt")}, size.width / 2, 270);
    Sprite* next = panels::image("bg_current_level.png");
    next->setPosition(size.width / 2, 215);
    next->setName("nextLevel");
    panel->addChild(next, 1);
    LabelBMFont* nextText = label(formatKey("LevelIndicatorStr1", nextLevel), "bs.fnt");
    nextText->setName("nextLevelText");
    nextText->setPosition(next->getContentSize().width / 2, next->getContentSize().height / 2);
    next->addChild(nextText);
    panels::addRow(panel,
           {label(textForKey("LevelIndicatorStr4"), "db.fnt"), panels::image("lucky_star.png"),
            label(stringFormat("×%d", nextReward), "db.fnt")},
           size.width / 2, 160);
    Scale9Sprite* frame = panels::nineSlice("text_level121.png", Size(480, 330), 20, 20);
    frame->setPosition(268, 280);
    panel->addChild(frame, 0);

    auto* close = panels::pictureButton("bg_button1.png", "text_know.png", [this](Ref* s) { closeDial(s); });
    close->setScale(0.85f);
    close->setPosition(270, 70);
    close->setName("close");
    Menu* menu = Menu::createWithItem(close);
    menu->setPosition(0, 0);
    panel->addChild(menu, 4);

    // The current challenge is offered from here.
    Challenge* challenge = Challenge::GetInstance();
    // The handler does not close this dialog itself, and closeDial refuses to do so while the
    // challenge panel is open.
    auto* offer = panels::textButton("common_button.png", textForKey("LevelIndicatorStr7"), "bs.fnt", [&progression](Ref*) {
        HostBridge::trackEvent("点击等级挑战按钮");
        progression.offerChallenge();
    });
    offer->setScale(0.7f);
    offer->setPosition(440, 70);
    offer->setName("challenge");
    // The mark is decided here, before setUnread(false) below clears the state it depends on.
    if (challenge->hasUnread()) {
        Sprite* mark = panels::image("reddot.png");
        mark->setName("unread");
        mark->setPosition(offer->getContentSize().width - 6, offer->getContentSize().height - 6);
        offer->addChild(mark, 1);
    }
    menu->addChild(offer);

    panel->setPosition(320, 480);
    panel->setScale(0);
    // The panel hangs on the progression's root, not on the indicator, so closeDial finds it there
    // by its tag. It starts at scale 0 and grows to full size in 0.3 seconds.
    progression.root().addChild(panel, 101, kDialogTag);
    panel->runAction(ScaleTo::create(0.3f, 1.0f));
    challenge->setUnread(false);
    // Opening the dialog also removes the red dot and stores that, so it stays away on the next
    // start.
    showDot(false);
}

void LevelIndicator::closeDial(Ref*) {
    // While the challenge panel is open the level dialog stays, and dialogClosed is not reported
    // early.
    if (progression_.challengePanelOpen()) return;
    progression_.root().removeChildByTag(kDialogTag);
    progression_.dialogClosed();
}

// ------------------------------------------------------------------ LevelUpAwardController

LevelUpAwardController::LevelUpAwardController(LevelUpAward& award) : award_(award) { autorelease(); }

LevelUpAwardController::~LevelUpAwardController() {
    // Same rule as for the indicator: leave the listener list, but do not create a profile just
    // for that.
    if (PersonalProfile::hasInstance()) PersonalProfile::getInstance()->RemoveListener(this);
}

// Returns 0 for a level without an entry, which the callers take as "pays nothing".
int LevelUpAwardController::GetAwardBylevel(int level) {
    auto it = rewardTable().find(level);
    return it == rewardTable().end() ? 0 : it->second;
}

std::pair<int, int> LevelUpAwardController::GetNextLevelAware(int level) {
    const int max = static_cast<int>(PersonalProfile::MaxLevel);
    if (level >= max) return {max, GetAwardBylevel(max)};
    // The search starts one above the given level, so a rewarded level does not name itself: level
    // 5 leads to level 8 with 4 stars.
    for (int lv = level + 1; lv <= max; ++lv)
        if (GetAwardBylevel(lv) > 0) return {lv, GetAwardBylevel(lv)};
    return {max, GetAwardBylevel(max)};
}

void LevelUpAwardController::LevelUp(unsigned level, unsigned, bool initial) {
    const int reward = GetAwardBylevel(static_cast<int>(level));
    // An initial call only repeats the level already held. Without this check, registering the
    // controller at level 5 would offer its 3 stars again at every start.
    if (initial || reward < 1) return;
    award_.rewardedLevelReached(reward);
}
