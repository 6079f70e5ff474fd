// Buttons of a Menu: an item has an enabled flag, a selected (pressed) state and a
// callback run when a press is released over it.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

using MenuCallback = std::function<void(Ref* sender)>;

// Base of menu buttons; anchor at the centre.
class MenuItem : public Node {
public:
    static MenuItem* create(const MenuCallback& callback = nullptr);
    bool init() override;
    bool initWithCallback(const MenuCallback& callback);

    void setCallback(const MenuCallback& callback) { callback_ = callback; }
    // Runs the callback with this item as the sender (when enabled).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The hit box in the parent's (menu's) space.
    Rect rect() const;
    // True when the world point lies on the item (its content rectangle, transforms applied).
    bool containsWorldPoint(const Vec2& worldPoint) const;

private:
    MenuCallback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// A button made of nodes: normal, selected (pressed) and disabled images.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback = nullptr);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// A button from image files; missing files give empty images (logged).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const MenuCallback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const MenuCallback& callback = nullptr);
    bool initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                             const std::string& disabledFile, const MenuCallback& callback);
};

// A button showing any node (usually a label) that grows a little while pressed.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const MenuCallback& callback = nullptr);
    bool initWithLabel(Node* label, const MenuCallback& callback);
    Node* getLabel() const { return label_; }
    void selected() override;
    void unselected() override;

private:
    Node* label_ = nullptr;
    float originalScale_ = 1.f;
};

}  // namespace engine
