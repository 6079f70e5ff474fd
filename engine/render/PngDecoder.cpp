#include "engine/render/PngDecoder.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <new>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"

namespace engine {

// --- PictureBuffer ---

namespace {

// Every buffer gets pages of its own. Pictures are decoded on worker threads too, and what
// a thread frees stays in its own allocator pool, resident long after the picture went;
// pages of its own go back to the system the moment the buffer does.
void* allocateBytes(size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void freeBytes(void* p, size_t bytes) {
    if (p) munmap(p, bytes);
}

// Bytes of a file or of its inflated rows, allocated as a PictureBuffer is.
class ByteBuffer {
public:
    explicit ByteBuffer(size_t bytes) : data_(static_cast<uint8_t*>(allocateBytes(bytes))), size_(bytes) {}
    ~ByteBuffer() { freeBytes(data_, size_); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    uint8_t* data() { return data_; }
    size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    uint8_t* data_;
    size_t size_;
};

}  // namespace

PictureBuffer::PictureBuffer(size_t pixels) {
    const size_t bytes = pixels * sizeof(uint32_t);
    if (pixels == 0 || bytes / sizeof(uint32_t) != pixels) return;
    data_ = static_cast<uint32_t*>(allocateBytes(bytes));
    if (data_) pixels_ = pixels;
}

PictureBuffer::~PictureBuffer() { free(); }

PictureBuffer::PictureBuffer(PictureBuffer&& other) noexcept
    : data_(other.data_), pixels_(other.pixels_) {
    other.data_ = nullptr;
    other.pixels_ = 0;
}

PictureBuffer& PictureBuffer::operator=(PictureBuffer&& other) noexcept {
    if (this != &other) {
        free();
        data_ = other.data_;
        pixels_ = other.pixels_;
        other.data_ = nullptr;
        other.pixels_ = 0;
    }
    return *this;
}

void PictureBuffer::free() {
    freeBytes(data_, pixels_ * sizeof(uint32_t));
    data_ = nullptr;
    pixels_ = 0;
}

// --- the PNG file ---

namespace {

uint32_t readBigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The whole file; null when it cannot be read. Read without stdio, whose buffers would
// come from the thread's allocator pool.
std::unique_ptr<ByteBuffer> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<ByteBuffer> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && static_cast<uint64_t>(info.st_size) <= kMaxPictureFileBytes) {
        bytes = std::make_unique<ByteBuffer>(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (*bytes && got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (!*bytes || got != bytes->size()) bytes.reset();
    }
    ::close(fd);
    return bytes;
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA)
};

// Where the image data lies: the first data chunk's offset, how many data chunks follow it
// one after another, and their bytes together.
struct DataChunks {
    size_t first = 0;
    size_t count = 0;
    size_t bytes = 0;
};

// Walks the chunks: the header, the image data. False for anything this decoder does not
// take (the caller falls back) or for a damaged critical chunk.
bool readChunks(const uint8_t* file, size_t size, Header& header, DataChunks& compressed) {
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (size < 8 + 25 || std::memcmp(file, kSignature, 8) != 0) return false;
    size_t at = 8;
    bool sawHeader = false, inData = false, dataEnded = false;
    while (at + 12 <= size) {
        const uint32_t length = readBigEndian(file + at);
        if (length > 0x7fffffffu || length > size - at - 12) return false;
        const uint8_t* type = file + at + 4;
        const uint8_t* data = type + 4;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical) {
            const uint32_t crc = static_cast<uint32_t>(libdeflate_crc32(0, type, length + 4));
            if (crc != readBigEndian(data + length)) return false;
        }
        const bool isData = std::memcmp(type, "IDAT", 4) == 0;
        if (!sawHeader) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            header.width = readBigEndian(data);
            header.height = readBigEndian(data + 4);
            const uint8_t depth = data[8], colour = data[9];
            const uint8_t compression = data[10], filter = data[11], interlace = data[12];
            if (depth != 8 || (colour != 2 && colour != 6) || compression != 0 || filter != 0 || interlace != 0)
                return false;
            // Checked before anything is reserved for the rows or the pixels.
            if (header.width == 0 || header.height == 0 || header.width > kMaxPictureSide ||
                header.height > kMaxPictureSide)
                return false;
            header.channels = colour == 6 ? 4 : 3;
            sawHeader = true;
        } else if (isData) {
            if (dataEnded) return false;
            inData = true;
            if (compressed.count++ == 0) compressed.first = at;
            compressed.bytes += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return inData;
        } else {
            if (inData) dataEnded = true;
            // A transparency chunk turns a colour into a key; SDL_image knows that case.
            if (std::memcmp(type, "tRNS", 4) == 0) return false;
            // A palette is only a suggestion for RGB pictures; any other critical chunk is unknown.
            if (critical && std::memcmp(type, "PLTE", 4) != 0) return false;
        }
        at += size_t(length) + 12;
    }
    return false;  // no end chunk
}

#if !defined(__SSE2__)
int paethPredictor(int a, int b, int c) {
    int pa = b - c, pb = a - c;
    int pc = pa + pb;
    pa = std::abs(pa);
    pb = std::abs(pb);
    pc = std::abs(pc);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}
#endif

#if defined(__SSE2__)
// Sub, Average and Paeth carry from pixel to pixel, so they run one pixel per step, its
// bytes in 16-bit lanes; Up has no carry and runs 16 bytes a step.
// Reads four bytes even for 3-byte pixels (every row has a spare byte after it; the
// fourth lane is never stored): a 3-byte read would go through the stack and stall.
template <int Bpp>
__m128i loadPixel(const uint8_t* p) {
    int v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

template <int Bpp>
void storePixel(uint8_t* p, __m128i lanes) {
    const int v = _mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes));
    std::memcpy(p, &v, Bpp);
}

