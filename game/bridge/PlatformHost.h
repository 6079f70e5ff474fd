// What the game needs from the app that hosts it: a receiver for numbered messages and
// the few direct host calls. The phone build puts the Java host behind it, the desktop
// build its own host; replies come back through PlatformMessage::receiveMessage on the
// main thread.
#pragma once

#include <string>

// The host side of the message channel.
class PlatformHost {
public:
    virtual ~PlatformHost() = default;
    // The host's message entry point: (text, type, arg).
    virtual void receivePlatformMessage(const std::string& text, int type, int arg) = 0;
    // The host's lottery popup (five integers).
    virtual void showLotteryPopup(int a, int b, int c, int d, int e) {
        (void)a, (void)b, (void)c, (void)d, (void)e;
    }
};
