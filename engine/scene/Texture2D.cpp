#include "engine/scene/Texture2D.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

Texture2D::Texture2D(std::string name, std::string fullPath, std::unique_ptr<Texture> texture, unsigned generation)
    : name_(std::move(name)), fullPath_(std::move(fullPath)), texture_(std::move(texture)), generation_(generation) {
    if (texture_) {
        width_ = texture_->width();
        height_ = texture_->height();
    }
}

Texture2D::~Texture2D() = default;

const Texture* Texture2D::getBackendTexture() {
    Director* director = Director::getInstance();
    if (generation_ != director->getRendererGeneration()) {
        // The renderer changed since loading: its textures belong to the old backend.
        generation_ = director->getRendererGeneration();
        texture_ = director->getRenderer()->loadTexture(fullPath_);
        if (!texture_) log("Texture2D: cannot reload '%s'", name_.c_str());
    }
    return texture_.get();
}

}  // namespace engine
