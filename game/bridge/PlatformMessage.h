// The numbered message channel to the host: a request with a text and an optional reply
// callback; at most one reply is awaited at a time. Depends on PlatformHost and the log.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

class PlatformHost;

// Message numbers; the host gives them the same meaning.
enum PlatformMsgType : int {
    VersionInfo = 0,
    ShowInterstitial = 7,
    MenuLeave = 10,
    MenuEnter = 11,
    TrackEvent = 12,
    PlayVideo = 14,
    ExitGame = 16,
    ButtonClick = 17,
    ShowMessage = 21,
    SplashEnd = 22,
    NetTime = 27,
    OptionButton1 = 31,
    OptionButton2 = 32,
    OptionButton3 = 33,
    OptionButton4 = 34,
    NoReply = 35,
};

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
