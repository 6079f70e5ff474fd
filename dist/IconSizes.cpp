// glimzo-icons: draws the program's icon in the hicolor sizes a desktop looks for, from the
// game's own block pictures (a 3 x 3 corner of a board, one group of a colour on top), so
// that the icon follows the art whenever the assets are regenerated.
// Usage: glimzo-icons <asset root> <output dir> SIZE...   writes <output dir>/SIZE.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dist/IconLayout.h"

namespace {

using glimzo::kIconCells;

SDL_Surface* drawIcon(const std::string& assets, int size) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return nullptr;
    SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0, 0, 0, 0));
    const int margin = size / 16;
    const int cell = (size - 2 * margin) / 3;
    for (int i = 0; i < 9; ++i) {
        const std::string path = assets + "/Images/" + kIconCells[i] + ".png";
        SDL_Surface* block = IMG_Load(path.c_str());
        if (!block) {
            std::fprintf(stderr, "glimzo-icons: cannot read %s: %s\n", path.c_str(), IMG_GetError());
            SDL_FreeSurface(icon);
            return nullptr;
        }
        SDL_SetSurfaceBlendMode(block, SDL_BLENDMODE_BLEND);
        SDL_Rect to{margin + (i % 3) * cell, margin + (i / 3) * cell, cell, cell};
        SDL_BlitScaled(block, nullptr, icon, &to);
        SDL_FreeSurface(block);
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: glimzo-icons <asset root> <output dir> SIZE...\n");
        return 2;
    }
    const std::string assets = argv[1];
    const std::string out = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "glimzo-icons: size %s is not from 16 to 1024\n", argv[i]);
            return 2;
        }
        SDL_Surface* icon = drawIcon(assets, size);
        if (!icon) return 1;
        const std::string file = out + "/" + std::to_string(size) + ".png";
        const bool saved = IMG_SavePNG(icon, file.c_str()) == 0;
        SDL_FreeSurface(icon);
        if (!saved) {
            std::fprintf(stderr, "glimzo-icons: cannot write %s: %s\n", file.c_str(), IMG_GetError());
            return 1;
        }
    }
    return 0;
}
