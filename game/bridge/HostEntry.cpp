// The host's calls into the game, each as the bridge defines it.
#include "game/bridge/HostEntry.h"

#include "engine/base/Log.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/HostCodes.h"
#include "game/bridge/PlatformMessage.h"
#include "game/persistence/PropType.h"

// Passes the host's calls on to the message channel, the bridge state and the play layer. Calls
// that need only stored state work at any time, while those that need the play layer check that it
// exists.
void HostEntry::nativeMessage(int type, const std::string& text) {
    PlatformMessage::getInstance()->receiveMessage(type, text.c_str());
}

void HostEntry::sendMessage(int code) { HostBridge::setMessage(code); }

int HostEntry::getEventState() {
    const int state = HostBridge::eventState();
    // Only the state is reset; both texts stay, so the host can still fetch them after reading the
    // state.
    HostBridge::markEventTaken();
    return state;
}

std::string HostEntry::getEventString() { return HostBridge::eventString(); }

std::string HostEntry::getLabelString() { return HostBridge::labelString(); }

void HostEntry::sendData(int key, const std::string& text) {
    if (!HostBridge::setEnvironment(key, text)) engine::log("sendData: key %d ignored", key);
}

bool HostEntry::sendNumber(int a, int b, int c) {
    if (a == static_cast<int>(HostGrant::Joined)) {
        HostBridge::setJoined();
        return true;
    }
    // Only the types the inventory keeps: any other would leave a "pack_N" key behind that
    // nothing reads. A negative grant would be a spend the player never made.
    if (a < PROP_LUCKY_STAR || a > PROP_ADDTIME) {
        engine::logTagged(engine::LogLevel::Warn, "bridge", "sendNumber: no prop of type %d; %d refused", a, b);
        return false;
    }
    if (b < 0) {
        engine::logTagged(engine::LogLevel::Warn, "bridge", "sendNumber: a negative grant (%d of type %d) refused", b, a);
        return false;
    }
    if (!HostBridge::passGrant(a, b, c)) {
        // A grant needs the play layer's inventory; before it exists there is nothing to add to.
        engine::log("sendNumber: no play layer for %d x %d", b, a);
        return false;
    }
    return true;
}

bool HostEntry::sendTime(int date, const std::string& text) {
    if (text.size() > kMaxDateStateBytes) {
        engine::logTagged(engine::LogLevel::Warn, "bridge", "sendTime: a date state of %zu bytes refused (at most %zu)",
                          text.size(), kMaxDateStateBytes);
        return false;
    }
    HostBridge::setNetDate(date);
    HostBridge::setHasNetDate(true);
    if (!HostBridge::passNetTime()) return true;
    HostBridge::setDateState(text);
    return true;
}
