// The message channel's sender and reply matcher, and the host's direct calls.
#include "game/bridge/PlatformMessage.h"

#include "engine/base/Log.h"
#include "game/bridge/PlatformHost.h"

PlatformMessage* PlatformMessage::s_instance = nullptr;
PlatformHost* PlatformMessage::s_host = nullptr;

PlatformMessage* PlatformMessage::getInstance() {
    if (!s_instance) s_instance = new PlatformMessage();  // lives for the whole process
    return s_instance;
}

void PlatformMessage::setHost(PlatformHost* host) { s_host = host; }
PlatformHost* PlatformMessage::getHost() { return s_host; }

void PlatformMessage::sendMessage(int type, const std::string& text, int arg, Callback callback) {
    engine::log("send  type == %d", type);
    // No advert while a rewarded video is playing.
    if (type == ShowInterstitial && pendingType == PlayVideo) return;
    // A request without a callback still replaces the awaited type; the old callback could
    // never match again, so it is dropped rather than left to fire on this request's reply.
    pendingCallback = std::move(callback);
    pendingType = type;
    if (s_host) s_host->receivePlatformMessage(text, type, arg);
}

bool PlatformMessage::showLotteryPopup(int type, int level, int award, int props, int shareId) {
    const bool found = s_host && s_host->showLotteryPopup(type, level, award, props, shareId);
    engine::log(found ? "call string show(string) succeed" : "call string show(string) FAILD");
    return found;
}

void PlatformMessage::receiveMessage(int type, const char* text) {
    engine::log("recv  type == %d ,_type == %d", type, pendingType);
    if (pendingCallback && type == pendingType) {
        Callback callback = std::move(pendingCallback);
        pendingCallback = nullptr;
        pendingType = NoReply;
        callback(text ? text : "");
        return;
    }
    // A reply of another type is dropped and ends the wait.
    pendingCallback = nullptr;
    pendingType = NoReply;
}

void PlatformMessage::reset() {
    pendingType = NoReply;
    pendingCallback = nullptr;
}
