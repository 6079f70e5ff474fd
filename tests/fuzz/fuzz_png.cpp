// Fuzz target: the picture decoder. The first byte picks what the rest is:
//   even: a whole file, as read from disk (the chunk reader meets every damage);
//   odd:  a picture's inflated rows (filter bytes and samples), after a width, a height
//         and a layout byte; the target packs them into a well-formed file, so that the
//         fuzzer reaches the filters and the pixel conversion, which checksums otherwise
//         keep it from.
//   A layout byte with its top bit set declares the width and height from the next eight
//   bytes instead, up to 2^32 - 1 each: the header path, where a declared size is judged
//   before anything is reserved for it.
// Whatever the decoder takes must come out as whole rows of pixels, within the size
// limits, and as large as the header check read it.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/PngDecoder.h"

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    put32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    put32(out, uint32_t(libdeflate_crc32(0, out.data() + start, size + 4)));
}

std::vector<uint8_t> packRows(const uint8_t* data, size_t size) {
    if (size < 3) return {};
    uint32_t width = 1u + data[0] % 64u, height = 1u + data[1] % 64u;
    if ((data[2] & 0x80) && size >= 11) {
        width = uint32_t(data[3]) << 24 | uint32_t(data[4]) << 16 | uint32_t(data[5]) << 8 | data[6];
        height = uint32_t(data[7]) << 24 | uint32_t(data[8]) << 16 | uint32_t(data[9]) << 8 | data[10];
        data += 8;
        size -= 8;
    }
    // Mostly the layouts the decoder takes, now and then another bit depth or kind.
    const uint8_t kinds[][2] = {{8, 2}, {8, 6}, {8, 6}, {8, 2}, {16, 6}, {8, 3}, {8, 0}, {4, 2}};
    const uint8_t* kind = kinds[data[2] % 8];
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> packer(libdeflate_alloc_compressor(1),
                                                                                   &libdeflate_free_compressor);
    std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(packer.get(), size - 3));
    packed.resize(libdeflate_zlib_compress(packer.get(), data + 3, size - 3, packed.data(), packed.size()));
    std::vector<uint8_t> file = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {kind[0], kind[1], 0, 0, 0});
    chunk(file, "IHDR", header.data(), header.size());
    chunk(file, "IDAT", packed.data(), packed.size());
    chunk(file, "IEND", nullptr, 0);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> file = (data[0] & 1) ? packRows(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
    uint32_t declaredWidth = 0, declaredHeight = 0;
    const engine::PictureHeader judged =
        engine::inspectPictureHeader(file.data(), file.size(), declaredWidth, declaredHeight);
    engine::DecodedPicture picture;
    if (engine::decodeSimplePng(file.data(), file.size(), picture)) {
        if (judged != engine::PictureHeader::Fits || uint32_t(picture.width) != declaredWidth ||
            uint32_t(picture.height) != declaredHeight || declaredWidth > engine::kMaxPictureSide ||
            declaredHeight > engine::kMaxPictureSide)
            std::abort();
        // Every pixel readable: the sanitizer catches a buffer shorter than its rows.
        const size_t pixels = size_t(picture.width) * size_t(picture.height);
        if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != pixels) std::abort();
        uint32_t differ = 0, alphas = 0xffffffffu;
        for (size_t i = 0; i < pixels; ++i) {
            differ |= picture.pixels.data()[i] ^ picture.pixels.data()[0];
            alphas &= picture.pixels.data()[i];
        }
        if (picture.singleColour != (differ == 0) || picture.opaque != ((alphas >> 24) == 0xffu)) std::abort();
    }
    return 0;
}
