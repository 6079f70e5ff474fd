// The application object: what the platform calls when the game has launched and when it
// goes to the background or comes back. It owns no state of its own.
#pragma once

#include "engine/base/Types.h"

namespace engine {
class Scene;
}

// Start-up of the game on any platform.
class AppDelegate {
public:
    static AppDelegate* getInstance();
    // The screen geometry (block scale, banner offset, search path) and the first scene,
    // the splash. frameSize is the real screen in pixels.
    engine::Scene* applicationDidFinishLaunching(const engine::Size& frameSize);
    // Going to the background saves the game: the player may never come back.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The session ends without the back key (window closed, SIGTERM, log-out): the game is
    // saved as leaving for the menu would save it.
    void applicationWillTerminate();

    // The per-axis scale that keeps 64 x 64 cells square when the 640 x 960 design area is
    // stretched over a frame of this size.
    static engine::Size blockScaleFor(const engine::Size& frameSize);
};
