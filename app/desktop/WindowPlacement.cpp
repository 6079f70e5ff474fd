// The first window's bounds, remembered between runs, and the window icon.
#include "app/desktop/WindowPlacement.h"

#include <SDL_image.h>

#include <algorithm>
#include <string>

#include "dist/IconLayout.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/DesignMapping.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/SdlRenderer.h"

namespace glimzo {

namespace {

bool inside(const SDL_Rect& r, const SDL_Rect& area) {
    return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h;
}

constexpr int kIconSize = 64;

}  // namespace

SDL_Rect chooseWindowBounds(const engine::Size& design, const std::vector<SDL_Rect>& usable,
                            const std::optional<SDL_Rect>& saved) {
    if (saved && saved->w >= kMinRestoredWindowSide && saved->h >= kMinRestoredWindowSide) {
        for (const SDL_Rect& area : usable)
            if (inside(*saved, area)) return *saved;
    }
    if (usable.empty()) {
        // No display to ask: the design size itself, centred by the window system.
        return SDL_Rect{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                        static_cast<int>(design.width), static_cast<int>(design.height)};
    }
    const SDL_Rect& area = usable.front();
    SDL_Rect r{0, 0, 0, 0};
    engine::fitAspect(design, area.w, area.h, r.w, r.h);
    r.x = area.x + (area.w - r.w) / 2;
    r.y = area.y + (area.h - r.h) / 2;
    return r;
}

SDL_Rect fitFramedWindow(const engine::Size& design, const SDL_Rect& window, const WindowFrame& frame,
                         const SDL_Rect& area) {
    const SDL_Rect framed{window.x - frame.left, window.y - frame.top, window.w + frame.left + frame.right,
                          window.h + frame.top + frame.bottom};
    if (inside(framed, area)) return window;
    SDL_Rect r{0, 0, 0, 0};
    engine::fitAspect(design, std::max(1, area.w - frame.left - frame.right),
                      std::max(1, area.h - frame.top - frame.bottom), r.w, r.h);
    const int outerW = r.w + frame.left + frame.right;
    const int outerH = r.h + frame.top + frame.bottom;
    r.x = area.x + (area.w - outerW) / 2 + frame.left;
    r.y = area.y + (area.h - outerH) / 2 + frame.top;
    return r;
}

void keepFrameOnDisplay(engine::SdlRenderer& window, const engine::Size& design) {
    SDL_Window* w = window.window();
    if (!w) return;
    // The window manager decorates the window asynchronously; let it answer first.
    SDL_PumpEvents();
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(w, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return;
    if (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0) return;
    const int display = SDL_GetWindowDisplayIndex(w);
    SDL_Rect area;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0) return;
    SDL_Rect now;
    SDL_GetWindowPosition(w, &now.x, &now.y);
    SDL_GetWindowSize(w, &now.w, &now.h);
    const SDL_Rect fitted = fitFramedWindow(design, now, frame, area);
    if (fitted.w == now.w && fitted.h == now.h && fitted.x == now.x && fitted.y == now.y) return;
    SDL_SetWindowSize(w, fitted.w, fitted.h);
    SDL_SetWindowPosition(w, fitted.x, fitted.y);
}

std::vector<SDL_Rect> usableDisplayAreas() {
    std::vector<SDL_Rect> areas;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return areas;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r;
        // Usable bounds leave out panels and docks; the full bounds are a fallback.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) {
            if (r.w > 0 && r.h > 0) areas.push_back(r);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return areas;
}

std::optional<SDL_Rect> loadWindowBounds() {
    auto* settings = engine::UserDefault::getInstance();
    SDL_Rect r{settings->getIntegerForKey(windowkeys::kWindowX, 0), settings->getIntegerForKey(windowkeys::kWindowY, 0),
               settings->getIntegerForKey(windowkeys::kWindowW, 0), settings->getIntegerForKey(windowkeys::kWindowH, 0)};
    if (r.w <= 0 || r.h <= 0) return std::nullopt;
    return r;
}

void saveWindowBounds(const engine::SdlRenderer& window) {
    SDL_Rect r;
    if (!window.windowedBounds(r)) return;
    auto* settings = engine::UserDefault::getInstance();
    settings->setIntegerForKey(windowkeys::kWindowX, r.x);
    settings->setIntegerForKey(windowkeys::kWindowY, r.y);
    settings->setIntegerForKey(windowkeys::kWindowW, r.w);
    settings->setIntegerForKey(windowkeys::kWindowH, r.h);
    settings->flush();
}

void setGameIcon(engine::SdlRenderer& window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0, 0, 0, 0));
    const int margin = kIconSize / 16;
    const int cell = (kIconSize - 2 * margin) / 3;
    auto* files = engine::FileUtils::getInstance();
    for (int i = 0; i < 9; ++i) {
        const std::string path = files->fullPathForFilename(std::string("Images/") + kIconCells[i] + ".png");
        SDL_Surface* block =
            path.empty() || !engine::pictureFileAcceptable(path) ? nullptr : IMG_Load(path.c_str());
        if (!block) {
            engine::logTagged(engine::LogLevel::Info, "runner", "no window icon: %s missing", kIconCells[i]);
            SDL_FreeSurface(icon);
            return;
        }
        SDL_SetSurfaceBlendMode(block, SDL_BLENDMODE_BLEND);
        SDL_Rect to{margin + (i % 3) * cell, margin + (i / 3) * cell, cell, cell};
        SDL_BlitScaled(block, nullptr, icon, &to);
        SDL_FreeSurface(block);
    }
    window.setIcon(icon);
    SDL_FreeSurface(icon);
}

}  // namespace glimzo
