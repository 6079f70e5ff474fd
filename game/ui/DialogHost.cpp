// The dialogs' owner: makes the popup and the options panel over one shared state.
#include "game/ui/DialogHost.h"

#include "game/ui/OptionPanel.h"
#include "game/ui/Popup.h"

DialogHost::DialogHost(engine::Node& layer, PlayFlags& flags, DialogEvents events)
    : events_(std::move(events)),
      popup_(std::make_unique<Popup>(layer, flags, state_)),
      optionPanel_(std::make_unique<OptionPanel>(layer, flags, state_, *popup_, events_)) {}

DialogHost::~DialogHost() = default;
