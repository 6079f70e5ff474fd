/*
 * Makes an image's backend texture on demand and notes when it was last drawn. getBackendTexture
 * is the entry point of a draw: it gives the cache its chance to sweep, finishes a pending
 * prefetch of this image, then either joins the gathered batch or loads at once through load,
 * which the cache also calls with pixels already decoded.
 */
#include "engine/scene/Texture2D.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TextureCache.h"

namespace engine {

Texture2D::Texture2D(std::string name, std::string fullPath, int width, int height)
    : name_(std::move(name)), fullPath_(std::move(fullPath)), width_(width), height_(height) {}

// Defined here, where Texture is a complete type, as the unique_ptr needs to delete it.
Texture2D::~Texture2D() = default;

size_t Texture2D::getMemoryBytes() const { return texture_ ? texture_->memoryBytes() : 0; }

bool Texture2D::isLoaded() const {
    return loaded_ && generation_ == Director::getInstance()->getRendererGeneration();
}

const Texture* Texture2D::getBackendTexture() {
    Director* director = Director::getInstance();
    // Set before the sweep that frameDrawn may start, so this image ranks among the most recently
    // drawn.
    lastDrawn_ = director->getTotalFrames();
    TextureCache* cache = TextureCache::getInstance();
    cache->frameDrawn(lastDrawn_);
    // Drawn before the prefetch made its texture: it is needed now.
    if (prefetched_ && !isLoaded()) cache->finishPrefetchOf(this);
    if (!isLoaded()) {
        // First drawn, or the renderer changed since: its textures belong to the old one.
        if (cache->isGathering()) {
            cache->gather(this);
            return nullptr;
        }
        cache->countDecodedOnDraw(name_);
        load(nullptr);
    }
    return texture_.get();
}

void Texture2D::load(DecodedPicture* decoded) {
    Director* director = Director::getInstance();
    const bool reload = loaded_;
    // Set before the outcome is known: a failed picture counts as loaded for this renderer
    // generation and is not tried again on each draw.
    loaded_ = true;
    generation_ = director->getRendererGeneration();
    Renderer* renderer = director->getRenderer();
    texture_ = decoded ? renderer->loadDecodedTexture(fullPath_, *decoded) : renderer->loadTexture(fullPath_);
    if (!texture_) log(reload ? "Texture2D: cannot reload '%s'" : "Texture2D: cannot load '%s'", name_.c_str());
}

}  // namespace engine
