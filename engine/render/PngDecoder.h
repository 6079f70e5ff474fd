// Decodes pictures into the pixel layout every texture uses (32-bit ARGB, straight alpha),
// fast enough that a screen's pictures can be decoded in the frame that first shows them.
// The pictures the game ships are all 8-bit RGB or RGBA PNGs without interlacing or a
// transparency chunk; those are inflated with libdeflate (several times faster than zlib
// on these pictures) and unfiltered straight into the final layout. Anything else (JPEG,
// palette or 16-bit PNGs, damaged files) is left to SDL_image by the caller.
// Safe to call from any thread: it touches no SDL or engine state.
// Depends on: libdeflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Pixels of a decoded picture, rows packed (pitch = width * 4), in mapped pages of their
// own, so that they go back to the system the moment they are freed, whichever thread
// made them.
class PictureBuffer {
public:
    PictureBuffer() = default;
    explicit PictureBuffer(size_t pixels);
    ~PictureBuffer();
    PictureBuffer(PictureBuffer&& other) noexcept;
    PictureBuffer& operator=(PictureBuffer&& other) noexcept;
    PictureBuffer(const PictureBuffer&) = delete;
    PictureBuffer& operator=(const PictureBuffer&) = delete;

    uint32_t* data() { return data_; }
    const uint32_t* data() const { return data_; }
    size_t size() const { return pixels_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    void free();
    uint32_t* data_ = nullptr;
    size_t pixels_ = 0;
};

// A picture decoded into 0xAARRGGBB pixels.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    PictureBuffer pixels;
    // No pixel is translucent.
    bool opaque = false;
    // Every pixel has the same value.
    bool singleColour = false;
};

// Decodes an 8-bit RGB or RGBA, non-interlaced PNG file; false (and `out` untouched) for
// any other kind of file or a damaged one.
bool decodeSimplePng(const std::string& path, DecodedPicture& out);
// The same for a file's bytes in memory.
bool decodeSimplePng(const uint8_t* bytes, size_t size, DecodedPicture& out);

// Fills in `opaque` and `singleColour` from the pixels.
void classifyPixels(DecodedPicture& picture);

}  // namespace engine
