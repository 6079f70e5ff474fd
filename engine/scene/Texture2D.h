// A loaded image as the scene graph sees it: its size and its backend texture. The
// backend texture is reloaded from the file when the Director's renderer changes.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture;

// A cached, reference-counted image handle; made by TextureCache::addImage.
class Texture2D : public Ref {
public:
    // Takes the backend texture loaded from fullPath (may be null for an unreadable file).
    Texture2D(std::string name, std::string fullPath, std::unique_ptr<Texture> texture, unsigned generation);
    ~Texture2D() override;

    // Size of the image in pixels.
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getName() const { return name_; }
    const std::string& getPath() const { return fullPath_; }

    // The backend texture for the current renderer (reloaded when the renderer changed).
    const Texture* getBackendTexture();

private:
    std::string name_;
    std::string fullPath_;
    std::unique_ptr<Texture> texture_;
    unsigned generation_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
