// Short input locks of the play scene (a dialog's dimming held for a few seconds while a
// panel flies in) and the black veil over it. Depends on the play scene's root, which it
// dims and whose timers it uses.
#pragma once

class MainLayer;

// The lock is process-wide state: a fresh process (and the tests' set-up) has none.
class ScreenLock {
public:
    explicit ScreenLock(MainLayer& layer) : layer_(layer) {}

    void lockScreenBy(float seconds);
    void freeLockScreen();
    void unlockScreen();
    void showBlackScreen(bool flag);

    static bool isScreenLocked() { return s_screenLocked; }
    static void clearScreenLock() { s_screenLocked = false; }

private:
    MainLayer& layer_;
    static bool s_screenLocked;
};
