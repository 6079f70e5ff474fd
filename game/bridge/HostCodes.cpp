// Lookups in the shared table of host numbers; each is generated from HostCodes.def.
#include "game/bridge/HostCodes.h"

// Turns rows of the shared table into lookups by defining a row macro and then including the table
// inside a function body. A new row therefore reaches each lookup of its kind without an edit
// here. Two rows with the same number would not compile, as they would repeat a case label.
HostDuty HostCodes::dutyOfMessage(int type) {
    switch (type) {
#define GLIMZO_HOST_MESSAGE(number, name, duty) \
    case number: return HostDuty::duty;
#include "game/bridge/HostCodes.def"
        default: return HostDuty::Unknown;
    }
}

// Strings cannot be switched on, so rows become comparisons in table order and the first exact
// match wins.
HostDuty HostCodes::dutyOfCommand(const std::string& command) {
#define GLIMZO_HOST_COMMAND(text, name, duty) \
    if (command == text) return HostDuty::duty;
#include "game/bridge/HostCodes.def"
    return HostDuty::Unknown;
}

const char* HostCodes::messageName(int type) {
    switch (type) {
#define GLIMZO_HOST_MESSAGE(number, name, duty) \
    case number: return #name;
#include "game/bridge/HostCodes.def"
        default: return "";
    }
}

bool HostCodes::isCode(int code) {
    switch (code) {
// Rows expand to bare case labels that all fall through to the single return below.
#define GLIMZO_HOST_CODE(number, name) case number:
#include "game/bridge/HostCodes.def"
        return true;
        default: return false;
    }
}

const char* HostCodes::dataKeyName(int key) {
    switch (key) {
#define GLIMZO_HOST_DATA_KEY(number, name) \
    case number: return #name;
#include "game/bridge/HostCodes.def"
        default: return "";
    }
}
