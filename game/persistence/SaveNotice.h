// Tells the player once, on screen, that progress cannot be saved (a read-only or full
// disk, a save the writer thread could not write): a frame hook takes the failed saves of
// the file utilities (each logged), asks the settings store, and hands the text to the
// host's message (the toast of the phone and desktop hosts). Depends on the settings store,
// the file utilities, the Director's frame hooks, the string table and the host bridge.
#pragma once

namespace save {

// Installs the hook (once per process; later calls do nothing).
void watchForUnsavableStore();
// Logs the saves that failed on the writer thread since the last call, and marks the
// notice for them (shown by the hook). Run by the hook each frame.
void takeFailedSaves();
// Waits until every queued save and settings commit is on disk, then takes their failures:
// the end of a run, SIGTERM, going to the background.
void finishSaves();

}  // namespace save
