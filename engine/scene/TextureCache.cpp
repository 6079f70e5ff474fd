/*
 * Keeps one shared Texture2D per image file and decides when pixels are decoded and when pictures
 * are let go. addImage reads just the size; the pixels come with the first draw, in a gathered
 * batch or from the prefetch. Each key in textures_ owns one reference and is counted in the
 * texture's cacheKeys_, and the test for unused pictures rests on the two staying in step. A
 * gathered frame runs beginGathering, the draws, endGathering, then loadGathered.
 */
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TexturePrefetch.h"

namespace engine {

TextureCache::TextureCache() : prefetch_(std::make_unique<TexturePrefetch>()) {}

TextureCache::~TextureCache() = default;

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
    // Another name may already have led to this file; the two then share one texture, and the new
    // key takes its own reference.
    auto byPath = textures_.find(full);
    if (byPath != textures_.end()) {
        byPath->second->retain();
        storeKey(name, byPath->second);
        return byPath->second;
    }
    Director* director = Director::getInstance();
    // The size is all a node needs now; the pixels wait for the first draw.
    int width = 0, height = 0;
    // On failure nothing is stored, so the next request for the name tries the file again.
    if (!NullRenderer::readImageSize(full, width, height)) {
        log("TextureCache: cannot load image: %s", name.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D(name, full, width, height);
    texture->lastDrawn_ = director->getTotalFrames();
    storeKey(name, texture);  // the creation reference
    // A name that differs from its full path gets two keys, hence two references and a cacheKeys_
    // of 2. When they are equal there is one of each.
    if (full != name) {
        texture->retain();
        storeKey(full, texture);
    }
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

// Drops the texture under all its keys, not just one. Nodes that still hold it keep it alive, but
// a later addImage of the name makes a new object.
void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            Texture2D* t = it->second;
            it = textures_.erase(it);
            // Counted down before the release, which may destroy the texture.
            --t->cacheKeys_;
            t->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) { removeTexture(getTextureForKey(name)); }

// Takes over a reference the caller already holds; it does not retain. The name must not be in the
// table yet, or the texture it pointed to would lose its key without being released.
void TextureCache::storeKey(const std::string& name, Texture2D* texture) {
    textures_[name] = texture;
    ++texture->cacheKeys_;
}

bool TextureCache::isUnused(const Texture2D* texture) {
    // A texture held only by the cache has one reference per key it is stored under.
    return texture->getReferenceCount() == texture->cacheKeys_;
}

void TextureCache::removeUnusedTextures() {
    // Collected first, because removeTexture erases from the map being walked. The search skips a
    // texture already found under its other key.
    std::vector<Texture2D*> unused;
    for (auto& [name, t] : textures_)
        if (isUnused(t) && std::find(unused.begin(), unused.end(), t) == unused.end()) unused.push_back(t);
    for (Texture2D* t : unused) removeTexture(t);
}

size_t TextureCache::getCachedBytes() const {
    size_t bytes = 0;
    for (auto& [name, t] : textures_)
        if (name == t->getName()) bytes += t->getMemoryBytes();
    return bytes;
}

size_t TextureCache::getUnusedBytes() const {
    size_t bytes = 0;
    // Each texture once: under the key of its own name.
    for (auto& [name, t] : textures_)
        if (name == t->getName() && isUnused(t)) bytes += t->getMemoryBytes();
    return bytes;
}

void TextureCache::releaseUnusedOverBudget() {
    size_t unusedBytes = getUnusedBytes();
    // With a budget of 4 MB and unused pictures of 3, 2 and 1 MB, oldest first, the 3 MB one goes
    // and the remaining 3 MB stay.
    while (unusedBytes > budget_) {
        Texture2D* oldest = nullptr;
        for (auto& [name, t] : textures_)
            if (name == t->getName() && isUnused(t) && t->getMemoryBytes() > 0 &&
                (!oldest || t->lastDrawn_ < oldest->lastDrawn_))
                oldest = t;
        if (!oldest) break;
        // Subtracted, and the name logged, before removeTexture, which destroys the texture as the
        // cache holds its last references.
        unusedBytes -= oldest->getMemoryBytes();
        logTagged(LogLevel::Debug, "texture", "released unused %s", oldest->getName().c_str());
        removeTexture(oldest);
    }
}

void TextureCache::frameDrawn(unsigned frame) {
    // Starting from 0, frame 119 returns here and frame 120 sweeps. Unsigned subtraction keeps the
    // distance right when the frame counter wraps.
    if (frame - lastSweep_ < kSweepFrames) return;
    lastSweep_ = frame;
    releaseUnusedOverBudget();
}

bool TextureCache::endGathering() {
    gathering_ = false;
    return !gathered_.empty();
}

void TextureCache::gather(Texture2D* texture) {
    // A picture drawn by several sprites in one frame is queued and decoded once.
    if (texture->gathered_) return;
    texture->gathered_ = true;
    // Keeps the texture alive until loadGathered, even if its nodes and the cache let go of it
    // meanwhile.
    texture->retain();
    gathered_.push_back(texture);
}

void TextureCache::loadGathered() {
    std::vector<Texture2D*> batch;
    batch.swap(gathered_);
    if (batch.empty()) return;
    lastDecodedOnDraw_.clear();
    for (Texture2D* t : batch) lastDecodedOnDraw_.push_back(t->getName());
    decodedOnDraw_ += batch.size();
    const size_t n = batch.size();
    std::vector<DecodedPicture> pictures(n);
    // char rather than bool: vector<bool> packs its flags into shared words, which threads could
    // not write at the same time without a race.
    std::vector<char> decoded(n, 0);
    // Largest first, so that no thread is left with a big one at the end.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Widened before multiplying, so the pixel count of a big image does not overflow int.
        return size_t(batch[a]->width_) * size_t(batch[a]->height_) > size_t(batch[b]->width_) * size_t(batch[b]->height_);
    });
    // A shared counter hands each position in the order to exactly one thread, so the workers
    // write to separate elements and need no lock.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < n; k = next++) {
            const size_t i = order[k];
            decoded[i] = decodeSimplePng(batch[i]->fullPath_, pictures[i]) ? 1 : 0;
        }
    };
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread works too, hence the minus one: 3 pictures on 8 cores start 2 helpers. n
    // is at least 1 here, so this cannot wrap below zero.
    const size_t helpers = std::min<size_t>({n, size_t(cores), size_t(kMaxDecodeThreads)}) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers; this thread decodes the rest
        }
    }
    work();
    // The helpers use this function's locals by reference, so they must end before the results are
    // read or the function returns.
    for (std::thread& t : threads) t.join();
    // Textures are made here, on the renderer's thread, in the order they were drawn.
    for (size_t i = 0; i < n; ++i) {
        Texture2D* texture = batch[i];
        texture->gathered_ = false;
        // A picture decodeSimplePng could not handle gets null, and the renderer then loads it
        // from its path.
        texture->load(decoded[i] ? &pictures[i] : nullptr);
        // Last use of the texture: this gives back gather's reference and may destroy it.
        texture->release();
    }
}

