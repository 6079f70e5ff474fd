// Loads each image once: names are resolved through FileUtils, loaded by the Director's
// renderer and kept while something uses them. Pictures nobody uses any more (those of a
// scene that was left) stay cached up to a budget, so that coming back is instant; past
// it the ones drawn longest ago are let go, checked every couple of seconds of drawing.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;
class TexturePrefetch;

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

    // Bytes of unused pictures that may stay cached (default kDefaultBudget).
    static constexpr size_t kDefaultBudget = 4u * 1024u * 1024u;
    void setBudget(size_t bytes) { budget_ = bytes; }
    size_t getBudget() const { return budget_; }
    // Lets go of unused pictures, longest undrawn first, until those left fit the budget.
    void releaseUnusedOverBudget();
    // Called by textures as they are drawn; every kSweepFrames frames it releases what
    // exceeds the budget. Allocates nothing.
    void frameDrawn(unsigned frame);
    static constexpr unsigned kSweepFrames = 120;
    // Memory of every cached picture and of those nobody but the cache holds.
    size_t getCachedBytes() const;
    size_t getUnusedBytes() const;

    // Decoding the pictures a frame shows for the first time together. While gathering,
    // a texture that would be decoded on its draw is noted instead and draws nothing; the
    // Director then has loadGathered() decode them all at once, on worker threads, and
    // records the frame again. A new screen's dozens of pictures cost the time of the
    // largest few, not of their sum.
    void beginGathering() { gathering_ = true; }
    // Ends gathering; true when pictures were noted and wait for loadGathered().
    bool endGathering();
    bool isGathering() const { return gathering_; }
    void gather(Texture2D* texture);
    void loadGathered();
    // At most this many threads decode at once, the calling one included.
    static constexpr unsigned kMaxDecodeThreads = 8;

    // The pictures of a coming screen, decoded on a background thread while the current
    // one shows and made into textures a few a frame (TexturePrefetch.h); the cache holds
    // them until endPrefetch(). Names it cannot find are logged and skipped. Nothing
    // happens with a renderer that does not decode pixels.
    void prefetch(const std::vector<std::string>& names);
    // Called by the Director once a drawn frame.
    void uploadPrefetched();
    // Waits for the prefetch and makes the textures of what it decoded.
    void finishPrefetch();
    // Waits only until the prefetch has decoded `texture` (a texture drawn before its turn).
    void finishPrefetchOf(const Texture2D* texture);
    // finishPrefetch(), then lets the prefetched textures go to the budget's rule.
    void endPrefetch();
    // Prefetched pictures whose textures are not made yet.
    size_t prefetchPending() const;
    // How many pictures were decoded by their first draw (not prefetched) so far, and the
    // names of the last frame's; tells which pictures a prefetch list misses.
    size_t getDecodedOnDraw() const { return decodedOnDraw_; }
    const std::vector<std::string>& lastDecodedOnDraw() const { return lastDecodedOnDraw_; }
    // Counts a picture decoded by its draw alone (a texture calls it).
    void countDecodedOnDraw(const std::string& name);

private:
    TextureCache();
    ~TextureCache();
    void storeKey(const std::string& name, Texture2D* texture);
    static bool isUnused(const Texture2D* texture);
    size_t budget_ = kDefaultBudget;
    bool gathering_ = false;
    std::vector<Texture2D*> gathered_;  // retained until loaded
    std::unique_ptr<TexturePrefetch> prefetch_;
    size_t decodedOnDraw_ = 0;
    std::vector<std::string> lastDecodedOnDraw_;
    unsigned lastSweep_ = 0;
    std::map<std::string, Texture2D*> textures_;  // retained; keyed by the name and the full path
};

}  // namespace engine
