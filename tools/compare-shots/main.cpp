// glimzo-compare-shots A.png B.png [--tolerance N] [--reach R] [--max-share P]
// Compares two screenshots of one frame drawn by two renderers. GL blends with its own
// rounding and places a picture whose edge falls between pixels by its own rule, so a
// pixel of one matches when a pixel of the other at most R away (default 1) has no channel
// more than N apart (default 2), both ways; more than P per million unmatched pixels
// (default 0) make the pictures differ. Prints the largest difference at the same place
// and the unmatched count; exit 0 when equal up to rounding, 1 when not, 2 when a file
// cannot be read or the sizes differ.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

SDL_Surface* load(const char* path) {
    SDL_Surface* raw = IMG_Load(path);
    if (!raw) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return argb;
}

int channelGap(Uint32 a, Uint32 b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {  // red, green, blue: the window has no alpha
        const int d = std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
        if (d > worst) worst = d;
    }
    return worst;
}

Uint32 at(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

// Pixels of `a` with no pixel of `b` within `reach` that is within `tolerance`.
long unmatched(const SDL_Surface* a, const SDL_Surface* b, int tolerance, int reach, int& firstX, int& firstY,
               SDL_Surface* mask) {
    long count = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const Uint32 p = at(a, x, y);
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    if (bx >= 0 && by >= 0 && bx < b->w && by < b->h && channelGap(p, at(b, bx, by)) <= tolerance)
                        found = true;
                }
            if (!found && mask) reinterpret_cast<Uint32*>(static_cast<Uint8*>(mask->pixels) + y * mask->pitch)[x] = 0xffff0000u;
            if (!found && count++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: glimzo-compare-shots A.png B.png [--tolerance N] [--reach R] [--max-share P] [--mask FILE]\n");
        return 2;
    }
    int tolerance = 2, reach = 1;
    const char* maskFile = nullptr;
    long maxPerMillion = 0;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--tolerance") tolerance = std::atoi(argv[i + 1]);
        else if (opt == "--reach") reach = std::atoi(argv[i + 1]);
        else if (opt == "--max-share") maxPerMillion = std::atol(argv[i + 1]);
        else if (opt == "--mask") maskFile = argv[i + 1];
    }
    SDL_Surface* a = load(argv[1]);
    SDL_Surface* b = load(argv[2]);
    if (!a || !b) return 2;
    if (a->w != b->w || a->h != b->h) {
        std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", a->w, a->h, b->w, b->h);
        return 2;
    }
    int largest = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) largest = std::max(largest, channelGap(at(a, x, y), at(b, x, y)));
    int ax = -1, ay = -1, bx = -1, by = -1;
    // --mask FILE: the first picture, its unmatched pixels in red (for a look by eye).
    SDL_Surface* mask = maskFile ? SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    const long missA = unmatched(a, b, tolerance, reach, ax, ay, mask);
    const long missB = unmatched(b, a, tolerance, reach, bx, by, nullptr);
    if (mask) {
        IMG_SavePNG(mask, maskFile);
        SDL_FreeSurface(mask);
    }
    const long pixels = long(a->w) * long(a->h);
    const long miss = std::max(missA, missB);
    const bool same = miss * 1000000 <= maxPerMillion * pixels;
    std::printf("largest difference in place %d; unmatched within %d px and %d levels: %ld of the first, %ld of the second",
                largest, reach, tolerance, missA, missB);
    if (missA) std::printf(" (the first at %d,%d)", ax, ay);
    else if (missB) std::printf(" (the first at %d,%d)", bx, by);
    std::printf("\n");
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return same ? 0 : 1;
}
