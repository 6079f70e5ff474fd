// The level indicator's creation and its place on the screen, and the award controller.
#include "game/progression/LevelListeners.h"

#include "game/progression/LevelIndicator.h"
#include "game/progression/PersonalProfile.h"
#include "game/progression/Progression.h"

// Out of line: the controller is a complete type only here.
LevelListeners::LevelListeners(Progression& progression) : progression_(progression) {}
LevelListeners::~LevelListeners() = default;

void LevelListeners::createLevelIndicator() {
    if (LevelIndicator* old = levelIndicator()) {
        // Removed from the scene and forgotten first, so that levelIndicator() yields null if the
        // creation below fails.
        old->removeFromParentAndCleanup(true);
        levelIndicator_.reset();
    }
    LevelIndicator* indicator = LevelIndicator::create(progression_);
    if (!indicator) return;
    indicator->setPosition(40, 894);
    progression_.root().addChild(indicator, 4);
    levelIndicator_ = indicator;
    // Registering calls LevelUp at once, which creates the level label and the badge and fills the
    // bar. The indicator would stay without them otherwise.
    PersonalProfile::getInstance()->AddListener(indicator);
}

void LevelListeners::setIndicatorOnTop(bool onTop) {
    if (LevelIndicator* indicator = levelIndicator()) indicator->setPosition(40, onTop ? 894 : 825);
}

void LevelListeners::showIndicator(bool show) {
    if (LevelIndicator* indicator = levelIndicator()) indicator->setVisible(show);
}

void LevelListeners::createLevelUpAwardController() {
    // The old controller's destructor would also unregister it, but runs only when its last
    // reference goes. Doing it here stops the calls at once.
    if (awardController_) PersonalProfile::getInstance()->RemoveListener(awardController_.get());
    // The controller's constructor already calls autorelease, so the RefPtr is what keeps it alive
    // beyond the pool's next release.
    awardController_ = engine::RefPtr<LevelUpAwardController>(new LevelUpAwardController(progression_.levelUpAward()));
    PersonalProfile::getInstance()->AddListener(awardController_.get());
}
