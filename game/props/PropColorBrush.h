// The colour brush: a prop mode in which the player picks a block and repaints it with one
// of the other plain colours from a small panel that hangs over the block's column.
// Depends on the board's sprites, the play flags and the other props of its PropController.
#pragma once

class Block;
class PlayFlags;
class PropController;
namespace engine {
class Node;
class Ref;
}

class PropColorBrush {
public:
    enum : int { kBackTag = 5 };  // the panel's back button

    // `layerNode` is the play layer as a node: the colour panel is its child.
    PropColorBrush(PropController& props, engine::Node& layerNode, PlayFlags& flags);

    void OnColorClicked(engine::Ref* sender);
    void beginSelectColor();
    void handleSelectColor(Block* block);
    void OnColorPanelClicked(engine::Ref* item);
    void EndColorClicked();

private:
    PropController& props_;
    engine::Node& layerNode_;
    PlayFlags& flags_;
};
