// The picture decoder against SDL_image, which decoded every picture before it: the same
// pixels for each filter and both sample layouts it takes, every picture the game ships,
// and a refusal (so that SDL_image decides) for the kinds and damages it does not take.
#include "engine/render/PngDecoder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "support/Scratch.h"

using namespace engine;

namespace {

// PNG stores its integers with the highest byte first: 29 is written as 0, 0, 0, 29.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. The type must have four characters, as exactly four are read.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, uint32_t(libdeflate_crc32(0, body.data(), body.size())));
}

// The tests fill this with brace lists, so the order of the fields matters. With the default 17
// rows, cycling through the filters uses each of the five at least three times.
struct PictureKind {
    int width = 29;
    int height = 17;
    int colourType = 6;  // 2 RGB, 6 RGBA, 0 grey, 3 palette
    int depth = 8;
    int interlace = 0;
    int filter = -1;  // the filter of every row; -1 cycles through all five
    bool transparencyChunk = false;
};

int channelsOf(int colourType) { return colourType == 6 ? 4 : colourType == 2 ? 3 : 1; }

// Samples that exercise every filter: gradients, noise and translucent runs.
uint8_t sample(int x, int y, int c) {
    // The unsigned products may wrap around, which is well defined, so the same picture comes out
    // on every run.
    const unsigned v = unsigned(x * 31 + y * 17 + c * 71) ^ ((unsigned(x * y + c) * 2654435761u) >> 13);
    // Alpha is full on every fifth diagonal and varies elsewhere, so an RGBA picture mixes opaque
    // and translucent pixels.
    if (c == 3) return (x + y) % 5 == 0 ? 255 : uint8_t(v % 256);
    return uint8_t(v % 256);
}

// Writes a PNG with the given rows filtered as asked (the encoder's side of each filter).
std::vector<uint8_t> encode(const PictureKind& kind) {
    const int ch = channelsOf(kind.colourType);
    const size_t rowBytes = size_t(kind.width) * size_t(ch) * size_t(kind.depth / 8);
    // Filters look back by one whole pixel in bytes: 4 for 8-bit RGBA, 8 for 16-bit RGBA. PNG sets
    // the least distance at 1.
    const int bpp = std::max(1, ch * kind.depth / 8);
    std::vector<uint8_t> raw, prev(rowBytes, 0);
    for (int y = 0; y < kind.height; ++y) {
        std::vector<uint8_t> row(rowBytes);
        // Palette samples are indices and stay within 0 to 3, because the palette written below
        // has four entries.
        for (size_t i = 0; i < rowBytes; ++i)
            row[i] = kind.colourType == 3 ? uint8_t((i + size_t(y)) % 4) : sample(int(i) / bpp, y, int(i) % bpp);
        const int filter = kind.filter >= 0 ? kind.filter : y % 5;
        raw.push_back(uint8_t(filter));
        for (size_t i = 0; i < rowBytes; ++i) {
            // a is the byte one pixel to the left, b the one above and c the one above a.
            // Neighbours outside the picture count as 0, which is why prev starts out as zeros.
            const int a = i >= size_t(bpp) ? row[i - size_t(bpp)] : 0, b = prev[i];
            const int c = i >= size_t(bpp) ? prev[i - size_t(bpp)] : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 3) predicted = (a + b) / 2;
            if (filter == 4) {
                // The Paeth filter takes the neighbour closest to a + b - c, with ties going to a,
                // then b. For a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2
                // and 6, and b is chosen. A different tie order would not match what decoders
                // undo.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            }
            // The difference is kept modulo 256: 5 with a prediction of 10 is stored as 251, and
            // the decoder's addition wraps back to 5.
            raw.push_back(uint8_t(row[i] - predicted));
        }
        // The next row is predicted from the unfiltered bytes, since those are what a decoder has
        // at that point.
        prev = row;
    }
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> packer(libdeflate_alloc_compressor(6),
                                                                                   &libdeflate_free_compressor);
    // The buffer is first made as large as the worst case and then cut to the size really written.
    // libdeflate returns 0 when the output does not fit, which the check below catches.
    std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(packer.get(), raw.size()));
    packed.resize(libdeflate_zlib_compress(packer.get(), raw.data(), raw.size(), packed.data(), packed.size()));
    EXPECT_GT(packed.size(), 0u);

    std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> header;
    put32(header, uint32_t(kind.width));
    put32(header, uint32_t(kind.height));
    // Interlacing is only declared here; the rows above are still written top to bottom. Such a
    // file serves to test the refusal, not to be decoded.
    header.insert(header.end(), {uint8_t(kind.depth), uint8_t(kind.colourType), 0, 0, uint8_t(kind.interlace)});
    chunk(out, "IHDR", header);
    if (kind.colourType == 3) chunk(out, "PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255, 250, 250, 250});
    // For a palette the chunk gives alpha values by index, here 0 for the first colour. For RGB it
    // names one transparent colour as three two-byte samples, here (1, 2, 3).
    if (kind.transparencyChunk) chunk(out, "tRNS", kind.colourType == 3 ? std::vector<uint8_t>{0} : std::vector<uint8_t>{0, 1, 0, 2, 0, 3});
    // Split in two chunks, as encoders do for large pictures.
    const size_t half = packed.size() / 2;
    // The cut falls at any byte of the compressed stream, so a decoder has to join the chunks
    // before or while unpacking.
    chunk(out, "IDAT", std::vector<uint8_t>(packed.begin(), packed.begin() + long(half)));
    chunk(out, "IDAT", std::vector<uint8_t>(packed.begin() + long(half), packed.end()));
    chunk(out, "IEND", {});
    return out;
}

