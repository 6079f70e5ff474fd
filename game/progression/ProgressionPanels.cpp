// The play layer's entries into the progression panels: the level indicator and the
// level-up reward dialog, the daily login, the attendance book and the daily tasks.
#include "engine/base/Log.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/flow/MainLayer.h"
#include "game/progression/ActiveLayer.h"
#include "game/progression/AttendanceBook.h"
#include "game/progression/DailyLogin.h"
#include "game/progression/LevelIndicator.h"
#include "game/progression/PersonalProfile.h"
#include "game/progression/RewardDialogs.h"
#include "game/ui/Panels.h"

using namespace engine;

namespace {

// Converts the text and turns the bare font name into a path. When that label cannot be made, a
// label without text or font takes its place, so a missing font costs the text rather than the
// whole dialog.
LabelBMFont* fontLabel(const std::string& text, const char* font) {
    LabelBMFont* l = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath(font));
    return l ? l : LabelBMFont::create();
}

}  // namespace

void MainLayer::createLevelIndicator() { levelListeners_.createLevelIndicator(this); }

void MainLayer::setIndicatorOnTop(bool onTop) { levelListeners_.setIndicatorOnTop(onTop); }

void MainLayer::showIndicator(bool show) { levelListeners_.showIndicator(show); }

void MainLayer::createLevelUpAwardController() { levelListeners_.createLevelUpAwardController(); }

// Builds the dialog for the profile's present level but pays nothing; the stars are granted in
// ShowLevelUpAwardDialOnClick, which looks the reward up again.
void MainLayer::ShowLevelUpAwardDial() {
    // The tag keeps a second dialog, popup flag and sound from being added while one is up.
    if (getChildByTag(kLevelUpDialogTag)) return;
    showPopup(true, false);
    SoundManager::sharedManager()->playSound(17);
    const int level = static_cast<int>(PersonalProfile::getInstance()->getLevel());
    const int reward = LevelUpAwardController::GetAwardBylevel(level);
    // The pair holds a later level and its stars, shown in the lower row as a preview.
    const auto [nextLevel, nextReward] = LevelUpAwardController::GetNextLevelAware(level);

    // Positions below are in panel coordinates, measured mostly from the top edge: with a height
    // of 340 the two rows stand at 340 - 135 = 205 and 340 - 195 = 145, which leaves room for the
    // button at 62.
    const Size size(564, 340);
    Scale9Sprite* panel = panels::panel(size);
    panel->setPosition(320, 480);
    Scale9Sprite* bar = panels::titleBar(Size(382, 52), "text_levelup.png");
    bar->setPosition(292, 330);
    panel->addChild(bar, 3);
    Sprite* star = panels::image("star_yellow.png");
    star->setScale(0.5f);
    star->setPosition(70, size.height - 60);
    panel->addChild(star, 1);

    LabelBMFont* congrats = fontLabel(textForKey("MainLayerStr29"), "bs.fnt");
    congrats->setPosition(size.width / 2, size.height - 70);
    panel->addChild(congrats, 2);
    panels::addRow(panel,
           {fontLabel(textForKey("MainLayerStr30"), "bs.fnt"), fontLabel(stringFormat("%d", level), "bs.fnt"),
            fontLabel(textForKey("MainLayerStr31"), "bs.fnt"), panels::image("lucky_star.png"),
            fontLabel(stringFormat("×%d", reward), "bs.fnt")},
           size.width / 2, size.height - 135);
    panels::addRow(panel,
           {fontLabel(textForKey("MainLayerStr32"), "db.fnt"), fontLabel(stringFormat("%d", nextLevel), "db.fnt"),
            fontLabel(textForKey("MainLayerStr31"), "db.fnt"), panels::image("lucky_star.png"),
            fontLabel(stringFormat("×%d", nextReward), "db.fnt")},
           size.width / 2, size.height - 195);

    // The reward only chooses the caption here. Both captions lead to the same handler, which
    // deals with a reward of zero itself.
    MenuItemSprite* button = panels::pictureButton("bg_button1.png", reward > 0 ? "text_get.png" : "text_ok.png",
                                                   [this](Ref* sender) { ShowLevelUpAwardDialOnClick(sender); });
    button->setScale(0.9f);
    button->setPosition(size.width / 2, 62);
    button->setName("get");
    Menu* menu = Menu::createWithItem(button);
    // With the menu at the panel's origin, the button's position reads directly as panel
    // coordinates.
    menu->setPosition(0, 0);
    panel->addChild(menu, 4);
    // The z of 1001 puts the dialog above the attendance book at 205 when both are children of
    // this layer. The tag is what the guard above and the click handler find it by.
    addChild(panel, 1001, kLevelUpDialogTag);
}

// Closes the dialog and pays the reward of the level the profile holds at the moment of the click,
// not a figure remembered from when the dialog was built.
void MainLayer::ShowLevelUpAwardDialOnClick(Ref*) {
    removeChildByTag(kLevelUpDialogTag);
    // The popup flag is lowered before the reward is examined, so a level without a reward still
    // gives the board back.
    showPopup(false, false);
    const int reward = LevelUpAwardController::GetAwardBylevel(static_cast<int>(PersonalProfile::getInstance()->getLevel()));
    if (reward == 0) return;
    addProp(PROP_LUCKY_STAR, reward);
    // Saving follows the addition, so the stored state includes the new stars.
    saveData();
    Sprite* flyer = panels::image("level_0.png");
    flyer->setPosition(190, 240);
    // The picture is decoration and plays no part in the payment. It moves from (190, 240) to
    // (240, 460) in half a second, then hides and removes itself, so nobody has to keep a pointer
    // to it; the closing nullptr ends the action list.
    addChild(flyer, 1002);
    flyer->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(240, 460)), Hide::create(), RemoveSelf::create(true),
                                      nullptr));
}

void MainLayer::createDailyLoginRecorder() { DailyLoginRecoder::getInstance(); }

bool MainLayer::showDailyLoginIfNewDay() {
    DailyLoginRecoder* recorder = DailyLoginRecoder::getInstance();
    // With autoOpen off the second operand is skipped, so showIfNewDay is not called.
    return RewardDialogs::autoOpen && recorder->showIfNewDay();
}

void MainLayer::showAttendanceBook() {
    if (getChildByTag(AttendanceBook::kTag)) return;
    AttendanceBook* book = AttendanceBook::create();
    // Checked before showPopup, so a book that cannot be made does not leave the popup flag
    // raised.
    if (!book) return;
    showPopup(true, false);
    addChild(book, 205, AttendanceBook::kTag);
}

void MainLayer::setActiveTaskReady(int type) { ActiveLayer::setCanByType(type); }

bool MainLayer::activeTaskHasReward() const { return ActiveLayer::isHaveGot(); }

void MainLayer::superWithActive() {
    if (ActiveLayer::isShowActiveLayer()) return;
    ActiveLayer* panel = ActiveLayer::create();
    if (!panel) return;
    // Over the options panel when it is the front layer, else on the play layer.
    Node* options = dialogs().optionPanel();
    // The parent is asked for only once the panel is known to exist. If the options are closed,
    // missing or detached, this layer holds the tasks panel instead.
    Node* holder = (dialogs().isOptionsOpen() && options && options->getParent()) ? options->getParent() : this;
    showPopup(true, false);
    holder->addChild(panel, 204, ActiveLayer::kTag);
}
