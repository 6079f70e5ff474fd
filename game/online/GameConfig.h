// What the host app reports about itself: version, distribution channel and the channel
// markers ("plugs") built into it. Other parts adapt to the channel through hasChannel.
#pragma once

#include <string>
#include <vector>

// The host's version report.
class GameConfig {
public:
    static GameConfig* GetInstance();
    // Takes the host's JSON version report; keys that are absent leave their field alone
    // (except "versionCode" and "imsi", which fall back to 0). Text that is not a JSON
    // object is logged and ignored.
    void SetVersionInfo(const std::string& json);
    // True when the name equals one of the plugs exactly.
    bool hasChannel(const std::string& name) const;
    // Back to the state before any report (tests).
    void reset();

    std::vector<std::string> plugs;
    std::string versionCode = "0";
    std::string versionName;
    std::string channel;
    long long imsi = 0;
};