template <int Bpp, int Filter>
void carriedRow(uint8_t* cur, const uint8_t* prev, size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xff);
    __m128i a = zero, c = zero;
    for (size_t i = 0; i < bytes; i += Bpp) {
        const __m128i d = loadPixel<Bpp>(cur + i);
        __m128i predicted;
        if constexpr (Filter == 1) {
            predicted = a;
        } else if constexpr (Filter == 3) {
            predicted = _mm_srli_epi16(_mm_add_epi16(a, loadPixel<Bpp>(prev + i)), 1);
        } else {
            const __m128i b = loadPixel<Bpp>(prev + i);
            __m128i pa = _mm_sub_epi16(b, c);
            __m128i pb = _mm_sub_epi16(a, c);
            __m128i pc = _mm_add_epi16(pa, pb);
            pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
            pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
            pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
            const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            const __m128i useA = _mm_cmpeq_epi16(smallest, pa);
            const __m128i useB = _mm_cmpeq_epi16(smallest, pb);
            const __m128i bOrC = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
            predicted = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, bOrC));
            c = b;
        }
        a = _mm_and_si128(_mm_add_epi16(d, predicted), low);
        storePixel<Bpp>(cur + i, a);
    }
}

void upRow(uint8_t* cur, const uint8_t* prev, size_t bytes) {
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cur + i), sum);
    }
    for (; i < bytes; ++i) cur[i] = uint8_t(cur[i] + prev[i]);
}
#endif

// Undoes one row's filter in place; `prev` is the row above, already unfiltered (zeros
// for the first row). False for an unknown filter.
template <int Bpp>
bool unfilterRow(uint8_t filter, uint8_t* cur, const uint8_t* prev, size_t bytes) {
#if defined(__SSE2__)
    switch (filter) {
        case 0: return true;
        case 1: carriedRow<Bpp, 1>(cur, prev, bytes); return true;
        case 2: upRow(cur, prev, bytes); return true;
        case 3: carriedRow<Bpp, 3>(cur, prev, bytes); return true;
        case 4: carriedRow<Bpp, 4>(cur, prev, bytes); return true;
        default: return false;
    }
#else
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = Bpp; i < bytes; ++i) cur[i] = uint8_t(cur[i] + cur[i - Bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < bytes; ++i) cur[i] = uint8_t(cur[i] + prev[i]);
            return true;
        case 3:
            for (size_t i = 0; i < Bpp; ++i) cur[i] = uint8_t(cur[i] + (prev[i] >> 1));
            for (size_t i = Bpp; i < bytes; ++i) cur[i] = uint8_t(cur[i] + ((cur[i - Bpp] + prev[i]) >> 1));
            return true;
        case 4:
            for (size_t i = 0; i < Bpp; ++i) cur[i] = uint8_t(cur[i] + prev[i]);
            for (size_t i = Bpp; i < bytes; ++i)
                cur[i] = uint8_t(cur[i] + paethPredictor(cur[i - Bpp], prev[i], prev[i - Bpp]));
            return true;
        default:
            return false;
    }
#endif
}