// SDL_image's pixels in the texture layout.
std::vector<uint32_t> sdlImagePixels(const std::vector<uint8_t>& file, int& w, int& h) {
    // The stream reads straight from the file's bytes without copying them, so they must outlive
    // the load. The 1 passed to IMG_Load_RW makes it close the stream, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), int(file.size()));
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    // On failure w and h keep the caller's values and the result is empty, which the caller then
    // sees as a size that does not match.
    if (!s) return {};
    w = s->w;
    h = s->h;
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    // In this layout a pixel is one 32-bit value with alpha in the top byte. Sources without alpha
    // get 255 there, and rows are packed with no padding, hence w * 4.
    EXPECT_EQ(SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, out.data(),
                                w * 4),
              0);
    SDL_FreeSurface(s);
    return out;
}

// A failed ASSERT leaves only this helper, so a loop calling it goes on to the next picture; the
// text in what tells which one failed.
void expectSameAsSdlImage(const std::vector<uint8_t>& file, const std::string& what) {
    DecodedPicture picture;
    ASSERT_TRUE(decodeSimplePng(file.data(), file.size(), picture)) << what;
    int w = 0, h = 0;
    const std::vector<uint32_t> want = sdlImagePixels(file, w, h);
    ASSERT_EQ(picture.width, w) << what;
    ASSERT_EQ(picture.height, h) << what;
    ASSERT_EQ(picture.pixels.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(picture.pixels.data()[i], want[i]) << what << ": pixel " << i % size_t(w) << "," << i / size_t(w);
    // The two flags are worked out again from SDL_image's pixels, so they are checked for each
    // picture without a hand-written expectation.
    bool opaque = true, single = true;
    for (uint32_t p : want) {
        opaque = opaque && (p >> 24) == 255;
        single = single && p == want[0];
    }
    EXPECT_EQ(picture.opaque, opaque) << what;
    EXPECT_EQ(picture.singleColour, single) << what;
}

std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PngDecoder, EveryFilterOfBothLayoutsDecodesAsSdlImageDoes) {
    IMG_Init(IMG_INIT_PNG);
    for (int colourType : {2, 6})
        for (int filter = -1; filter <= 4; ++filter)
            for (int width : {1, 2, 5, 29}) {
                PictureKind kind;
                kind.colourType = colourType;
                kind.filter = filter;
                kind.width = width;
                expectSameAsSdlImage(encode(kind), "colour type " + std::to_string(colourType) + ", filter " +
                                                       std::to_string(filter) + ", width " + std::to_string(width));
            }
}

TEST(PngDecoder, EveryPictureOfTheGameDecodesAsSdlImageDoes) {
    IMG_Init(IMG_INIT_PNG);
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GLIMZO_TEST_ASSETS)) {
        if (entry.path().extension() != ".png") continue;
        expectSameAsSdlImage(readAll(entry.path()), entry.path().filename().string());
        ++count;
    }
    // Without this, a wrong or empty assets folder would let the test pass without comparing
    // anything.
    EXPECT_GT(count, 100);
}

