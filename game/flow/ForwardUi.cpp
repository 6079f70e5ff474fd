// The play layer's dialog operations, each handed on to its DialogHost (game/ui/DialogHost.h)
// until their callers reach the dialogs directly.
#include "game/flow/MainLayer.h"
#include "game/ui/DialogHost.h"
#include "game/ui/OptionPanel.h"
#include "game/ui/Popup.h"

// Gives the layer's callers one place to reach dialog state, popups and alerts, and the option
// panel, all of which live behind dialogHost_. Nothing is checked or stored on the way, so the
// host must exist before the first call. State is handed out by reference: a change made through
// the non-const dialogs() is a change to the host's own state.
DialogState& MainLayer::dialogs() { return dialogHost_->state(); }
const DialogState& MainLayer::dialogs() const { return dialogHost_->state(); }

void MainLayer::showPopup(bool show, bool second) { dialogHost_->popup().showPopup(show, second); }
void MainLayer::showAlert(const std::string& title, const std::string& message) { dialogHost_->popup().showAlert(title, message); }
void MainLayer::AlertOkClicked(engine::Ref* sender) { dialogHost_->popup().AlertOkClicked(sender); }

// PlayState switches this button on at entry and off at exit through optionPanel() directly, so
// behaviour added here would miss those calls.
void MainLayer::enableOptionButton() { dialogHost_->optionPanel().enableOptionButton(); }
void MainLayer::disableOptionButton() { dialogHost_->optionPanel().disableOptionButton(); }
void MainLayer::onPressedOptionButton(engine::Ref* sender) { dialogHost_->optionPanel().onPressedOptionButton(sender); }
void MainLayer::showOptionPanel() { dialogHost_->optionPanel().showOptionPanel(); }
void MainLayer::showOptionPanelDone() { dialogHost_->optionPanel().showOptionPanelDone(); }
void MainLayer::onOptionButtonClicked(engine::Ref* item) { dialogHost_->optionPanel().onOptionButtonClicked(item); }
void MainLayer::closeOptionPanel() { dialogHost_->optionPanel().closeOptionPanel(); }
void MainLayer::updateSoundSwitch(engine::Ref* item) { dialogHost_->optionPanel().updateSoundSwitch(item); }
void MainLayer::updateModeSwitch(engine::Ref* item) { dialogHost_->optionPanel().updateModeSwitch(item); }
void MainLayer::showAbout() { dialogHost_->optionPanel().showAbout(); }
void MainLayer::saveVolume() { dialogHost_->optionPanel().saveVolume(); }
