#include "engine/scene/TextureCache.h"

#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    // Never destroyed: what it holds stays reachable (and valid) until the process ends.
    static TextureCache* cache = new TextureCache();
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        log("TextureCache: empty image name");
        return nullptr;
    }
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    if (full.empty()) {
        log("TextureCache: image not found: %s", name.c_str());
        return nullptr;
    }
    auto byPath = textures_.find(full);
    if (byPath != textures_.end()) {
        byPath->second->retain();
        textures_[name] = byPath->second;
        return byPath->second;
    }
    Director* director = Director::getInstance();
    std::unique_ptr<Texture> backend = director->getRenderer()->loadTexture(full);
    if (!backend) {
        log("TextureCache: cannot load image: %s", name.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D(name, full, std::move(backend), director->getRendererGeneration());
    textures_[name] = texture;  // the creation reference
    if (full != name) {
        texture->retain();
        textures_[full] = texture;
    }
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            Texture2D* t = it->second;
            it = textures_.erase(it);
            t->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) { removeTexture(getTextureForKey(name)); }

void TextureCache::removeUnusedTextures() {
    // A texture held only by the cache has one reference per key it is stored under.
    std::map<Texture2D*, unsigned> keys;
    for (auto& [name, t] : textures_) ++keys[t];
    for (auto& [t, n] : keys)
        if (t->getReferenceCount() == n) removeTexture(t);
}

void TextureCache::removeAllTextures() {
    auto old = std::move(textures_);
    textures_.clear();
    for (auto& [name, t] : old) t->release();
}

}  // namespace engine
