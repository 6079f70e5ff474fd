// The state of the play layer's dialogs: the one-button notice (whose flag the help and
// about pages hold too, so that one page is up at a time), and the options panel with the
// about page over it and the two switches drawn on its buttons. The panels belong to the
// scene graph; what is kept here reads as null once the graph has freed it.
// Depends on the engine's Node and WeakRef.
#pragma once

#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

// Owned by the play layer; the dialog operations (game/ui) open and close the panels.
class DialogState {
public:
    // ---- notice
    bool isNoticeShown() const { return noticeShown_; }
    void setNoticeShown(bool shown) { noticeShown_ = shown; }
    engine::Node* noticePanel() const { return noticePanel_.get(); }
    void setNoticePanel(engine::Node* panel) { noticePanel_ = panel; }
    // The panel, forgotten at once: the caller removes it on the next frame, from outside
    // the panel's own menu, and a new notice may open meanwhile.
    engine::Node* takeNoticePanel() { return take(noticePanel_); }

    // ---- options panel
    bool isOptionsOpen() const { return optionsOpen_; }
    void setOptionsOpen(bool open) { optionsOpen_ = open; }
    // Opened from the main menu: no interstitial follows it.
    bool isOptionsFromMenu() const { return optionsFromMenu_; }
    void setOptionsFromMenu(bool fromMenu) { optionsFromMenu_ = fromMenu; }
    engine::Node* optionPanel() const { return optionPanel_.get(); }
    void setOptionPanel(engine::Node* panel) { optionPanel_ = panel; }
    engine::Node* takeOptionPanel() { return take(optionPanel_); }
    engine::Node* aboutPanel() const { return aboutPanel_.get(); }
    void setAboutPanel(engine::Node* panel) { aboutPanel_ = panel; }
    engine::Node* takeAboutPanel() { return take(aboutPanel_); }

    // The switches on the panel's buttons: the sound state's label and tick, the mode badge.
    engine::Node* soundStateLabel() const { return soundStateLabel_.get(); }
    void setSoundStateLabel(engine::Node* label) { soundStateLabel_ = label; }
    engine::Node* soundTick() const { return soundTick_.get(); }
    void setSoundTick(engine::Node* tick) { soundTick_ = tick; }
    engine::Node* modeBadge() const { return modeBadge_.get(); }
    void setModeBadge(engine::Node* badge) { modeBadge_ = badge; }
    // A new panel starts with none: the previous panel's may not have been freed yet.
    void forgetSwitches() {
        soundStateLabel_.reset();
        soundTick_.reset();
        modeBadge_.reset();
    }

private:
    static engine::Node* take(engine::WeakRef<engine::Node>& ref) {
        engine::Node* node = ref.get();
        ref.reset();
        return node;
    }

    bool noticeShown_ = false;
    engine::WeakRef<engine::Node> noticePanel_;
    bool optionsOpen_ = false;
    bool optionsFromMenu_ = false;
    engine::WeakRef<engine::Node> optionPanel_;
    engine::WeakRef<engine::Node> aboutPanel_;
    engine::WeakRef<engine::Node> soundStateLabel_;
    engine::WeakRef<engine::Node> soundTick_;
    engine::WeakRef<engine::Node> modeBadge_;
};
