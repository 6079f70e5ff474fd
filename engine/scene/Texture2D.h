// An image as the scene graph sees it: its size (from the file's header) and its backend
// texture. The pixels are decoded when the image is first drawn (or ahead, by the cache's
// prefetch of a coming screen), so that pictures made ready but never shown (hidden
// backdrops, dialogs not opened) cost no memory; they are decoded again when the
// Director's renderer changes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture;
struct DecodedPicture;

// A cached, reference-counted image handle; made by TextureCache::addImage.
class Texture2D : public Ref {
public:
    // An image of the given size in pixels, decoded from fullPath when first drawn.
    Texture2D(std::string name, std::string fullPath, int width, int height);
    ~Texture2D() override;

    // Size of the image in pixels.
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getName() const { return name_; }
    const std::string& getPath() const { return fullPath_; }

    // The backend texture for the current renderer (reloaded when the renderer changed).
    // Marks the image as drawn in this frame, for the cache's budget.
    const Texture* getBackendTexture();
    // The memory the backend holds for it.
    size_t getMemoryBytes() const;
    // Whether its texture for the current renderer is made (or was tried and failed).
    bool isLoaded() const;

private:
    friend class TextureCache;
    friend class TexturePrefetch;
    // Makes the backend texture for the current renderer, from `decoded` when given.
    void load(DecodedPicture* decoded);
    unsigned cacheKeys_ = 0;   // names the cache holds it under (one reference each)
    unsigned lastDrawn_ = 0;   // Director frame of the last draw or load
    std::string name_;
    std::string fullPath_;
    std::unique_ptr<Texture> texture_;
    unsigned generation_ = 0;
    bool loaded_ = false;  // decoding was tried for renderer generation_
    bool gathered_ = false;    // waits in the cache's gathered batch
    bool prefetched_ = false;  // being decoded ahead by the cache's prefetch
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
