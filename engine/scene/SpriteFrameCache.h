// The named frames of the frame atlases ("plist/blocks.plist"): loaded once, looked up
// by name when sprites are made.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {

class SpriteFrame;

// The process-wide table of sprite frames by name.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of the atlas plist; its texture is the plist's metadata
    // textureFileName (relative to the plist's folder) or the plist's name with ".png".
    // False (logged) when the plist or its texture is missing or malformed.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture named explicitly.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr (logged with the name) when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    bool isPlistLoaded(const std::string& plist) const;
    // Drops the frames that came from this plist.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t getFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    struct Entry {
        SpriteFrame* frame;  // retained
        std::string plist;
    };
    std::map<std::string, Entry> frames_;
    std::map<std::string, bool> loadedPlists_;
};

}  // namespace engine
