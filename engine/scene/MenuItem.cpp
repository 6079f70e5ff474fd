/*
 * Holds the state and look of menu buttons. The menu calls selected and unselected as a finger
 * comes and goes, then activate, which runs the callback if the item is enabled. The sprite kind
 * answers state changes by showing one of up to three child images, and the label kind by scaling
 * itself. The content size set from the image or label is also the touch area.
 */
#include "engine/scene/MenuItem.h"

#include "engine/scene/Sprite.h"

namespace engine {

// --- MenuItem ---

MenuItem* MenuItem::create(const MenuCallback& callback) {
    auto* item = new MenuItem();
    item->initWithCallback(callback);
    item->autorelease();
    return item;
}

bool MenuItem::init() { return initWithCallback(nullptr); }

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    setAnchorPoint({0.5f, 0.5f});
    // Fades and tints put on the button must reach the image or label, which is a child node.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    callback_ = callback;
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (or its whole menu); keep it alive meanwhile.
    retain();
    // Calls a copy, because the callback may call setCallback on this item and so destroy the
    // function object while it runs.
    MenuCallback callback = callback_;
    callback(this);
    release();
}

Rect MenuItem::rect() const {
    Vec2 ap = getAnchorPointInPoints();
    const Size& s = getContentSize();
    // Takes scale and anchor into account but not rotation. At position (0, 0), with size 100x40,
    // scale 2 and an anchor offset of (50, 20), the result is (-100, -40, 200, 80).
    return Rect(getPosition().x - ap.x * getScaleX(), getPosition().y - ap.y * getScaleY(), s.width * getScaleX(),
                s.height * getScaleY());
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // Bringing the point into the item's own space lets a plain rectangle test work under rotation
    // and scaling of the item or its ancestors.
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0.f, 0.f, s.width, s.height).containsPoint(local);
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    auto* item = new MenuItemSprite();
    item->initWithNormalSprite(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    initWithCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is a bare pointer; the reference that keeps the image alive is the one taken by
// addChild. Setting the same image again returns early, since removing it first could free it.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint({0.f, 0.f});
        image->setPosition(0.f, 0.f);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Only the normal image sets the size and hence the touch area; a null one leaves the previous
    // size.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImagesVisibility reads the flag it sets. unselected
    // and setEnabled follow the same order.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal image is the fallback: a disabled item without a disabled image shows it, as does
    // a pressed item without a selected one. Disabled wins over pressed.
    Node* shown = normal_;
    if (!isEnabled() && disabled_) shown = disabled_;
    else if (isEnabled() && isSelected() && selectedImage_) shown = selectedImage_;
    if (normal_) normal_->setVisible(shown == normal_);
    if (selectedImage_) selectedImage_->setVisible(shown == selectedImage_);
    if (disabled_) disabled_->setVisible(shown == disabled_);
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const MenuCallback& callback) {
    return create(normalFile, selectedFile, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const MenuCallback& callback) {
    auto* item = new MenuItemImage();
    item->initWithNormalImage(normalFile, selectedFile, disabledFile, callback);
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, const MenuCallback& callback) {
    // An empty name leaves the slot null, so the normal image stands in for that state.
    Node* normal = normalFile.empty() ? nullptr : Sprite::create(normalFile);
    Node* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return initWithNormalSprite(normal, selected, disabled, callback);
}

// --- MenuItemLabel ---

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback) {
    auto* item = new MenuItemLabel();
    item->initWithLabel(label, callback);
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback) {
    initWithCallback(callback);
    label_ = label;
    if (label) {
        label->setAnchorPoint({0.f, 0.f});
        label->setPosition(0.f, 0.f);
        addChild(label);
        setContentSize(label->getContentSize());
    }
    return true;
}

void MenuItemLabel::selected() {
    // The scale is saved only on the first call. A repeated one would otherwise save 1.2 as the
    // original and grow the label to 1.44.
    if (!isSelected()) originalScale_ = getScaleX();
    MenuItem::selected();
    setScale(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
    // Checked before the base call clears the flag; without a press, the current scale is left
    // alone.
    if (isSelected()) setScale(originalScale_);
    MenuItem::unselected();
}

}  // namespace engine
