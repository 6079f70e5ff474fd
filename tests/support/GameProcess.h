// What a fresh run of the program starts from, for the tests that drive the real play
// layer: the engine on a given renderer (the null renderer by default) with the generated
// assets and a writable directory, the silent audio backend, and every process-wide
// manager of the game back in its first state. One place, so that no fixture forgets one.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace gametest {

// A new empty folder under the temp directory ("" when none can be made).
std::string makeTempDataDir(const std::string& prefix);

// Resets the engine, the app's and the game's managers and every static that holds game
// state as a new process would have them, on `dataDir`; a state that lives for the whole
// process gets a reset of its own in its owner's file, called from here. With
// `loggedInToday` the store says the player has already logged in today (no daily reward
// dialog at start-up); without it the store's own login date is kept.
void startFreshProcess(const std::string& dataDir, std::unique_ptr<engine::Renderer> renderer = nullptr,
                       bool loggedInToday = true);

// A running scene holding one plain layer, with no play layer: the stage on which a
// subsystem is made and tried on its own (after startFreshProcess).
engine::Layer* runPlainLayer();

// Lets go of the app's host and built-in player, tears down the scenes and closes the
// settings store and file utilities, as the end of a process would; the data folder is kept.
void stopProcess();

// Removes a folder made by makeTempDataDir and everything in it.
void removeDataDir(const std::string& dataDir);

}  // namespace gametest
