// Building blocks shared by the dialogs: nine-slice panels and title bars with fixed
// borders, buttons with a text or picture on them, and the panels' pop-in.
#pragma once

#include <vector>

#include <string>

#include "engine/Engine.h"

namespace panels {

// A nine-slice picture of the given size whose borders are `left/right` x `top/bottom`.
engine::Scale9Sprite* nineSlice(const std::string& image, const engine::Size& size, float leftRight,
                                float topBottom);
// "bk_image_2.png" with 44-unit borders.
engine::Scale9Sprite* panel(const engine::Size& size);
// "title_image.png" with 26-unit left and right borders, holding the picture at its centre
// (or at `pictureAt` when given).
engine::Scale9Sprite* titleBar(const engine::Size& size, const std::string& picture);
// The 382 x 52 title bar of the notices and questions, with "text_tishi.png" on it, placed
// at its spot on their 562 x 334 panel.
engine::Scale9Sprite* noticeTitleBar();
// A picture from Images/, or an empty sprite when it is missing.
engine::Sprite* image(const std::string& name);
// A button of `background` with a label in `font` (or a picture) centred on it.
engine::MenuItemSprite* textButton(const std::string& background, const std::string& text, const std::string& font,
                                   const engine::MenuCallback& callback);
engine::MenuItemSprite* pictureButton(const std::string& background, const std::string& picture,
                                      const engine::MenuCallback& callback);
// A plain picture button (normal and pressed alike).
engine::MenuItemSprite* imageButton(const std::string& picture, const engine::MenuCallback& callback);
// Scale to 1.1 in 0.15 s, to 0.9 in 0.1 s, to 1.0 in 0.05 s (relative to `base`).
engine::FiniteTimeAction* popIn(float baseX = 1.0f, float baseY = 1.0f);

// Adds the pieces to `parent` in a row from left to right (6 units apart), centred on
// `centreX` at height `y`.
void addRow(engine::Node* parent, const std::vector<engine::Node*>& pieces, float centreX, float y);

// Gives the node `scale`, or the largest smaller one at which its content is no wider than
// `maxWidth`: a label holding a number or a translated text keeps to its box whatever it
// says.
void fitWidth(engine::Node* node, float maxWidth, float scale);

}  // namespace panels
