// The bridge's process state and the cutting of event texts for the host.
#include "game/bridge/HostBridge.h"

#include <cstring>

#include "game/bridge/HostCodes.h"

// Keeps the bridge's process-wide values and fits event texts into the fixed buffers that the
// header's getters hand out as C strings. Recording an event fills the buffers and sets a state
// that tells which of them count. The environment texts are read and written through one shared
// key lookup.
int HostBridge::sEventState = 0;
char HostBridge::szEventString[128] = {};
char HostBridge::szLabelString[128] = {};
long long HostBridge::dateT = 0;
int HostBridge::curMonth = 0;
bool HostBridge::isNetDate = false;
float HostBridge::netElapsed_ = 0;
bool HostBridge::s_showWeb = false;
bool HostBridge::s_WebAuto = false;
bool HostBridge::needWaiting = false;
bool HostBridge::s_custom_phone = false;
std::string HostBridge::_serviceProvider = "China";
int HostBridge::_bannerOffset = 90;
std::string HostBridge::_channelID;
std::string HostBridge::_clientVersion;
std::string HostBridge::ENV_GAME_ID;
std::string HostBridge::ENV_CHANNEL_ID;
std::string HostBridge::ENV_VERSION;
std::string HostBridge::ENV_IMEI;
HostBridge::CodeHandlers HostBridge::s_codeHandlers;
const void* HostBridge::s_codeHandlersOwner = nullptr;

namespace {
// Texts handed to the host are cut to 127 bytes, at a character boundary.
void copyCut(char (&buffer)[128], const std::string& text) {
    // The limit of 127 leaves one byte for the terminator. With 126 ASCII bytes and then a
    // three-byte character, n starts at 127, steps back off the continuation byte to 126 and stops
    // at the lead byte, so the whole character is dropped.
    size_t n = text.size() < 127 ? text.size() : 127;
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}
}  // namespace

void HostBridge::recordEvent(const std::string& name) {
    sEventState = 1;
    copyCut(szEventString, name);
    // Emptied so that the label of an earlier event is not read with this one.
    szLabelString[0] = '\0';
}

void HostBridge::recordEvent(const std::string& name, const std::string& label) {
    sEventState = 2;
    copyCut(szEventString, name);
    copyCut(szLabelString, label);
}

// Unlike markEventTaken, which only resets the state, this wipes the texts too.
void HostBridge::clearEvent() {
    sEventState = 0;
    szEventString[0] = '\0';
    szLabelString[0] = '\0';
}

// Shared by setter and getter, so both accept the same keys; null means an unknown key.
std::string* HostBridge::environmentSlot(int key) {
    switch (static_cast<HostDataKey>(key)) {
        case HostDataKey::ENV_GAME_ID: return &ENV_GAME_ID;
        case HostDataKey::ENV_CHANNEL_ID: return &ENV_CHANNEL_ID;
        case HostDataKey::ENV_VERSION: return &ENV_VERSION;
        case HostDataKey::ENV_IMEI: return &ENV_IMEI;
    }
    return nullptr;
}

bool HostBridge::setEnvironment(int key, const std::string& text) {
    std::string* slot = environmentSlot(key);
    if (!slot) return false;
    *slot = text;
    return true;
}

const std::string& HostBridge::environment(int key) {
    // Static, because a reference to it is returned and must outlive the call.
    static const std::string none;
    const std::string* slot = environmentSlot(key);
    return slot ? *slot : none;
}

void HostBridge::reset() {
    clearEvent();
    dateT = 0;
    curMonth = 0;
    isNetDate = false;
    netElapsed_ = 0;
    s_showWeb = false;
    s_WebAuto = false;
    needWaiting = false;
    s_custom_phone = false;
    // This default and the banner height below repeat the initial values at the top; change both
    // places together.
    _serviceProvider = "China";
    _bannerOffset = 90;
    _channelID.clear();
    _clientVersion.clear();
    ENV_GAME_ID.clear();
    ENV_CHANNEL_ID.clear();
    ENV_VERSION.clear();
    ENV_IMEI.clear();
}