TEST(PngDecoder, OneColourAndOpaquePicturesAreRecognised) {
    PictureKind kind;
    kind.colourType = 2;
    kind.width = 40;
    kind.height = 30;
    // Every sample the same: a plain backdrop.
    std::vector<uint8_t> file = encode(kind);
    DecodedPicture varied;
    ASSERT_TRUE(decodeSimplePng(file.data(), file.size(), varied));
    // An RGB file has no alpha, so it is opaque however much its colours vary.
    EXPECT_TRUE(varied.opaque);
    EXPECT_FALSE(varied.singleColour);

    SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, 70, 50, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(plain, nullptr, SDL_MapRGBA(plain->format, 10, 200, 30, 255));
    testsupport::TempDir dir;
    const std::string path = dir / "plain.png";
    ASSERT_EQ(IMG_SavePNG(plain, path.c_str()), 0);
    SDL_FreeSurface(plain);
    DecodedPicture one;
    ASSERT_TRUE(decodeSimplePng(path, one));
    EXPECT_TRUE(one.singleColour);
    EXPECT_TRUE(one.opaque);
    // Alpha 255, red 10, green 200 and blue 30 from the top byte down; swapped channels would show
    // here.
    EXPECT_EQ(one.pixels.data()[0], 0xff0ac81eu);
}