// One unfiltered row as ARGB pixels; folds every pixel into `alphaAnd` and, as the bits
// that differ from `first`, into `differ`. A row holds one spare byte past its samples
// (the next row's filter byte, or padding), so RGB pixels are read four bytes at a time.
template <int Bpp>
void convertRow(const uint8_t* cur, uint32_t* dst, uint32_t width, uint32_t first, uint32_t& alphaAnd,
                uint32_t& differ) {
    uint32_t x = 0;
#if defined(__SSE2__)
    if constexpr (Bpp == 4) {
        // R G B A in memory is 0xAABBGGRR as a number: swap the red and blue bytes.
        const __m128i keep = _mm_set1_epi32(int(0xff00ff00u));
        const __m128i byte = _mm_set1_epi32(0xff);
        const __m128i firsts = _mm_set1_epi32(int(first));
        __m128i ands = _mm_set1_epi32(-1), diffs = _mm_setzero_si128();
        for (; x + 4 <= width; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + size_t(x) * 4));
            const __m128i out = _mm_or_si128(
                _mm_and_si128(v, keep),
                _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), byte), _mm_slli_epi32(_mm_and_si128(v, byte), 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
            ands = _mm_and_si128(ands, out);
            diffs = _mm_or_si128(diffs, _mm_xor_si128(out, firsts));
        }
        alignas(16) uint32_t a[4], d[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(a), ands);
        _mm_store_si128(reinterpret_cast<__m128i*>(d), diffs);
        alphaAnd &= a[0] & a[1] & a[2] & a[3];
        differ |= d[0] | d[1] | d[2] | d[3];
    }
#endif
    for (; x < width; ++x) {
        const uint8_t* p = cur + size_t(x) * Bpp;
        uint32_t v;
        std::memcpy(&v, p, 4);
        const uint32_t alpha = Bpp == 4 ? (v >> 24) : 0xffu;
        const uint32_t out = (alpha << 24) | ((v & 0xffu) << 16) | (v & 0xff00u) | ((v >> 16) & 0xffu);
        dst[x] = out;
        alphaAnd &= out;
        differ |= out ^ first;
    }
}

// Unfilters every row and writes it out as ARGB pixels.
template <int Bpp>
bool unfilterInto(uint8_t* raw, const Header& header, DecodedPicture& out) {
    const size_t rowBytes = size_t(header.width) * Bpp;
    const size_t stride = rowBytes + 1;
    ByteBuffer zeros(rowBytes + 4);  // fresh pages read as zeros
    if (!zeros) return false;
    const uint8_t* prev = zeros.data();
    uint32_t* pixels = out.pixels.data();
    uint32_t alphaAnd = 0xffffffffu, differ = 0, first = 0;
    for (uint32_t y = 0; y < header.height; ++y) {
        uint8_t* row = raw + size_t(y) * stride;
        uint8_t* cur = row + 1;
        if (!unfilterRow<Bpp>(row[0], cur, prev, rowBytes)) return false;
        if (y == 0) {
            uint32_t v;
            std::memcpy(&v, cur, 4);
            first = (Bpp == 4 ? (v >> 24) : 0xffu) << 24 | ((v & 0xffu) << 16) | (v & 0xff00u) | ((v >> 16) & 0xffu);
        }
        convertRow<Bpp>(cur, pixels + size_t(y) * header.width, header.width, first, alphaAnd, differ);
        prev = cur;
    }
    out.opaque = (alphaAnd >> 24) == 0xffu;
    out.singleColour = differ == 0;
    return true;
}

}  // namespace

namespace {

constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

PictureHeader judgeSize(uint32_t width, uint32_t height) {
    return width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ? PictureHeader::TooLarge
                                                                                            : PictureHeader::Fits;
}

// A JPEG's size is in its first start-of-frame segment; the segments before it (tables,
// metadata) are skipped by their lengths.
PictureHeader inspectJpeg(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) return PictureHeader::Unknown;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // segments without a length
            at += 2;
            continue;
        }
        const size_t length = (size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length < 2) return PictureHeader::Unknown;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 9 > size) return PictureHeader::Unknown;
            height = (uint32_t(bytes[at + 5]) << 8) | bytes[at + 6];
            width = (uint32_t(bytes[at + 7]) << 8) | bytes[at + 8];
            return judgeSize(width, height);
        }
        if (marker == 0xD9 || marker == 0xDA) return PictureHeader::Unknown;  // no frame before the data
        at += 2 + length;
    }
    return PictureHeader::Unknown;
}

// The files refused so far: each is logged once, however often it is asked for.
std::mutex g_refusedMutex;
std::set<std::string> g_refused;

