// The play scene's operations that its own parts (game/flow/) now carry out.
#include "engine/Engine.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/MainLayer.h"
#include "game/flow/MenuAnimations.h"

// Hands the play scene's operations to the parts that carry them out: stage and score to
// stageFlow_, the display to hud_, the windmill, the screen lock, and the keyboard to boardKeys_,
// focusRing_ and keyRouter_. hud_ is an object inside the layer; the other parts are reached
// through pointers that must be set first. Control also runs back, since the board cursor and the
// focus ring reach each other through the layer.
void MainLayer::initStage() { stageFlow_->initStage(); }
void MainLayer::initStageLabels() { stageFlow_->initStageLabels(); }
void MainLayer::resetGame() { stageFlow_->resetGame(); }
void MainLayer::clear() { stageFlow_->clear(); }
void MainLayer::saveStage() { stageFlow_->saveStage(); }
void MainLayer::resetStage() { stageFlow_->resetStage(); }
void MainLayer::loadData2() { stageFlow_->loadData2(); }
void MainLayer::saveData2() { stageFlow_->saveData2(); }
void MainLayer::updateScore() { stageFlow_->updateScore(); }
void MainLayer::saveHiScore(int value) { stageFlow_->saveHiScore(value); }
void MainLayer::showHighScore(bool flag) { stageFlow_->showHighScore(flag); }
void MainLayer::goToGamePlay() { stageFlow_->goToGamePlay(); }
void MainLayer::displayStageClear() { stageFlow_->displayStageClear(); }
void MainLayer::removeStageClearBadge() { stageFlow_->removeStageClearBadge(); }
void MainLayer::showNormalGameLabels() { stageFlow_->showNormalGameLabels(); }
void MainLayer::backLogic() { stageFlow_->backLogic(); }
void MainLayer::backToMainMenu() { stageFlow_->backToMainMenu(); }
void MainLayer::BeginCP(bool on) { stageFlow_->BeginCP(on); }
void MainLayer::handleCP() { stageFlow_->handleCP(); }
void MainLayer::loadHiScore() { stageFlow_->loadHiScore(); }

// The high score is read from progress_ during this call, so it has to be there before the display
// is built.
void MainLayer::createHud() { hud_.build(*this, progress_.hiScore()); }
// Asks for the activity mode at each call, so the board shown follows the mode of that moment.
void MainLayer::showScoreBoard() { hud_.showScoreBoard(activity().isActive()); }
void MainLayer::hideScoreBoard() { hud_.hideScoreBoard(); }
void MainLayer::addTitle() { hud_.addTitle(); }
void MainLayer::showTitle() { hud_.showTitle(); }
void MainLayer::hideTitle() { hud_.hideTitle(); }
void MainLayer::removeTitle() { hud_.removeTitle(); }
void MainLayer::setSkin() { hud_.setSkin(); }

void MainLayer::createWindMill() { windMill_->createWindMill(); }
bool MainLayer::getMillSure() const { return windMill_->getMillSure(); }
void MainLayer::updateWindMill() { windMill_->updateWindMill(); }
void MainLayer::runMillCall() { windMill_->runMillCall(); }
void MainLayer::setMillPercentage() { windMill_->setMillPercentage(); }
void MainLayer::OnWindMillClicked(engine::Ref* sender) { windMill_->OnWindMillClicked(sender); }

void MainLayer::lockScreenBy(float seconds) { screenLock_->lockScreenBy(seconds); }
void MainLayer::freeLockScreen() { screenLock_->freeLockScreen(); }
void MainLayer::unlockScreen() { screenLock_->unlockScreen(); }
void MainLayer::showBlackScreen(bool flag) { screenLock_->showBlackScreen(flag); }
void MainLayer::animationScale(float t, engine::Node* node) { menuAnimations::animationScale(t, node); }
void MainLayer::animationScale2(float t, engine::Node* node, float s) { menuAnimations::animationScale2(t, node, s); }

// False when play is not on, a popup is up, another scene runs or the key means nothing here.
// During play any key but H, S and B drops the button focus first, even one that then returns
// false.
bool MainLayer::onPlayKey(engine::KeyCode code) { return boardKeys_->onPlayKey(code); }
// BoardKeys wipes its drawing only here, so a cursor hidden by a touch or a focus move stays
// painted until this runs.
void MainLayer::refreshKeyCursor() { boardKeys_->refreshKeyCursor(); }
const KeyboardCursor& MainLayer::keyCursor() const { return boardKeys_->keyCursor(); }
// Wraps at both ends: with 5 buttons, +1 from index 4 gives (4 + 1 + 5) % 5 = 0. With no button
// focused, +1 starts at the first and -1 at the last.
void MainLayer::moveFocus(int step) { focusRing_->moveFocus(step); }
// For Enter, call this before onPlayKey, which clears the focus during play and would leave
// nothing to press. It returns false if the button has gone, is disabled or is hidden.
bool MainLayer::pressFocused() { return focusRing_->pressFocused(); }
void MainLayer::refreshFocusRing() { focusRing_->refreshFocusRing(); }
engine::MenuItem* MainLayer::focusedButton() const { return focusRing_->focusedButton(); }

void MainLayer::onKeyReleased(engine::KeyCode code, engine::Event* event) { keyRouter_->onKeyReleased(code, event); }
void MainLayer::onKeyBackClicked() { keyRouter_->onKeyBackClicked(); }
void MainLayer::onKeyMenuClicked() { keyRouter_->onKeyMenuClicked(); }
bool MainLayer::closeTopDialog() { return keyRouter_->closeTopDialog(); }

// LifeLayer gets the layer itself by reference, followed by need and then type, two ints that are
// easily swapped.
void MainLayer::showLifeLayer(int need, int type) { LifeLayer::show(*this, need, type); }
