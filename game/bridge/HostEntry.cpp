// The host's calls into the game, each as the bridge defines it.
#include "game/bridge/HostEntry.h"

#include "engine/base/Log.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/HostCodes.h"
#include "game/bridge/PlatformMessage.h"

void HostEntry::nativeMessage(int type, const std::string& text) {
    PlatformMessage::getInstance()->receiveMessage(type, text.c_str());
}

void HostEntry::sendMessage(int code) { HostBridge::setMessage(code); }

int HostEntry::getEventState() {
    const int state = HostBridge::eventState();
    HostBridge::markEventTaken();
    return state;
}

std::string HostEntry::getEventString() { return HostBridge::eventString(); }

std::string HostEntry::getLabelString() { return HostBridge::labelString(); }

void HostEntry::sendData(int key, const std::string& text) {
    if (!HostBridge::setEnvironment(key, text)) engine::log("sendData: key %d ignored", key);
}

void HostEntry::sendNumber(int a, int b, int c) {
    if (a == static_cast<int>(HostGrant::Joined)) {
        HostBridge::setJoined();
        return;
    }
    if (!HostBridge::passGrant(a, b, c)) {
        // A grant needs the play layer's inventory; before it exists there is nothing to add to.
        engine::log("sendNumber: no play layer for %d x %d", b, a);
    }
}

void HostEntry::sendTime(int date, const std::string& text) {
    HostBridge::setNetDate(date);
    HostBridge::setHasNetDate(true);
    if (!HostBridge::passNetTime()) return;
    HostBridge::setDateState(text);
}
