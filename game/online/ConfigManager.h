// The remote configuration's switches and the download states of the three event types.
// The configuration request and its reply handling come with the online events; until a
// reply has arrived every switch keeps its safe default (no activity button, no video
// revive, no card draw).
#pragma once

#include <string>

// Process-wide holder of the server address and the configuration switches.
class ConfigManager {
public:
    static ConfigManager* GetInstance();

    // Writes the version of a finished download (0 lottery, 1 challenge, 2 slots).
    void saveAfterDownload(int item);
    // Keeps an arrived configuration (nothing to keep until replies are handled).
    void saveConfig() {}

    std::string serverAddress;
    int actType = 2;
    bool isActIphone = false;
    bool isVideoLife = false;
    bool configArrived = false;
    bool closeAllChallenge = false;
    int shareId = 0;
    // Card-draw interval after a passed stage: 0 none, -1 every stage, N every N-th stage.
    int luckyDrawInterval = 0;
    int challengeVersion = 0;
    int lotteryVersion = 0;
    int slotsVersion = 0;
    // Download states: 0 nothing, 1 announced, 2 downloading, 3 stored.
    static int _checkStatus[3];

private:
    ConfigManager();
};
