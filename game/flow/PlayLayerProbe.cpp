// The probe's questions, answered from the layer's components and the bridge.
#include "game/flow/PlayLayerProbe.h"

#include "game/bridge/HostBridge.h"
#include "game/flow/GameStates.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/flow/MenuState.h"
#include "game/flow/StateMachine.h"

// The probe keeps only the layer reference, so each answer is read afresh at the moment of the
// call.
int PlayLayerProbe::state() const { return layer_.getCurStateId(); }

MenuState* PlayLayerProbe::menu() const {
    StateMachine* machine = layer_.stateMachine();
    // The cast has no run-time check, so kStateMenu must be the id under which the MenuState was
    // added; null means the layer has no machine yet.
    return machine ? static_cast<MenuState*>(machine->getState(kStateMenu)) : nullptr;
}

ResultState* PlayLayerProbe::result() const {
    StateMachine* machine = layer_.stateMachine();
    return machine ? static_cast<ResultState*>(machine->getState(kStateResult)) : nullptr;
}

bool PlayLayerProbe::takesBoardTap() const {
    // One true flag is enough to refuse the tap; only when all five are false is the board view
    // asked whether its blocks are at rest.
    if (isBoardBusy() || isPopupShown() || isHammerMode() || isColorMode() || isShuffling()) return false;
    return layer_.boardView().isAllBlockCalmDown();
}

bool PlayLayerProbe::isBoardBusy() const { return layer_.flags().isBoardBusy(); }
bool PlayLayerProbe::isPopupShown() const { return layer_.flags().isPopupShown(); }
bool PlayLayerProbe::isHammerMode() const { return layer_.propController().modes().isHammerMode(); }
bool PlayLayerProbe::isColorMode() const { return layer_.propController().modes().isColorMode(); }
bool PlayLayerProbe::isShuffling() const { return layer_.propController().modes().isShuffling(); }
int PlayLayerProbe::score() const { return layer_.progress().score(); }
int PlayLayerProbe::stage() const { return layer_.progress().stage(); }

PlayLayerProbe::HostEvent PlayLayerProbe::lastHostEvent() {
    // The braces fill HostEvent by position: state, name, label.
    return {HostBridge::eventState(), HostBridge::eventString(), HostBridge::labelString()};
}
