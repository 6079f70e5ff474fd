// The dimming layers behind popups and the play layer's one-button notice. Depends on the
// engine's nodes, PlayFlags, DialogState and the dialogs' building blocks (Panels.h).
#pragma once

#include <string>

#include "engine/Engine.h"

class DialogState;
class PlayFlags;

// Owned by the DialogHost; its layers and the notice are children of the play layer.
class Popup {
public:
    Popup(engine::Node& layer, PlayFlags& flags, DialogState& state);

    // The dimming layer of a popup (tag 100, which sets the popup flag) or of a second one
    // above it (tag 202, which leaves the flag alone).
    void showPopup(bool show, bool second);
    // The notice with one OK button; nothing while another notice is up.
    void showAlert(const std::string& title, const std::string& message);
    void AlertOkClicked(engine::Ref* sender);

private:
    engine::Node& layer_;
    PlayFlags& flags_;
    DialogState& state_;
};