void logRefusalOnce(const std::string& path, const std::string& why) {
    {
        std::lock_guard<std::mutex> lock(g_refusedMutex);
        if (!g_refused.insert(path).second) return;
    }
    logTagged(LogLevel::Warn, "render", "picture %s refused: %s", path.c_str(), why.c_str());
}

}  // namespace

PictureHeader inspectPictureHeader(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height) {
    width = height = 0;
    if (size >= 24 && std::memcmp(bytes, kPngSignature, 8) == 0 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
        width = readBigEndian(bytes + 16);
        height = readBigEndian(bytes + 20);
        return judgeSize(width, height);
    }
    if (size >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) return inspectJpeg(bytes, size, width, height);
    return PictureHeader::Unknown;
}

bool pictureFileAcceptable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // the decoder reports the missing file as it always has
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0;
    // A JPEG's frame header may follow some kilobytes of metadata.
    std::vector<uint8_t> head(64 * 1024);
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (sized && static_cast<uint64_t>(info.st_size) > kMaxPictureFileBytes) {
        logRefusalOnce(path, "its file has " + std::to_string(info.st_size) + " bytes, over the limit of " +
                                 std::to_string(kMaxPictureFileBytes));
        return false;
    }
    uint32_t width = 0, height = 0;
    switch (inspectPictureHeader(head.data(), got, width, height)) {
        case PictureHeader::Fits: return true;
        case PictureHeader::TooLarge:
            logRefusalOnce(path, "it declares " + std::to_string(width) + " x " + std::to_string(height) +
                                     " pixels, the limit is " + std::to_string(kMaxPictureSide) + " on a side");
            return false;
        case PictureHeader::Unknown: break;
    }
    logRefusalOnce(path, "not a PNG or JPEG whose size can be read");
    return false;
}

void classifyPixels(DecodedPicture& picture) {
    const uint32_t* p = picture.pixels.data();
    const size_t n = picture.pixels.size();
    uint32_t alphaAnd = 0xff000000u, differ = 0;
    const uint32_t first = n ? p[0] : 0;
    for (size_t i = 0; i < n; ++i) {
        alphaAnd &= p[i];
        differ |= p[i] ^ first;
    }
    picture.opaque = n > 0 && alphaAnd == 0xff000000u;
    picture.singleColour = n > 0 && differ == 0;
}

bool decodeSimplePng(const std::string& path, DecodedPicture& out) {
    std::unique_ptr<ByteBuffer> file = readFile(path);
    return file && decodeSimplePng(file->data(), file->size(), out);
}

bool decodeSimplePng(const uint8_t* bytes, size_t size, DecodedPicture& out) {
    Header header;
    DataChunks chunks;
    if (!readChunks(bytes, size, header, chunks)) return false;
    // One data chunk is inflated where it lies; several are joined first.
    const uint8_t* compressed = bytes + chunks.first + 8;
    std::unique_ptr<ByteBuffer> joined;
    if (chunks.count > 1) {
        joined = std::make_unique<ByteBuffer>(chunks.bytes);
        if (!*joined) return false;
        size_t at = chunks.first, copied = 0;
        for (size_t i = 0; i < chunks.count; ++i) {
            const uint32_t length = readBigEndian(bytes + at);
            std::memcpy(joined->data() + copied, bytes + at + 8, length);
            copied += length;
            at += size_t(length) + 12;
        }
        compressed = joined->data();
    }
    const size_t compressedSize = chunks.bytes;
    const size_t stride = size_t(header.width) * size_t(header.channels) + 1;
    const size_t rawBytes = stride * header.height;
    // One spare byte: the last RGB pixel is read four bytes at a time too.
    ByteBuffer raw(rawBytes + 1);
    if (!raw) return false;
    raw.data()[rawBytes] = 0;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!inflater) return false;
    // Exactly one filter byte and one row of samples per line, no more, no less.
    if (libdeflate_zlib_decompress(inflater.get(), compressed, compressedSize, raw.data(), rawBytes, nullptr) !=
        LIBDEFLATE_SUCCESS)
        return false;
    joined.reset();
    PictureBuffer pixels(size_t(header.width) * size_t(header.height));
    if (!pixels) return false;
    DecodedPicture picture;
    picture.pixels = std::move(pixels);
    const bool ok = header.channels == 4 ? unfilterInto<4>(raw.data(), header, picture)
                                         : unfilterInto<3>(raw.data(), header, picture);
    if (!ok) return false;
    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.height);
    out = std::move(picture);
    return true;
}

}  // namespace engine
