// Whether the reward dialogs open by themselves: the daily login dialog at a new day's
// start and the level-up dialog at a rewarded level. On in the game; when turned off the
// day is still counted (the dialog opens on request) and a level's lucky stars are paid at
// once, so nothing is lost either way.
#pragma once

struct RewardDialogs {
    static bool autoOpen;
    // Back to the game's setting (on), as a new process starts.
    static void reset();
};
