// What the host has told the game and what the game has handed the host: the last analytics
// event (the phone host pulls its details through these getters), the network date, the
// switches the host sets with its codes (announcement page, waiting screen, custom phone,
// service provider), the host-set channel, version and banner height and the host's
// environment texts. Process-wide; depends on the platform message channel only. The calls
// the game makes to its host (analytics, messages, network time) are here too
// (game/bridge/HostCalls.cpp).
#pragma once

#include <functional>
#include <string>

// The bridge's process state in one place, private and reached by name, so the desktop host,
// the tests and the fresh-process set-up never write loose statics.
class HostBridge {
public:
    // The last analytics event: 0 none (or taken by the host), 1 a name, 2 a name and a label.
    static int eventState() { return sEventState; }
    static const char* eventString() { return szEventString; }
    static const char* labelString() { return szLabelString; }
    // Keeps an event's texts for the host, each cut to 127 bytes at a character boundary.
    static void recordEvent(const std::string& name);
    static void recordEvent(const std::string& name, const std::string& label);
    // The host has pulled the event's details.
    static void markEventTaken() { sEventState = 0; }
    // No event at all: the state and both texts empty.
    static void clearEvent();

    // The network date (seconds) and month, once the host has answered; the seconds since.
    // Seconds since the epoch, 64 bits wide so that dates after 2038 survive.
    static long long netDate() { return dateT; }
    static void setNetDate(long long seconds) { dateT = seconds; }
    static int netMonth() { return curMonth; }
    static void setNetMonth(int month) { curMonth = month; }
    static bool hasNetDate() { return isNetDate; }
    static void setHasNetDate(bool on) { isNetDate = on; }
    static float netElapsed() { return netElapsed_; }
    static void setNetElapsed(float seconds) { netElapsed_ = seconds; }
    // Advances the seconds since the network date, once one has arrived.
    static void advanceNetClock(float dt) {
        if (isNetDate) netElapsed_ += dt;
    }

    // Switches set by the host's codes.
    static bool showsWeb() { return s_showWeb; }
    static void setShowsWeb(bool on) { s_showWeb = on; }
    static bool isWebAuto() { return s_WebAuto; }
    static void setWebAuto(bool on) { s_WebAuto = on; }
    static bool isWaitingNeeded() { return needWaiting; }
    static void setWaitingNeeded(bool on) { needWaiting = on; }
    static bool isCustomPhone() { return s_custom_phone; }
    static void setCustomPhone(bool on) { s_custom_phone = on; }
    static const std::string& serviceProvider() { return _serviceProvider; }
    static void setServiceProvider(const std::string& name) { _serviceProvider = name; }

    // Reported by the host at start-up.
    static int bannerOffset() { return _bannerOffset; }
    static void setBannerOffset(int height) { _bannerOffset = height; }
    static const std::string& channelId() { return _channelID; }
    static void setChannelId(const std::string& channel) { _channelID = channel; }
    static const std::string& clientVersion() { return _clientVersion; }
    static void setClientVersion(const std::string& version) { _clientVersion = version; }

    // The environment texts the host sets with sendData (ENV_GAME_ID, ENV_CHANNEL_ID,
    // ENV_VERSION, ENV_IMEI), kept for the process. False for a key the table does not name.
    static bool setEnvironment(int key, const std::string& text);
    // The text of a key, "" when it is unset or unknown.
    static const std::string& environment(int key);

    // Everything back to the values of a fresh process.
    static void reset();

    // ---- calls to the host (HostCalls.cpp)
    // An analytics event: kept for the host's getters and sent as message 12.
    static void trackEvent(const std::string& name);
    static void trackEvent(const std::string& name, const std::string& label);
    static void showMsg(const std::string& text);
    // The announcement page, when the host asked for it to open by itself.
    static void showWeb();
    // Asks the host for the network time; its reply sets the network date and month.
    static void getNetTime();
    // The network date pushed by the host (sendTime), kept with the stored base date.
    static void setDateState(const std::string& text);
    static void saveDateS();
    // The player has joined the phone-number event (sendNumber 10000).
    static void setJoined();
    // A code the host pushes (sendMessage): switches are kept here, the two that act on the
    // running game go to the handlers its play scene installs.
    static void setMessage(int code);
    // What the host's codes and calls do to the running game, installed by its play scene.
    struct CodeHandlers {
        std::function<void()> videoCompleted;  // 823: a rewarded video was watched
        std::function<void()> removeDimming;   // 898: take the dimming away
        // sendNumber: `count` props of `type` were granted and the daily task of `task` taken.
        std::function<void(int type, int count, int task)> granted;
        // sendTime: the network time has arrived.
        std::function<void()> netTimeArrived;
    };
    // `owner` installs them; only the same owner takes them away again.
    static void setCodeHandlers(const void* owner, CodeHandlers handlers);
    static void clearCodeHandlers(const void* owner);
    // The host's grant and network time handed to the running game; false when no play
    // scene has installed a handler for it.
    static bool passGrant(int type, int count, int task);
    static bool passNetTime();

private:
    static std::string* environmentSlot(int key);

    static int sEventState;
    static char szEventString[128];
    static char szLabelString[128];
    static long long dateT;
    static int curMonth;
    static bool isNetDate;
    static float netElapsed_;
    static bool s_showWeb;
    static bool s_WebAuto;
    static bool needWaiting;
    static bool s_custom_phone;
    static std::string _serviceProvider;
    static int _bannerOffset;
    static std::string _channelID;
    static std::string _clientVersion;
    static std::string ENV_GAME_ID;
    static std::string ENV_CHANNEL_ID;
    static std::string ENV_VERSION;
    static std::string ENV_IMEI;
    static CodeHandlers s_codeHandlers;
    static const void* s_codeHandlersOwner;
};
