// The game's calls to its host: analytics events, host messages, network time and the codes
// the host pushes into the game.
#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/HostCodes.h"
#include "game/bridge/PlatformMessage.h"
#include "game/persistence/SettingsKeys.h"

using namespace engine;

// Sends the game's requests to the host and applies the host's answers and codes to the bridge's
// state. An event is recorded before its message goes out, so the getters already hold its texts
// when the host is told. A network time reply sets the date, elapsed seconds are counted beside
// it, and saving folds them into the date and stores the result as the base. Pushed codes either
// change a kept value or call a handler of the running game.
void HostBridge::trackEvent(const std::string& name) {
    HostBridge::recordEvent(name);
    PlatformMessage::getInstance()->sendMessage(TrackEvent, name);
}

// The message carries only the name; the label reaches the host through labelString().
void HostBridge::trackEvent(const std::string& name, const std::string& label) {
    HostBridge::recordEvent(name, label);
    PlatformMessage::getInstance()->sendMessage(TrackEvent, name);
}

void HostBridge::showMsg(const std::string& text) { PlatformMessage::getInstance()->sendMessage(ShowMessage, text); }

void HostBridge::showWeb() {
    // Two separate codes set these switches, and both must have arrived before the page opens by
    // itself.
    if (!HostBridge::showsWeb() || !HostBridge::isWebAuto()) return;
    PlatformMessage::getInstance()->sendMessage(ButtonClick, "showAnnouncent1");
    engine::log("PlatformMsgType::ButtonClick");
}

void HostBridge::getNetTime() {
    PlatformMessage::getInstance()->sendMessage(NetTime, "", [](const char* reply) {
        rapidjson::Document doc;
        // Iterative parsing: a reply nested however deep cannot exhaust the stack.
        doc.Parse<rapidjson::kParseIterativeFlag>(reply ? reply : "");
        // A null reply is parsed as empty text, which is a parse error, so it ends here and the
        // earlier date, month and flag stay.
        if (doc.HasParseError() || !doc.IsObject()) {
            engine::log("getNetTime error");
            return;
        }
        // A missing or non-integer month becomes 0, while a missing date leaves the previous one
        // in place.
        HostBridge::setNetMonth(doc.HasMember("month") && doc["month"].IsInt() ? doc["month"].GetInt() : 0);
        if (doc.HasMember("date") && doc["date"].IsInt64()) HostBridge::setNetDate(doc["date"].GetInt64());
        // From here on advanceNetClock counts seconds.
        HostBridge::setHasNetDate(true);
        engine::log("=========month =%d", HostBridge::netMonth());
    });
}

void HostBridge::setDateState(const std::string& text) {
    auto* store = UserDefault::getInstance();
    // Unchanged text is not written again, which spares a flush to storage.
    if (text != store->getStringForKey(keys::kGiftDateState, "")) {
        store->setStringForKey(keys::kGiftDateState, text);
        store->flush();
    }
    engine::log("dateT2 ======= %lld", HostBridge::netDate());
    const long long stored = store->getInteger64ForKey(keys::kGiftDateS, 0);
    if (stored != 0) {
        // Elapsed time is measured from the stored base: a date of 1000600 with a base of 1000000
        // gives 600 seconds.
        HostBridge::setNetElapsed(static_cast<float>(HostBridge::netDate() - stored));
    } else {
        // A stored 0 means no base yet, so the current date becomes the first one.
        saveDateS();
    }
}

void HostBridge::saveDateS() {
    // The cast drops the fraction: date 1000 with 12.7 seconds elapsed becomes 1012.
    HostBridge::setNetDate(HostBridge::netDate() + static_cast<long long>(HostBridge::netElapsed()));
    engine::log("dateT ======= %lld", HostBridge::netDate());
    auto* store = UserDefault::getInstance();
    store->setInteger64ForKey(keys::kGiftDateS, HostBridge::netDate());
    store->flush();
    // These seconds are now part of the date; left standing, they would be added again by the next
    // save.
    HostBridge::setNetElapsed(0);
}

void HostBridge::setJoined() {
    auto* store = UserDefault::getInstance();
    if (store->getBoolForKey(keys::kActIphoneJoined, false)) return;
    store->setBoolForKey(keys::kActIphoneJoined, true);
    store->flush();
}

// Of the on/off switches only waiting has a code that turns it off; the others stay on until their
// setter or reset() clears them.
void HostBridge::setMessage(int code) {
    switch (static_cast<HostCode>(code)) {
        case HostCode::ShowWebButton: HostBridge::setShowsWeb(true); break;
        case HostCode::WebAuto: HostBridge::setWebAuto(true); break;
        case HostCode::CustomPhone:
        case HostCode::CustomPhoneAgain: HostBridge::setCustomPhone(true); break;
        case HostCode::WaitingOn: HostBridge::setWaitingNeeded(true); break;
        case HostCode::WaitingOff: HostBridge::setWaitingNeeded(false); break;
        case HostCode::ChinaMobile: HostBridge::setServiceProvider("ChinaMobile"); break;
        case HostCode::ChinaTelecom: HostBridge::setServiceProvider("ChinaTelecom"); break;
        case HostCode::ChinaUnicom: HostBridge::setServiceProvider("ChinaUnicom"); break;
        case HostCode::VideoCompleted:
            // The handler is empty while no play scene has installed one, and calling an empty
            // std::function throws.
            if (s_codeHandlers.videoCompleted) s_codeHandlers.videoCompleted();
            break;
        case HostCode::Nothing: break;
        case HostCode::RemoveDimming:
            if (s_codeHandlers.removeDimming) s_codeHandlers.removeDimming();
            break;
        default:
            engine::log("MainLayer::setMessage: code %d ignored", code);
            break;
    }
}

// The latest owner replaces the previous one along with all its handlers.
void HostBridge::setCodeHandlers(const void* owner, CodeHandlers handlers) {
    s_codeHandlersOwner = owner;
    s_codeHandlers = std::move(handlers);
}

void HostBridge::clearCodeHandlers(const void* owner) {
    // A scene torn down after its successor has installed handlers must not remove the
    // successor's.
    if (owner != s_codeHandlersOwner) return;
    s_codeHandlersOwner = nullptr;
    s_codeHandlers = {};
}

// The result tells the caller whether a handler was there to take the grant.
bool HostBridge::passGrant(int type, int count, int task) {
    if (!s_codeHandlers.granted) return false;
    s_codeHandlers.granted(type, count, task);
    return true;
}

bool HostBridge::passNetTime() {
    if (!s_codeHandlers.netTimeArrived) return false;
    s_codeHandlers.netTimeArrived();
    return true;
}
