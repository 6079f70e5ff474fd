// What the game needs from the app that hosts it: a receiver for numbered messages and
// the few direct host calls. Inside a JVM the Java host stands behind it (app/jni), in the
// desktop program the desktop host (app/desktop); replies come back through
// PlatformMessage::receiveMessage on the main thread. What each number means to a host is
// in the shared table, HostCodes.def.
#pragma once

#include <string>

// The host side of the message channel; the game never knows which host it has.
class PlatformHost {
public:
    virtual ~PlatformHost() = default;
    // The host's message entry point: (text, type, arg).
    virtual void receivePlatformMessage(const std::string& text, int type, int arg) = 0;
    // The host's lottery popup with (type, level, award, props, shareId); false when the
    // host has no such popup (the Java host: its method could not be found). A host that
    // shows no popups keeps this.
    virtual bool showLotteryPopup(int type, int level, int award, int props, int shareId) {
        (void)type, (void)level, (void)award, (void)props, (void)shareId;
        return false;
    }
};
