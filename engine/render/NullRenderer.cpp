/*
 * Gives textures their pixel size by parsing only the picture's header, and tallies draw calls
 * instead of drawing. loadTexture relies on readImageSize, which tries the PNG layout on the first
 * bytes and then scans the file as JPEG. beginFrame resets the tallies, recorded draws and clip
 * stack; they stay readable after endFrame until the next beginFrame.
 */
#include "engine/render/NullRenderer.h"

#include <cstdio>

#include "engine/render/PngDecoder.h"

namespace engine {

namespace {

class NullTexture : public Texture {
public:
    NullTexture(int w, int h, std::string path) : Texture(w, h, std::move(path)) {}
};

bool readPngSize(const unsigned char* d, size_t n, int& w, int& h) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (d[i] != sig[i]) return false;
    if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return false;
    // Big-endian: bytes 00 00 02 80 give 640. A value with the top bit set turns negative and
    // fails the check below.
    w = int((unsigned(d[16]) << 24) | (unsigned(d[17]) << 16) | (unsigned(d[18]) << 8) | d[19]);
    h = int((unsigned(d[20]) << 24) | (unsigned(d[21]) << 16) | (unsigned(d[22]) << 8) | d[23]);
    return w > 0 && h > 0;
}

bool readJpegSize(FILE* f, int& w, int& h) {
    // The PNG attempt has already consumed the start of the file.
    std::fseek(f, 0, SEEK_SET);
    if (std::fgetc(f) != 0xFF || std::fgetc(f) != 0xD8) return false;
    for (;;) {
        int c = std::fgetc(f);
        if (c == EOF) return false;
        if (c != 0xFF) continue;
        int marker;
        // Any number of 0xFF fill bytes may precede the marker code.
        do marker = std::fgetc(f);
        while (marker == 0xFF);
        if (marker == EOF) return false;
        // These markers stand alone; reading a length after them would lose the segment chain.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        int hi = std::fgetc(f), lo = std::fgetc(f);
        if (hi == EOF || lo == EOF) return false;
        int length = (hi << 8) | lo;
        if (length < 2) return false;
        // C4, C8 and CC lie in the frame header range but carry no picture size.
        bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            unsigned char b[5];
            if (std::fread(b, 1, 5, f) != 5) return false;
            // b[0] is the sample precision, and height comes before width: 03 C0 gives 960.
            h = (b[1] << 8) | b[2];
            w = (b[3] << 8) | b[4];
            return w > 0 && h > 0;
        }
        // The length counts its own two bytes, already read.
        if (std::fseek(f, length - 2, SEEK_CUR) != 0) return false;
    }
}

}  // namespace

NullRenderer::NullRenderer(const Size& frameSize) : frame_(frameSize) {}

bool NullRenderer::readImageSize(const std::string& fullPath, int& width, int& height) {
    FILE* f = std::fopen(fullPath.c_str(), "rb");
    if (!f) return false;
    unsigned char head[24];
    size_t n = std::fread(head, 1, sizeof head, f);
    bool ok = readPngSize(head, n, width, height) || readJpegSize(f, width, height);
    std::fclose(f);
    // The texture cache sizes its nodes from here before any pixel is decoded: a picture
    // the decoders will refuse is refused now, headless or not, with the decoders' line.
    if (ok && (width > static_cast<int>(kMaxPictureSide) || height > static_cast<int>(kMaxPictureSide))) {
        // Called only for its message; the picture is refused whatever it returns.
        pictureFileAcceptable(fullPath);
        return false;
    }
    return ok;
}

std::unique_ptr<Texture> NullRenderer::loadTexture(const std::string& fullPath) {
    int w = 0, h = 0;
    if (!readImageSize(fullPath, w, h)) return nullptr;
    return std::make_unique<NullTexture>(w, h, fullPath);
}

void NullRenderer::beginFrame(const Color4B&) {
    drawCalls_ = 0;
    vertexCount_ = 0;
    recorded_.clear();
    clips_.clear();
}

void NullRenderer::endFrame() { ++frames_; }

void NullRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) {
    if (count <= 0 || !vertices) return;
    ++drawCalls_;
    vertexCount_ += count;
    // The vertices are copied, but the texture stays a plain pointer that must outlive its use
    // through the record.
    if (recording_) recorded_.push_back({texture, blend, std::vector<Vertex>(vertices, vertices + count)});
}

void NullRenderer::pushClip(const Rect& designRect) { clips_.push_back(designRect); }

void NullRenderer::popClip() {
    // An unmatched pop is ignored.
    if (!clips_.empty()) clips_.pop_back();
}

bool NullRenderer::saveScreenshot(const std::string&) { return false; }

}  // namespace engine
