// LevelUpAward: the level-up dialog and the payment of a rewarded level.
#include "game/progression/LevelUpAward.h"

#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/progression/LevelIndicator.h"
#include "game/progression/PersonalProfile.h"
#include "game/progression/Progression.h"
#include "game/progression/RewardDialogs.h"
#include "game/ui/Panels.h"

using namespace engine;

namespace {

// An empty label replaces one that cannot be created, as the callers use the result unchecked.
LabelBMFont* fontLabel(const std::string& text, const char* font) {
    LabelBMFont* l = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath(font));
    return l ? l : LabelBMFont::create();
}

}  // namespace

void LevelUpAward::rewardedLevelReached(int reward) {
    if (RewardDialogs::autoOpen) {
        // The amount is not passed on: the dialog looks it up again from the profile's level,
        // which has already been raised when the listeners are told.
        ShowLevelUpAwardDial();
    } else {
        // Without the dialog the reward is paid at once, so it is never lost.
        progression_.addProp(PROP_LUCKY_STAR, reward);
        progression_.saveData();
    }
}

void LevelUpAward::ShowLevelUpAwardDial() {
    Node& root = progression_.root();
    // Only one such dialog can stand on the root. The check precedes dialogOpened, so a repeated
    // call does not report an opening that no click would close.
    if (root.getChildByTag(kTag)) return;
    progression_.dialogOpened();
    SoundManager::sharedManager()->playSound(17);
    const int level = static_cast<int>(PersonalProfile::getInstance()->getLevel());
    const int reward = LevelUpAwardController::GetAwardBylevel(level);
    // At level 5 the first row offers 3 stars and the second announces level 8 with 4.
    const auto [nextLevel, nextReward] = LevelUpAwardController::GetNextLevelAware(level);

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

    // The dialog can also be shown at a level without a reward; the button then carries the OK
    // picture and the click pays nothing. The handler captures this object, which must therefore
    // outlive the panel.
    MenuItemSprite* button = panels::pictureButton("bg_button1.png", reward > 0 ? "text_get.png" : "text_ok.png",
                                                   [this](Ref* sender) { ShowLevelUpAwardDialOnClick(sender); });
    button->setScale(0.9f);
    button->setPosition(size.width / 2, 62);
    button->setName("get");
    Menu* menu = Menu::createWithItem(button);
    menu->setPosition(0, 0);
    panel->addChild(menu, 4);
    root.addChild(panel, 1001, kTag);
}

void LevelUpAward::ShowLevelUpAwardDialOnClick(Ref*) {
    Node& root = progression_.root();
    // The panel is removed and the closing reported before the reward is looked at, so the dialog
    // also ends properly when there is nothing to pay.
    root.removeChildByTag(kTag);
    progression_.dialogClosed();
    // Worked out anew from the level at the moment of the click, not kept from the opening of the
    // dialog.
    const int reward = LevelUpAwardController::GetAwardBylevel(static_cast<int>(PersonalProfile::getInstance()->getLevel()));
    if (reward == 0) return;
    progression_.addProp(PROP_LUCKY_STAR, reward);
    // Saved before the animation starts, so the payment does not depend on the animation
    // finishing.
    progression_.saveData();
    Sprite* flyer = panels::image("level_0.png");
    flyer->setPosition(190, 240);
    root.addChild(flyer, 1002);
    // The picture moves for half a second, hides and removes itself, so no pointer to it has to be
    // kept.
    flyer->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(240, 460)), Hide::create(), RemoveSelf::create(true),
                                      nullptr));
}
