/*
 * Runs one State at a time from a list in which a state's index is its id. addState fills the
 * list, setInitislState picks and enters the first state, and from then on update passes time to
 * it until changeState swaps it. currentState is a plain pointer into the list, which holds the
 * references.
 */
#include "game/flow/StateMachine.h"

#include <algorithm>

StateMachine* StateMachine::create() {
    auto* machine = new StateMachine();
    machine->init();
    machine->autorelease();
    return machine;
}

StateMachine::~StateMachine() {
    for (State* state : states) {
        if (state) state->release();
    }
    states.clear();
}

StateMachine* StateMachine::init() {
    states.clear();
    currentState = nullptr;
    return this;
}

void StateMachine::addState(State* state, int id, MainLayer* owner) {
    if (!state || id < 0) return;
    // An id past the end turns into an append: with two states held, id 5 lands at index 2.
    if (static_cast<size_t>(id) > states.size()) id = static_cast<int>(states.size());
    state->retain();
    state->owner = owner;
    states.insert(states.begin() + id, state);
}

void StateMachine::setInitislState(int id) {
    State* state = getState(id);
    if (!state) return;
    // Set before onEnter, unlike in changeState, so getCurStateId already reports this state while
    // it is being entered.
    currentState = state;
    currentState->onEnter();
}

void StateMachine::update(float dt) {
    if (currentState) currentState->onUpdate(dt);
}

void StateMachine::changeState(int id) {
    State* next = getState(id);
    if (!next || next == currentState) return;
    // The new state is entered before it becomes current, so during its onEnter the
    // machine still reports the state that was left.
    if (currentState) currentState->onExit();
    next->onEnter();
    currentState = next;
}

int StateMachine::getCurStateId() const {
    auto it = std::find(states.begin(), states.end(), currentState);
    if (it == states.end() || currentState == nullptr) return -1;
    return static_cast<int>(it - states.begin());
}

State* StateMachine::getState(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= states.size()) return nullptr;
    return states[static_cast<size_t>(id)];
}
