// The host of the game on a PC. Where a phone's Java side would show adverts, play
// rewarded videos, keep analytics and report its version, this host answers as a phone
// host would: a version report from the build, network time from engine::Clock, no
// interstitials and "no video ready" unless asked for (then short skippable placeholder
// overlays stand in for adverts and videos, for testing), analytics appended as JSON lines
// to "analytics.jsonl" in the writable directory, exit ends the run. Replies arrive on the
// next frame, on the main thread, like the phone host's.
#pragma once

#include <string>
#include <vector>

#include "game/bridge/PlatformHost.h"

namespace engine {
class Node;
}

namespace glimzo {

struct DesktopHostSettings {
    bool videoReady = false;          // the answer to "GetVideo"
    // Interstitials show as placeholder overlays; off, they are left out as a host
    // without adverts would.
    bool placeholderAdverts = false;
    std::vector<std::string> plugs;   // channel markers of the version report
    double overlaySeconds = 2.0;      // how long adverts and videos stay up
    std::string versionName = "1.0.0";
    int versionCode = 1;
};

// PlatformHost for the desktop build.
class DesktopHost : public PlatformHost {
public:
    explicit DesktopHost(DesktopHostSettings settings);
    ~DesktopHost() override;

    void receivePlatformMessage(const std::string& text, int type, int arg) override;
    bool showLotteryPopup(int a, int b, int c, int d, int e) override;

    // The JSON version report this host gives for message 0.
    std::string versionReport() const;
    // The network-time reply for message 27.
    static std::string netTimeReply();
    // Whether an advert or video overlay is on screen (tests, autoplay).
    bool overlayShown() const { return overlay != nullptr; }
    // Ends the overlay now, as a tap on it would.
    void skipOverlay();

    // Installs this host as the game's host (and removes it on destruction).
    void install();

private:
    enum class OverlayKind { Advert, Video };
    void reply(int type, const std::string& text);
    void appendAnalytics(const std::string& name);
    void showOverlay(OverlayKind kind);
    void endOverlay(bool watched);
    void showToast(const std::string& text);

    DesktopHostSettings settings;
    engine::Node* overlay = nullptr;  // retained while shown
    OverlayKind overlayKind = OverlayKind::Advert;
    float overlayLeft = 0;
    bool installed = false;
};

}  // namespace glimzo
