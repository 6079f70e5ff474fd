// Pictures of a coming screen, decoded on a background thread while the current screen
// shows (a splash, say) and turned into textures a few a frame, so that the frame that
// first shows the new screen finds them ready instead of decoding dozens at once. The
// texture cache owns one (TextureCache::prefetch); nothing here runs with a renderer that
// does not decode pixels (the headless one).
// Depends on: Texture2D, the picture decoder.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "engine/render/PngDecoder.h"

namespace engine {

class Texture2D;

class TexturePrefetch {
public:
    TexturePrefetch() = default;
    ~TexturePrefetch();
    TexturePrefetch(const TexturePrefetch&) = delete;
    TexturePrefetch& operator=(const TexturePrefetch&) = delete;

    // Starts decoding the textures' pictures, in this order; holds a reference to each
    // until end(). A prefetch still running is ended first.
    void start(const std::vector<Texture2D*>& textures);
    // Makes textures of pictures the thread has finished, in order, up to `count` or one
    // large picture (kLargePixels or more) at most.
    void upload(size_t count);
    // Waits for the thread and makes textures of everything it decoded.
    void finish();
    // Waits until the thread has decoded `texture`'s picture and makes the textures up to
    // it; for a prefetched picture drawn before its turn came.
    void finishThrough(const Texture2D* texture);
    // finish(), then lets the textures go (the cache's budget governs them from then on).
    void end();
    bool isActive() const { return count_ > 0; }
    // Pictures not made into textures yet.
    size_t pending() const { return count_ - uploaded_; }

    // At most this many textures are made in one frame while the prefetch runs.
    static constexpr size_t kUploadsPerFrame = 3;
    static constexpr size_t kLargePixels = 256u * 1024u;

private:
    enum State : int { Waiting, Decoded, Refused };
    struct Entry {
        Texture2D* texture = nullptr;
        DecodedPicture picture;
        std::atomic<int> state{Waiting};
    };
    void decodeAll();
    // Makes the texture of the next picture in order; the thread has finished it.
    void uploadNext();

    std::unique_ptr<Entry[]> entries_;
    size_t count_ = 0;
    size_t uploaded_ = 0;
    std::thread thread_;
};

}  // namespace engine
