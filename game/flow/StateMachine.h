// The small state machine that is the game's main loop: the play layer owns it, it owns
// the five states, and every screen of a game is one of them.
#pragma once

#include <vector>

#include "engine/base/Ref.h"

class MainLayer;

// One screen of a game on the play layer; knows its owner and reaches everything through it.
class State : public engine::Ref {
public:
    ~State() override = default;
    virtual void onEnter() = 0;
    virtual void onUpdate(float dt) = 0;
    virtual void onExit() = 0;

    MainLayer* owner = nullptr;  // not retained: the owner outlives its states
};

// Holds the states by id and switches between them.
class StateMachine : public engine::Ref {
public:
    static StateMachine* create();
    ~StateMachine() override;
    StateMachine* init();

    // Inserts the state at index id (the play layer adds them in id order) and sets its owner.
    void addState(State* state, int id, MainLayer* owner);
    // Makes the state current and enters it; nothing is exited.
    void setInitislState(int id);
    void update(float dt);
    // Exit of the current state, entry of the new one, then the new one becomes current;
    // a request for the state that is already current is ignored.
    void changeState(int id);
    // The index of the current state, -1 when there is none.
    int getCurStateId() const;
    State* getState(int id) const;

private:
    State* currentState = nullptr;
    std::vector<State*> states;  // retained
};
