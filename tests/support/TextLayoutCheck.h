// The layout check of a screen's texts: walks a scene root for every visible text (bitmap
// labels, character-map counters and the per-language text pictures), measures the box its
// ink covers on screen and reports texts that overlap one another, leave their panel or
// leave the screen, and in English any Chinese character; also texts that spill out of the
// pill or plate under them and texts that touch a picture beside them (an icon). Any screen a test can build is
// checked with one call of checkTextLayout; the texts found make the screen's inventory.
// Depends on the engine's scene nodes, the generated asset tree and SDL_image (to find
// the ink of a text picture).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace textcheck {

// One visible text: what it says, the node, and its ink's box in design coordinates.
struct ShownText {
    std::string text;
    // "label", "counter", "picture" (a text picture) or "captioned" (a button or row picture
    // with its caption drawn in, which other texts may stand on)
    std::string kind;
    const engine::Node* node = nullptr;
    bool title = false;  // a title picture (stands on a title bar or ribbon)
    // The button (menu item) the text belongs to, itself or an ancestor; null for none.
    const engine::Node* button = nullptr;
    // Moving, scaling or fading: read (its language is checked) but its place is judged only
    // once it rests.
    bool moving = false;
    engine::Rect box;
    // The nearest background larger than the text that the text belongs to (null: the screen).
    const engine::Node* panel = nullptr;
    engine::Rect panelBox;
};

struct ScreenTexts {
    std::string screen;
    std::vector<ShownText> texts;
    // One line per fault found, empty when the screen's texts are laid out well.
    std::vector<std::string> problems;
};

// Walks `root` (a scene, a layer or the topmost dialog) and checks every visible text under
// it; texts on their way (an action runs on them or a parent) are judged where they rest. With `english` a Chinese character in any text, or a text picture taken from the
// Chinese tree, is a problem too. The screen's name goes into every problem's line.
ScreenTexts checkTextLayout(const engine::Node* root, const std::string& screen, bool english);

// What a check asks beyond the common faults.
struct CheckOptions {
    // The root is one dialog: every text lies on its largest background (a list's rows
    // below the panel's edge are texts off their dialog, though each sits on its own row).
    bool onePanel = false;
};

// checkTextLayout with the options' further demands.
ScreenTexts checkTextLayout(const engine::Node* root, const std::string& screen, bool english,
                            const CheckOptions& options);

// Whether the UTF-8 text holds a CJK ideograph or CJK punctuation.
bool hasChinese(const std::string& text);

// "screen: text" lines of every text found, for the inventory file.
std::string inventoryLines(const ScreenTexts& screen);

}  // namespace textcheck
