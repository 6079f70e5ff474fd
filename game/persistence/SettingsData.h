// The player's values in the settings store as a plain record: the lucky-star balance and
// the props' use counters, with the first run's marks. Knows nothing of the running game.
// Depends on SettingsKeys and the engine's UserDefault.
#pragma once

namespace save {

// What the player's settings hold.
struct PlayerRecord {
    int luckyStars = 0;
    int hammerCount = 0;
    int addTimeCount = 0;
    int shuffleCount = 0;
    int selectedColorCount = 0;
    int actLifeCount = 0;
};

// The store marks that the game was played before (false on a fresh install).
bool hasPlayedBefore();
// A fresh install's marks: sound on, played before, and the hammer, shuffle and brush
// counters at zero; not flushed (storeLuckyStars commits them with the balance).
void storeFirstPlay();
// The record as stored. Each counter is written back at once, so the store holds every key
// from the first run on; then one flush.
PlayerRecord loadPlayerRecord();
// The balance, flushed.
void storeLuckyStars(int luckyStars);

}  // namespace save