TEST(PngDecoder, KindsItDoesNotTakeAndDamagedFilesAreRefused) {
    struct Case {
        const char* what;
        PictureKind kind;
    };
    std::vector<Case> kinds = {
        {"palette", {29, 17, 3, 8, 0, -1, false}},
        {"grey", {29, 17, 0, 8, 0, -1, false}},
        {"16-bit samples", {29, 17, 6, 16, 0, -1, false}},
        {"interlaced", {29, 17, 6, 8, 1, -1, false}},
        {"a transparent colour", {29, 17, 2, 8, 0, -1, true}},
    };
    for (const Case& c : kinds) {
        DecodedPicture picture;
        const std::vector<uint8_t> file = encode(c.kind);
        EXPECT_FALSE(decodeSimplePng(file.data(), file.size(), picture)) << c.what;
        // A refusal must also leave no pixels behind, so that nobody can mistake a partial result
        // for a picture.
        EXPECT_FALSE(picture.pixels) << c.what;
    }

    const std::vector<uint8_t> good = encode(PictureKind{});
    struct Damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    // The offsets follow from the layout: 8 signature bytes, then length and type, so the header's
    // data starts at 16 and its checksum at 29. The first image data starts at 41, which puts byte
    // 50 inside it. The end chunk is 12 bytes long, having no data.
    const Damage damages[] = {
        {"cut short", [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }},
        {"no end chunk", [](std::vector<uint8_t>& f) { f.resize(f.size() - 12); }},
        {"a wrong header checksum", [](std::vector<uint8_t>& f) { f[29] ^= 1; }},
        {"a flipped bit in the image data", [](std::vector<uint8_t>& f) { f[50] ^= 4; }},
        {"not a PNG", [](std::vector<uint8_t>& f) { f[1] = 'Q'; }},
        {"zero width", [](std::vector<uint8_t>& f) {
             f[16] = f[17] = f[18] = f[19] = 0;
             // The checksum is made anew over the type and the 13 header bytes; otherwise the file
             // would be refused for the checksum and the zero width would go untested.
             const uint32_t crc = libdeflate_crc32(0, f.data() + 12, 17);
             for (int i = 0; i < 4; ++i) f[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
         }},
    };
    for (const Damage& d : damages) {
        // Each damage gets a fresh copy, so one cannot hide behind another.
        std::vector<uint8_t> file = good;
        d.apply(file);
        DecodedPicture picture;
        EXPECT_FALSE(decodeSimplePng(file.data(), file.size(), picture)) << d.what;
    }
    DecodedPicture missing;
    EXPECT_FALSE(decodeSimplePng("/nonexistent/none.png", missing));
}

// What the fast decoder refuses still becomes a texture, through SDL_image.
TEST(PngDecoder, TheRendererLoadsTheKindsLeftToSdlImage) {
    auto renderer = SdlRenderer::createOffscreen(64, 64);
    ASSERT_NE(renderer, nullptr);
    testsupport::TempDir dir;
    for (int colourType : {0, 3}) {
        PictureKind kind;
        kind.colourType = colourType;
        const std::string path = dir / ("kind" + std::to_string(colourType) + ".png");
        const std::vector<uint8_t> file = encode(kind);
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before loadTexture opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
        std::unique_ptr<Texture> texture = renderer->loadTexture(path);
        ASSERT_NE(texture, nullptr) << "colour type " << colourType;
        EXPECT_EQ(texture->width(), kind.width);
        EXPECT_EQ(texture->height(), kind.height);
    }
}

// A picture's declared size is judged before anything is reserved for it, by the fast
// decoder and before SDL_image is asked: a few bytes of header can declare gigabytes.
TEST(PngDecoder, PicturesLargerThanTheGameTakesAreRefusedByBothDecodersWithOneLine) {
    auto renderer = SdlRenderer::createOffscreen(64, 64);
    ASSERT_NE(renderer, nullptr);
    testsupport::TempDir dir;
    struct Case {
        const char* what;
        PictureKind kind;
        bool taken;
    };
    // 4096 is the last size taken and 4097 the first refused, on either side. The other side is
    // kept at 2 so that the files stay small.
    const Case cases[] = {
        {"4096 wide, RGBA", {4096, 2, 6, 8, 0, 0, false}, true},
        {"4097 wide, RGBA", {4097, 2, 6, 8, 0, 0, false}, false},
        {"4097 high, RGB", {2, 4097, 2, 8, 0, 0, false}, false},
        {"4097 wide, palette (SDL_image's kind)", {4097, 2, 3, 8, 0, 0, false}, false},
        {"4097 high, grey (SDL_image's kind)", {2, 4097, 0, 8, 0, 0, false}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir / ("case" + std::to_string(n++) + ".png");
        const std::vector<uint8_t> file = encode(c.kind);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
        uint32_t w = 0, h = 0;
        // The header check covers every colour type, not just those the fast decoder takes, and
        // reports the declared size even when it is too large.
        EXPECT_EQ(inspectPictureHeader(file.data(), file.size(), w, h),
                  c.taken ? PictureHeader::Fits : PictureHeader::TooLarge)
            << c.what;
        EXPECT_EQ(w, uint32_t(c.kind.width)) << c.what;
        EXPECT_EQ(h, uint32_t(c.kind.height)) << c.what;
        testsupport::LogCapture log;
        DecodedPicture picture;
        // Palette and grey are left out because the fast decoder refuses them for their kind,
        // which would say nothing about the size.
        if (c.kind.colourType == 2 || c.kind.colourType == 6) {
            EXPECT_EQ(decodeSimplePng(path, picture), c.taken) << c.what;
        }
        // The texture cache's size, read before the pixels, headless or not.
        int sizedW = 0, sizedH = 0;
        EXPECT_EQ(NullRenderer::readImageSize(path, sizedW, sizedH), c.taken) << c.what;
        // Asked for twice, as a screen that is shown again asks: one line for the file.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(renderer->loadTexture(path) != nullptr, c.taken) << c.what;
        // The count spans all the calls since the capture began. For the 4097 wide RGBA file the
        // decoder, the size reader and both loads refuse, yet only one line may name the path.
        EXPECT_EQ(log.count({"refused", path}), c.taken ? 0 : 1) << c.what;
    }
}

// The header alone of a 65535 x 65535 picture, as a background, a font page or a JPEG:
// refused at once, with nothing reserved for its 16 GB of pixels.
TEST(PngDecoder, AHeaderDeclaringGigabytesIsRefusedBeforeAnyRowIsRead) {
    auto renderer = SdlRenderer::createOffscreen(64, 64);
    ASSERT_NE(renderer, nullptr);
    testsupport::TempDir dir;
    std::vector<uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> header;
    put32(header, 65535);
    put32(header, 65535);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", header);
    // Eight bytes stand in for 65535 rows, so only the declared size can lead to the expected
    // answer.
    chunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk(png, "IEND", {});
    // A baseline JPEG's start of image, one comment segment and a frame of 65535 x 65535.
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 'h', 'i', 0xFF, 0xC0, 0x00, 0x11, 0x08,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03,
                                       0x11, 0x01, 0xFF, 0xD9};
    // The cases hold references, so png and jpeg must live as long as the array does.
    struct Case {
        const char* name;
        const std::vector<uint8_t>& bytes;
    } const cases[] = {{"huge.png", png}, {"huge.jpg", jpeg}};
    for (const Case& c : cases) {
        uint32_t w = 0, h = 0;
        // In the JPEG the size comes after a comment segment, so the check has to step over that
        // segment to reach it.
        EXPECT_EQ(inspectPictureHeader(c.bytes.data(), c.bytes.size(), w, h), PictureHeader::TooLarge) << c.name;
        EXPECT_EQ(w, 65535u) << c.name;
        EXPECT_EQ(h, 65535u) << c.name;
        const std::string path = dir / c.name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), long(c.bytes.size()));
        testsupport::LogCapture log;
        DecodedPicture picture;
        EXPECT_FALSE(decodeSimplePng(path, picture)) << c.name;
        EXPECT_EQ(renderer->loadTexture(path), nullptr) << c.name;
        int sizedW = 0, sizedH = 0;
        EXPECT_FALSE(NullRenderer::readImageSize(path, sizedW, sizedH)) << c.name;
        // Three calls refuse the file but share one line, and that line must give the declared
        // size.
        EXPECT_EQ(log.count({"refused", "65535 x 65535"}), 1) << c.name;
    }
}
