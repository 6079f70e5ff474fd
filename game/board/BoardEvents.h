// What the board tells the floors above it and what it asks of them (the props' modes, the
// bonus stage, the activity mode, the play flow), as callbacks the play layer hands the board
// when it makes it. Depends on engine node types only; every member has a harmless default,
// so a board can be made and played without the play layer.
#pragma once

#include <functional>
#include <map>
#include <utility>

#include "engine/Engine.h"

class Block;

struct BoardEvents {
    // The bonus stage's goals by block colour: (collected, needed).
    using ColorGoals = std::map<int, std::pair<int, int>>;

    // ------------------------------------------------------------ news
    // A tapped group was taken: its blocks are on their way out (the player's experience).
    std::function<void(int blocks)> groupRemoved = [](int) {};
    // The group taken had more than five blocks (the windmill turns).
    std::function<void()> bigGroupRemoved = [] {};
    // A large group earned a cheer worth `seconds` on the activity clock.
    std::function<void(int seconds)> cheerEarned = [](int) {};
    // A popped block's points were added to the score.
    std::function<void()> pointsAdded = [] {};
    // The score has just reached the stage's target.
    std::function<void()> stageCleared = [] {};
    // A popped block counted towards a bonus goal; all goals are met.
    std::function<void()> bonusGoalCounted = [] {};
    std::function<void()> bonusGoalsMet = [] {};
    // A touch reached the board (the idle time starts over).
    std::function<void()> boardTouched = [] {};
    // A touch landed on a block, before it is handled.
    std::function<void()> blockTouched = [] {};
    // A block was tapped while the hammer or the colour brush is picked.
    std::function<void(Block*)> hammerTapped = [](Block*) {};
    std::function<void(Block*)> brushTapped = [](Block*) {};
    // The closed gift box of a bonus stage was tapped.
    std::function<void()> giftBoxTapped = [] {};

    // ------------------------------------------------------------ questions
    // The activity (timed) mode runs.
    std::function<bool()> activityActive = [] { return false; };
    // The multiplier of a big group's points in the activity mode, at least 1.
    std::function<int()> scoreMultiplier = [] { return 1; };
    // The windmill's cloud may show on the board this stage.
    std::function<bool()> cloudAllowed = [] { return false; };
    // The play state runs; the result is on screen.
    std::function<bool()> playing = [] { return false; };
    std::function<bool()> showingResult = [] { return false; };
    // A bonus stage runs (its blocks have their own pictures), and its goals (null: none).
    std::function<bool()> bonusStage = [] { return false; };
    std::function<ColorGoals*()> bonusGoals = []() -> ColorGoals* { return nullptr; };
    // The bonus gift box: its popup is up, the box (null when gone), its opening runs.
    std::function<bool()> giftPopupOpen = [] { return false; };
    std::function<engine::Sprite*()> giftBox = []() -> engine::Sprite* { return nullptr; };
    std::function<bool()> giftOpening = [] { return false; };
    // The props' modes: hammer or brush picked, the brush's colour panel, the hammer's target.
    std::function<bool()> hammerMode = [] { return false; };
    std::function<bool()> brushMode = [] { return false; };
    std::function<engine::Sprite*()> colorPanel = []() -> engine::Sprite* { return nullptr; };
    std::function<Block*()> hammerTarget = []() -> Block* { return nullptr; };
};
