// The options panel: the play screen's options button, the sound and removal-mode switches,
// help, about, the way back to the main menu and, on the menu, the legal pages. Depends on
// the engine's nodes, PlayFlags, DialogState, the Popup and the content, bridge and
// persistence floors; the game above is reached through DialogEvents.
#pragma once

#include "engine/Engine.h"

class DialogState;
class PlayFlags;
class Popup;
struct DialogEvents;

// Owned by the DialogHost; the panel, its pages and the options button are children of the
// play layer.
class OptionPanel {
public:
    OptionPanel(engine::Node& layer, PlayFlags& flags, DialogState& state, Popup& popup, const DialogEvents& events);

    // The play screen's options button (tag 3).
    void enableOptionButton();
    void disableOptionButton();
    void onPressedOptionButton(engine::Ref* sender);
    void showOptionPanel();
    void showOptionPanelDone();
    void onOptionButtonClicked(engine::Ref* item);
    void closeOptionPanel();
    void updateSoundSwitch(engine::Ref* item);
    void updateModeSwitch(engine::Ref* item);
    void showAbout();
    // The sound volume into the settings store.
    void saveVolume();

private:
    engine::Node& layer_;
    PlayFlags& flags_;
    DialogState& state_;
    Popup& popup_;
    const DialogEvents& events_;  // the DialogHost's, which outlives this panel
};
