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
    // the splash. The renderer keeps the 640 x 960 design area in its 2:3 shape in any
    // window or screen (bars outside it), so the game needs no size of the screen.
    engine::Scene* applicationDidFinishLaunching();
    // Going to the background saves the game: the player may never come back.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The session ends without the back key (window closed, SIGTERM, log-out): the game is
    // saved as leaving for the menu would save it.
    void applicationWillTerminate();
};
