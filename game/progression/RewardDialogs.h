// Whether the reward dialogs open by themselves: the daily login dialog at a new day's
// start and the level-up dialog at a rewarded level. While off, the day is still counted
// (the dialog opens on request) and a level's lucky stars are paid at once, so nothing is
// lost; it stays off until the built-in player and the play-layer fixtures of the other
// areas close these dialogs, which otherwise hold the modal flag for good.
#pragma once

struct RewardDialogs {
    static bool autoOpen;
};
