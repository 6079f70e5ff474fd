// ActivityIntro: the menu's way into the activity mode, its intro panel (startLayer), opened
// at once or after the host's network time has come in. Depends on the host bridge, the
// session, the dimming popup and the panel's two handlers.
#pragma once

#include <functional>

class ActivitySession;
class Popup;
namespace engine {
class Node;
}

class ActivityIntro {
public:
    // `root` is the play layer: the panel and the waiting indicator are its children.
    // `start` and `back` run on the panel's two buttons.
    ActivityIntro(ActivitySession& session, engine::Node& root, Popup& popup, std::function<void()> start,
                  std::function<void()> back);

    // The menu's activity button: the panel, after the network time when the host asks to wait.
    void openActivityIntro();
    void showTipPop();
    void showStartLayer();
    // The network time came in (or the wait gave up): the waiting indicator goes, the panel opens.
    void getNetTimeCallBack();

private:
    ActivitySession& session_;
    engine::Node& root_;
    Popup& popup_;
    std::function<void()> start_;
    std::function<void()> back_;
};
