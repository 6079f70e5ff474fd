// Tells the player once, on screen, that progress cannot be saved (a read-only or full
// disk): a frame hook asks the settings store and hands the text to the host's message
// (the toast of the phone and desktop hosts). Depends on the settings store, the Director's
// frame hooks, the string table and the host bridge.
#pragma once

namespace save {

// Installs the hook (once per process; later calls do nothing).
void watchForUnsavableStore();

}  // namespace save
