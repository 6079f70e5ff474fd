// The built-in player of `glimzo --autoplay`: whenever the game waits for the player it
// acts as a simple player would — taps the largest group on the board (ties: the higher
// row, then the left column), starts a new game from the menu (answering "new game" when
// asked about a saved one), takes the reward of the daily login and level-up dialogs
// with their button, and declines every revive. In the activity mode it enters the mode
// from the menu through its intro panel, takes the continue offer when it has the stars
// (declines it otherwise) and confirms the result. When a configuration reply of the
// server wants challenges, it opens the challenge offer from the level indicator and accepts
// what waits there; it claims a finished challenge's reward whenever its panel shows. It
// has no randomness of its own, so with a fixed seed a run repeats frame by frame.
#pragma once

#include <array>

#include "game/board/BoardModel.h"

class MainLayer;
namespace engine {
class MenuItem;
}

namespace glimzo {

class DesktopHost;

// Drives the game through injected touches, once per frame.
class Autoplay {
public:
    enum class Mode { Classic, Activity };
    explicit Autoplay(DesktopHost* host = nullptr, Mode mode = Mode::Classic);
    ~Autoplay();
    // Starts acting from the next frame (a Director frame hook).
    void install();
    // One decision; called every frame.
    void step();

    // The cell to tap on this grid of colour codes (-1 empty, row 0 first; 6 bomb, 7
    // rainbow): the first cell, scanning rows from the top and columns from the left,
    // whose group is the largest; {-1, -1} when no group of two or more exists.
    static std::array<int, 2> chooseTap(const std::array<int, 100>& colors);
    // The same choice on the board's model; busy blocks belong to no group.
    static std::array<int, 2> chooseTap(const BoardModel& board);
    // The size of the group through (row, col): same colour or rainbow, joined by edges.
    static int groupSize(const std::array<int, 100>& colors, int row, int col);
    // A resting board of those colour codes.
    static BoardModel boardOf(const std::array<int, 100>& colors);

private:
    void tap(float x, float y);
    bool playMove(MainLayer* layer);
    // The activity mode's screens: intro panel, continue offer, result panel; true when
    // one of them was answered (or is being read) this frame.
    bool answerActivityScreens(MainLayer* layer);
    // The challenge panels and the level dialog that leads to them; true when one of them
    // was answered (or is being read) this frame, or the level indicator was tapped.
    bool answerChallenge(MainLayer* layer, int state);
    // A player's tap on the middle of a button.
    void tapButton(engine::MenuItem* button);
    DesktopHost* host;
    Mode mode;
    int hookId = -1;
    int waitFrames = 0;   // a short pause before acting on a new screen, as a player would
    int lastState = -2;
    int dialogFrames = 0;
    int touchId = 1000;
    // The challenge offer of the open level dialog has been answered: the dialog is closed next.
    bool challengeAnswered_ = false;
};

}  // namespace glimzo
