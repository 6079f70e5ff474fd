// The sound effects and the one piece of music, played by number, and the player's sound
// switch. Depends on the engine's AudioEngine and settings store.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

// Process-wide owner of the sound table and the sound switch.
class SoundManager : public engine::Ref {
public:
    static SoundManager* sharedManager();
    // Forgets the instance (tests start from a fresh settings store).
    static void purgeSharedManager();

    // Fills the sixteen entries (existing numbers are kept) and preloads them in number order.
    void loadSounds();
    // An effect at volume 1, never looped; nothing while the switch is off or for a number
    // without a sound.
    void playSound(int number);
    // The numbered sound as looping music; same conditions as playSound.
    void playBGM(int number);
    void stopBGM();
    void setIsSoundOn(bool on);
    bool getIsSoundOn() const { return isSoundOn; }
    // on = true resumes paused effects and music; false stops them.
    void setMute(bool on);
    float getVolume() const;
    // Effects and music take the same volume: 0..1, or a percentage when above 1.
    void setVolume(float volume);

    // The path of a numbered sound, "" when the number has none.
    std::string pathOf(int number) const;
    static constexpr int kMusicNumber = 19;

private:
    SoundManager();
    bool isSoundOn = true;
    std::map<int, std::string> sounds;
    static SoundManager* s_instance;
};
