// Decodes pictures into the pixel layout every texture uses (32-bit ARGB, straight alpha),
// fast enough that a screen's pictures can be decoded in the frame that first shows them.
// The pictures the game ships are all 8-bit RGB or RGBA PNGs without interlacing or a
// transparency chunk; those are inflated with libdeflate (several times faster than zlib
// on these pictures) and unfiltered straight into the final layout. Anything else (JPEG,
// palette or 16-bit PNGs, damaged files) is left to SDL_image by the caller.
// Safe to call from any thread: it touches no SDL or engine state but the log.
// Depends on: libdeflate, the engine log.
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
// any other kind of file, a damaged one, or one larger than the limits below (read no
// further than its header).
bool decodeSimplePng(const std::string& path, DecodedPicture& out);
// The same for a file's bytes in memory.
bool decodeSimplePng(const uint8_t* bytes, size_t size, DecodedPicture& out);

// The largest picture the game takes, on either side. A picture's declared size is checked
// against it before any pixel memory is reserved, by this decoder and before SDL_image is
// asked: a few bytes of header can otherwise declare gigabytes (65535 x 65535 x 4).
// The game's own pictures are at most 1024 on a side.
constexpr uint32_t kMaxPictureSide = 4096;
// Files past this many bytes are no picture of the game's; they are not read.
constexpr size_t kMaxPictureFileBytes = 64u * 1024u * 1024u;

// What a file's first bytes say it is, and its declared size for the kinds the game uses.
enum class PictureHeader {
    Fits,      // a PNG or JPEG within the limits above
    TooLarge,  // a PNG or JPEG declaring a side over kMaxPictureSide (or a zero side)
    Unknown,   // not a PNG or JPEG, or cut before its size
};
PictureHeader inspectPictureHeader(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height);

// Whether the file may be handed to a decoder: a PNG or JPEG within the limits, of at
// most kMaxPictureFileBytes. A refusal is logged once per file, with the size declared.
bool pictureFileAcceptable(const std::string& path);

// Fills in `opaque` and `singleColour` from the pixels.
void classifyPixels(DecodedPicture& picture);

}  // namespace engine
