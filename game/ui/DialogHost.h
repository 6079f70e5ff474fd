// The play scene's dialogs under one owner: the dimming and the one-button notice (Popup),
// the options panel with its help and about pages (OptionPanel), and the state they share
// (DialogState). Depends on the engine's nodes, PlayFlags and the content, bridge and
// persistence floors; what it asks of or tells the floors above comes in as DialogEvents.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/ui/DialogState.h"

class OptionPanel;
class PlayFlags;
class Popup;

// Questions the dialogs ask of the running game, and what they tell it.
struct DialogEvents {
    // The main menu is up: the panel hides its main-menu button and shows the legal row.
    std::function<bool()> onMainMenu;
    // A prop mode or the gift box holds the board: the options button waits for it.
    std::function<bool()> boardHeld;
    // The lucky-star balance the panel shows.
    std::function<int()> luckyStars;
    // The store channel carries this marker (its legal row, support line and about text).
    std::function<bool(const std::string&)> hasChannel;
    // The host's own channel in its version report ("desktop" for the desktop host), empty
    // before the report came.
    std::function<std::string()> hostChannel;
    // The version name of the host's report, empty before it came.
    std::function<std::string()> versionName;
    // The scale the screen gives the dialogs' panels.
    std::function<engine::Size()> panelScale;

    // The options panel opens over the game (the timed mode's clock stops).
    std::function<void()> optionsOpened;
    // The panel has slid in (the interstitial timer starts again).
    std::function<void()> optionsShown;
    // The panel's close button was pressed (the timed mode's clock runs on).
    std::function<void()> optionsClosed;
    // The main-menu button was pressed: the game is saved and left for the menu. The panel
    // itself goes afterwards.
    std::function<void()> mainMenuChosen;
    // The removal-mode switch was pressed: one tap (true) or two now remove a group.
    std::function<void(bool)> touchModeChosen;
};

// Owned by the play layer; the dialogs' nodes are children of `layer`.
class DialogHost {
public:
    DialogHost(engine::Node& layer, PlayFlags& flags, DialogEvents events);
    ~DialogHost();
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    DialogState& state() { return state_; }
    const DialogState& state() const { return state_; }
    Popup& popup() { return *popup_; }
    OptionPanel& optionPanel() { return *optionPanel_; }

private:
    DialogState state_;
    DialogEvents events_;
    std::unique_ptr<Popup> popup_;
    std::unique_ptr<OptionPanel> optionPanel_;
};
