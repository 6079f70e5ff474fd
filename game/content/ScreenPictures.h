// The pictures and files a screen reads when it opens, named ahead so that they can be
// decoded and read while the screen before it still shows (TextureCache::prefetch): the
// first screen's while the splash shows, the play screen's during the stage intro, the
// revive offer's while a failed stage's result counts down.
// tests/app/ScreenPrefetchTest.cpp plays to both screens and names any picture they
// decode on their first frame that a list here misses.
// Depends on: nothing but the standard library.
#pragma once

#include <string>
#include <vector>

namespace ScreenPictures {

// The menu, the play layer's backdrop behind it and the daily reward dialog.
const std::vector<std::string>& firstScreen();
// The first screen's fonts (their configurations; their pages are among the pictures).
const std::vector<std::string>& firstScreenFonts();
// The blocks' frame atlas, read when the play layer is built.
std::string blockAtlas();
// The block explosions' particle files, made when the play layer is built.
std::vector<std::string> firstScreenParticleFiles();
// What the board and the prop bar show once a stage's play begins, and the effects of its
// first removals.
const std::vector<std::string>& playScreen();
// The offer to continue a failed stage.
const std::vector<std::string>& reviveOffer();

}  // namespace ScreenPictures
