// The level indicator's creation and its place on the screen.
#include "game/progression/ProgressionHud.h"

#include "game/progression/LevelIndicator.h"
#include "game/progression/PersonalProfile.h"

void ProgressionHud::createLevelIndicator(engine::Node* parent) {
    // The old indicator leaves its parent before the new one is made, so two never show together;
    // a failed create() leaves none.
    if (LevelIndicator* old = levelIndicator()) {
        old->removeFromParentAndCleanup(true);
        levelIndicator_.reset();
    }
    LevelIndicator* indicator = LevelIndicator::create();
    if (!indicator) return;
    indicator->setPosition(40, 894);
    parent->addChild(indicator, 4);
    levelIndicator_ = indicator;
    // AddListener calls LevelUp straight away with initial set, which gives the new indicator its
    // level and experience without waiting for a gain.
    PersonalProfile::getInstance()->AddListener(indicator);
}

void ProgressionHud::setIndicatorOnTop(bool onTop) {
    // The lower place is 69 units down, at the same x.
    if (LevelIndicator* indicator = levelIndicator()) indicator->setPosition(40, onTop ? 894 : 825);
}

void ProgressionHud::showIndicator(bool show) {
    if (LevelIndicator* indicator = levelIndicator()) indicator->setVisible(show);
}
