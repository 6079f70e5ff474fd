/*
 * Reads atlas plists into a table of retained sprite frames keyed by name. Loading resolves the
 * plist, then its texture, then builds a frame from each usable entry, accepting three layouts of
 * keys. Each table entry remembers the plist it came from, which is what lets an atlas be unloaded
 * as a whole, while loadedPlists_ keeps a plist from being parsed twice.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
std::string folderOf(const std::string& name) {
    auto slash = name.find_last_of('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Never destroyed: what it holds stays reachable (and valid) until the process ends.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return addSpriteFramesWithFile(plist, ""); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // A plist already loaded is not read again, even when this call names another texture; it has
    // to be removed with removeSpriteFramesFromFile first.
    if (loadedPlists_.count(plist)) return true;
    FileUtils* files = FileUtils::getInstance();
    if (files->fullPathForFilename(plist).empty()) {
        log("SpriteFrameCache: plist not found: %s", plist.c_str());
        return false;
    }
    std::string error;
    PlistValue root = parsePlist(files->getStringFromFile(plist), &error);
    const PlistValue& frames = root["frames"];
    if (!root.isDict() || !frames.isDict()) {
        log("SpriteFrameCache: bad frame atlas %s: %s", plist.c_str(), error.empty() ? "no frames" : error.c_str());
        return false;
    }

    std::string texName = textureFile;
    if (texName.empty()) {
        std::string meta = root["metadata"]["textureFileName"].asString();
        if (meta.empty()) meta = root["metadata"]["realTextureFileName"].asString();
        if (!meta.empty()) {
            texName = folderOf(plist) + meta;
            // The name is tried in the plist's folder first: for "plist/blocks.plist" and
            // "blocks.png" that is "plist/blocks.png". The bare name is used only if that fails
            // and the bare one resolves, so when neither does, the log shows the folder form.
            if (files->fullPathForFilename(texName).empty() && !files->fullPathForFilename(meta).empty()) texName = meta;
        } else {
            auto dot = plist.find_last_of('.');
            // Only the last extension is replaced: "plist/blocks.plist" looks for
            // "plist/blocks.png".
            texName = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
        }
    }
    // Loaded before any frame is made, so a missing texture leaves the table untouched and the
    // plist unmarked, and a later call tries again.
    Texture2D* texture = TextureCache::getInstance()->addImage(texName);
    if (!texture) {
        log("SpriteFrameCache: texture of %s missing: %s", plist.c_str(), texName.c_str());
        return false;
    }

    int added = 0;
    for (const auto& [name, f] : frames.asDict()) {
        if (!f.isDict()) continue;
        Rect rect;
        Vec2 offset;
        Size source;
        bool rotated = false;
        if (f.has("frame")) {  // format 1, 2, 3 (TexturePacker style)
            rect = parseRectString(f["frame"].asString());
            offset = parseVec2String(f["offset"].asString());
            source = parseSizeString(f["sourceSize"].asString());
            rotated = f["rotated"].asBool();
        } else if (f.has("textureRect")) {  // format 3
            rect = parseRectString(f["textureRect"].asString());
            offset = parseVec2String(f["spriteOffset"].asString());
            source = parseSizeString(f["spriteSourceSize"].asString());
            rotated = f["textureRotated"].asBool();
        } else {  // format 0: separate numbers
            // This layout carries no rotation key, so rotated stays false.
            rect = Rect(f["x"].asFloat(), f["y"].asFloat(), f["width"].asFloat(), f["height"].asFloat());
            offset = Vec2(f["offsetX"].asFloat(), f["offsetY"].asFloat());
            source = Size(f["originalWidth"].asFloat(), f["originalHeight"].asFloat());
        }
        if (rect.size.width <= 0.f || rect.size.height <= 0.f) {
            log("SpriteFrameCache: frame '%s' of %s has no size; skipped", name.c_str(), plist.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, source);
        addSpriteFrame(frame, name);
        // Must follow addSpriteFrame, which clears the origin of an entry it replaces. When two
        // atlases share a frame name, the one loaded last owns it.
        frames_[name].plist = plist;
        ++added;
    }
    loadedPlists_[plist] = true;
    if (added == 0) log("SpriteFrameCache: %s has no usable frames", plist.c_str());
    return added > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old frame is released: if the same frame is added again under its name,
    // releasing first could destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second.frame->release();
        it->second.frame = frame;
        // A frame put in by hand no longer belongs to the atlas it replaced, so unloading that
        // atlas leaves it in place.
        it->second.plist.clear();
    } else {
        frames_[name] = Entry{frame, ""};
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: frame not found: %s", name.c_str());
        return nullptr;
    }
    // Handed out without an extra reference; a caller that needs the frame after it is removed
    // here must retain it.
    return it->second.frame;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return frames_.count(name) > 0; }

bool SpriteFrameCache::isPlistLoaded(const std::string& plist) const { return loadedPlists_.count(plist) > 0; }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second.plist == plist) {
            it->second.frame->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    // Forgetting the plist lets a later addSpriteFramesWithFile read it again.
    loadedPlists_.erase(plist);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    // The plist stays marked as loaded, so adding it again does not bring this frame back.
    it->second.frame->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The table is emptied before the releases, so anything that runs during them finds no entry
    // pointing at a released frame.
    auto old = std::move(frames_);
    frames_.clear();
    loadedPlists_.clear();
    for (auto& [name, e] : old) e.frame->release();
}

}  // namespace engine
