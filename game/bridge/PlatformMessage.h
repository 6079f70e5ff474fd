// The numbered message channel to the host: a request with a text and an optional reply
// callback; at most one reply is awaited at a time; and the host's direct calls. Depends on
// PlatformHost, the table of host numbers and the log.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "game/bridge/HostCodes.h"

class PlatformHost;

// The process-wide sender and reply matcher.
class PlatformMessage : public engine::Ref {
public:
    using Callback = std::function<void(const char*)>;

    static PlatformMessage* getInstance();
    // Installs the host (not owned; null = no host, messages are only logged).
    static void setHost(PlatformHost* host);
    static PlatformHost* getHost();

    void sendMessage(int type, const std::string& text, int arg, Callback callback);
    void sendMessage(int type, const std::string& text, Callback callback = nullptr) {
        sendMessage(type, text, 0, std::move(callback));
    }
    // The host's lottery popup with (type, level, award, props, shareId); logs whether the
    // host's popup call was found. Without a host nothing is shown and the call counts as
    // not found.
    static bool showLotteryPopup(int type, int level, int award, int props, int shareId);
    // A reply from the host: runs the waiting callback once when the type matches; any
    // reply ends the wait.
    void receiveMessage(int type, const char* text);

    int getPendingType() const { return pendingType; }
    bool hasPendingCallback() const { return static_cast<bool>(pendingCallback); }
    // Back to the initial state (tests).
    void reset();

private:
    PlatformMessage() = default;
    int pendingType = NoReply;
    Callback pendingCallback;
    static PlatformMessage* s_instance;
    static PlatformHost* s_host;
};
