// Loads each image once: names are resolved through FileUtils, loaded by the Director's
// renderer and kept until purged.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {

class Texture2D;

// The process-wide image cache.
class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached or newly loaded image; nullptr (logged with the name) when missing or
    // unreadable.
    Texture2D* addImage(const std::string& name);
    // The cached image or nullptr, without loading.
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    // Drops textures nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::map<std::string, Texture2D*> textures_;  // retained; keyed by the name and the full path
};

}  // namespace engine
