/*
 * Maps sound numbers to asset paths and hands play requests to the AudioEngine, subject to one
 * on/off switch. The constructor reads the switch from the settings store but leaves the path
 * table empty, so loadSounds must run before playSound or playBGM can have any effect.
 * setIsSoundOn changes the flag, the engine and the store together.
 */
#include "game/content/SoundManager.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "game/content/ResourcePath.h"
#include "game/persistence/SettingsKeys.h"

SoundManager* SoundManager::s_instance = nullptr;

namespace {
// Numbers need not be consecutive: 4, 7, 9, 14 and 15 have no entry, and playing one of them does
// nothing.
struct SoundEntry {
    int number;
    const char* file;
};
// 12 and 13 share a file on purpose: the second firework sound is heard twice as often.
constexpr SoundEntry kSounds[] = {
    {0, "logo.mp3"},          {1, "select.mp3"},         {2, "pop_star.mp3"},      {3, "landing.mp3"},
    {5, "cheers.mp3"},        {6, "applause.mp3"},       {8, "button_start.mp3"},  {10, "gameover.mp3"},
    {11, "fireworks_01.mp3"}, {12, "fireworks_02.mp3"},  {13, "fireworks_02.mp3"}, {16, "get_star_prop.mp3"},
    {17, "level_up.mp3"},     {18, "xxss_timeover.ogg"}, {19, "bgm_bonus.mp3"},    {20, "shake.mp3"},
};
}  // namespace

SoundManager* SoundManager::sharedManager() {
    if (!s_instance) s_instance = new SoundManager();  // lives for the whole process
    return s_instance;
}

// Gives up this class's own reference; the next sharedManager() builds a new object whose table is
// empty until loadSounds runs again.
void SoundManager::purgeSharedManager() {
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

SoundManager::SoundManager() {
    auto* store = engine::UserDefault::getInstance();
    // Before the first play has been recorded the switch starts on, whatever is stored.
    if (store->getBoolForKey(keys::kIsFirstPlay)) {
        // Once a play is recorded, a store without a saved switch gives false, so the sound starts
        // off.
        isSoundOn = store->getBoolForKey(keys::kSoundSave, false);
    } else {
        isSoundOn = true;
    }
}

void SoundManager::loadSounds() {
    for (const SoundEntry& entry : kSounds) {
        sounds.emplace(entry.number, ResourcePath::makeSoundPath(entry.file));
    }
    auto* audio = engine::AudioEngine::getInstance();
    for (const auto& [number, path] : sounds) {
        if (number == kMusicNumber) {
            audio->preloadBackgroundMusic(path);
        } else {
            audio->preloadEffect(path);
        }
    }
}

std::string SoundManager::pathOf(int number) const {
    auto it = sounds.find(number);
    return it == sounds.end() ? std::string() : it->second;
}

void SoundManager::playSound(int number) {
    if (!isSoundOn) return;
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    engine::AudioEngine::getInstance()->playEffect(it->second, false, 1.0f);
}

// Takes any number in the table, though loadSounds preloads only kMusicNumber as music and the
// rest as effects.
void SoundManager::playBGM(int number) {
    if (!isSoundOn) return;
    auto it = sounds.find(number);
    if (it == sounds.end()) return;
    engine::AudioEngine::getInstance()->playBackgroundMusic(it->second, true);
}

void SoundManager::stopBGM() { engine::AudioEngine::getInstance()->stopBackgroundMusic(); }

void SoundManager::setIsSoundOn(bool on) {
    isSoundOn = on;
    setMute(on);
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keys::kSoundSave, on);
    store->flush();
}

// Leaves isSoundOn alone: false stops what is playing now but does not hold back a later
// playSound.
void SoundManager::setMute(bool on) {
    auto* audio = engine::AudioEngine::getInstance();
    if (on) {
        audio->resumeAllEffects();
        audio->resumeBackgroundMusic();
    } else {
        audio->stopAllEffects();
        audio->stopBackgroundMusic();
    }
}

float SoundManager::getVolume() const { return engine::AudioEngine::getInstance()->getEffectsVolume(); }

// For example, 100 becomes 1.0 and 50 becomes 0.5, but exactly 1 stays 1.0, full volume and not
// one percent.
void SoundManager::setVolume(float volume) {
    // The stored default is 100 (a percentage); the audio engine takes 0..1.
    float v = volume > 1.0f ? volume / 100.0f : volume;
    if (v < 0.0f) v = 0.0f;
    auto* audio = engine::AudioEngine::getInstance();
    audio->setEffectsVolume(v);
    audio->setBackgroundMusicVolume(v);
}