void TextureCache::countDecodedOnDraw(const std::string& name) {
    ++decodedOnDraw_;
    // A picture decoded alone replaces the list, so it holds just the latest such name, while the
    // counter keeps adding up.
    lastDecodedOnDraw_.assign(1, name);
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !renderer->decodesPictures()) return;
    std::vector<Texture2D*> textures;
    // Goes through addImage, so pictures not yet known are cached here with their size; those
    // already made for this renderer are left out.
    for (const std::string& name : names)
        if (Texture2D* texture = addImage(name); texture && !texture->isLoaded()) textures.push_back(texture);
    prefetch_->start(textures);
}

void TextureCache::uploadPrefetched() {
    if (prefetch_->isActive()) prefetch_->upload(TexturePrefetch::kUploadsPerFrame);
}

void TextureCache::finishPrefetch() { prefetch_->finish(); }

void TextureCache::finishPrefetchOf(const Texture2D* texture) { prefetch_->finishThrough(texture); }

void TextureCache::endPrefetch() { prefetch_->end(); }

size_t TextureCache::prefetchPending() const { return prefetch_->pending(); }

void TextureCache::removeAllTextures() {
    // The prefetch is ended first, while the textures it works on are still in the table.
    endPrefetch();
    decodedOnDraw_ = 0;
    lastDecodedOnDraw_.clear();
    lastSweep_ = 0;
    gathering_ = false;
    for (Texture2D* t : gathered_) {
        t->gathered_ = false;
        t->release();
    }
    gathered_.clear();
    // Emptied before the releases, as nothing should find a texture here that is being let go. A
    // texture with two keys appears twice and gives back one reference each time; nodes still
    // holding it keep it alive.
    auto old = std::move(textures_);
    textures_.clear();
    for (auto& [name, t] : old) {
        --t->cacheKeys_;
        t->release();
    }
}

}  // namespace engine
