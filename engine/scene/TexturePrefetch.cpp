/*
 * Decodes a list of pictures on one worker thread and turns them into textures on the calling
 * side, strictly in list order. Each entry's atomic state hands its picture over: the worker fills
 * the picture, then stores the state with release, and the calling side reads the picture after an
 * acquire load or after joining the thread. The worker never touches uploaded_, the index of the
 * next entry to become a texture.
 */
#include "engine/scene/TexturePrefetch.h"

#include <system_error>

#include "engine/scene/Texture2D.h"

namespace engine {

TexturePrefetch::~TexturePrefetch() {
    // Destroying a std::thread that is still joinable terminates the program.
    if (thread_.joinable()) thread_.join();
}

void TexturePrefetch::start(const std::vector<Texture2D*>& textures) {
    end();
    if (textures.empty()) return;
    count_ = textures.size();
    uploaded_ = 0;
    entries_ = std::make_unique<Entry[]>(count_);
    for (size_t i = 0; i < count_; ++i) {
        entries_[i].texture = textures[i];
        textures[i]->retain();
        textures[i]->prefetched_ = true;
    }
    try {
        thread_ = std::thread([this] { decodeAll(); });
    } catch (const std::system_error&) {
        // No thread to spare: the pictures are decoded when first drawn, as without this.
        for (size_t i = 0; i < count_; ++i) entries_[i].state.store(Refused, std::memory_order_release);
    }
}

void TexturePrefetch::decodeAll() {
    for (size_t i = 0; i < count_; ++i) {
        Entry& entry = entries_[i];
        const bool ok = decodeSimplePng(entry.texture->getPath(), entry.picture);
        entry.state.store(ok ? Decoded : Refused, std::memory_order_release);
        entry.state.notify_all();
    }
}

void TexturePrefetch::finishThrough(const Texture2D* texture) {
    // A texture already passed by uploaded_, or never in the list, is not found and the call does
    // nothing.
    for (size_t i = uploaded_; i < count_; ++i) {
        if (entries_[i].texture != texture) continue;
        // The thread decodes in order: everything before this one is done when it is.
        entries_[i].state.wait(Waiting, std::memory_order_acquire);
        while (uploaded_ <= i) uploadNext();
        return;
    }
}

void TexturePrefetch::uploadNext() {
    Entry& entry = entries_[uploaded_];
    entry.texture->prefetched_ = false;
    // One the fast decoder refused is left to the texture's first draw (SDL_image).
    if (entry.state.load(std::memory_order_acquire) == Decoded && !entry.texture->isLoaded())
        entry.texture->load(&entry.picture);
    // Frees the decoded pixels now instead of at end().
    entry.picture = DecodedPicture();
    ++uploaded_;
}

void TexturePrefetch::upload(size_t count) {
    for (size_t made = 0; made < count && uploaded_ < count_; ++made) {
        const Entry& entry = entries_[uploaded_];
        if (entry.state.load(std::memory_order_acquire) == Waiting) return;
        const bool large = entry.picture.pixels.size() >= kLargePixels;
        // With a small picture followed by a large one, this call makes the small one and the next
        // call makes the large one alone.
        if (large && made > 0) return;  // the next frame's
        uploadNext();
        if (large) return;
    }
}

void TexturePrefetch::finish() {
    if (!isActive()) return;
    // After the join no entry is Waiting, so the loop below needs no check.
    if (thread_.joinable()) thread_.join();
    while (uploaded_ < count_) uploadNext();
}

void TexturePrefetch::end() {
    finish();
    for (size_t i = 0; i < count_; ++i) entries_[i].texture->release();
    entries_.reset();
    count_ = 0;
    uploaded_ = 0;
}

}  // namespace engine
