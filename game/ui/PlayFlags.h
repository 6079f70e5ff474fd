// The flags of the play layer that every subsystem reads: a dialog is up, the board is
// settling, the stage came from a saved game, the touch mode, the frame count. Depends on
// nothing; the play layer owns one and hands it out through its flags() accessor.
#pragma once

// One place for the few yes/no facts that the board, the props, the dialogs and the flow all
// consult, so none of them reaches into another's state to learn them.
class PlayFlags {
public:
    // A dialog or popup covers the board: taps and keys go to it.
    bool isPopupShown() const { return popupShown_; }
    void setPopupShown(bool on) { popupShown_ = on; }
    // The board is settling after a change; the play state clears it once all is calm.
    bool isBoardBusy() const { return boardBusy_; }
    void setBoardBusy(bool on) { boardBusy_ = on; }
    // The stage-clear badge has been shown for this stage.
    bool isStageClearShown() const { return stageClearShown_; }
    void setStageClearShown(bool on) { stageClearShown_ = on; }
    // The next stage comes from a saved game: it keeps its board and its number.
    bool isResumed() const { return resumed_; }
    void setResumed(bool on) { resumed_ = on; }
    // One tap removes a group (true), or a first tap marks it and a second removes it.
    bool isTouchMode() const { return touchMode_; }
    void setTouchMode(bool on) { touchMode_ = on; }
    // The player's very first run (first-play gifts).
    bool isFirstPlay() const { return firstPlay_; }
    void setFirstPlay(bool on) { firstPlay_ = on; }
    // Frames the layer has updated since it was built.
    int frameCounter() const { return frameCounter_; }
    void setFrameCounter(int frames) { frameCounter_ = frames; }
    void countFrame() { ++frameCounter_; }

private:
    bool popupShown_ = false;
    bool boardBusy_ = false;
    bool stageClearShown_ = false;
    bool resumed_ = false;
    bool touchMode_ = true;
    bool firstPlay_ = false;
    int frameCounter_ = 0;
};
