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

// Edges may touch: a window exactly as large as the area counts as inside.
bool inside(const SDL_Rect& r, const SDL_Rect& area) {
    return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h;
}

constexpr int kIconSize = 64;

// The frame the window manager gave the window when it opened; a fullscreen window has
// none, and its windowed bounds are saved with this one.
WindowFrame& openedFrame() {
    static WindowFrame frame;
    return frame;
}

}  // namespace

SDL_Rect chooseWindowBounds(const engine::Size& design, const std::vector<SDL_Rect>& usable,
                            const std::optional<SDL_Rect>& saved) {
    // Both sides must reach the minimum, and the whole window must lie in a single area. One left
    // on a display that has since been unplugged, or spanning two displays, falls through to a
    // fresh placement.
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
    // For a 640x960 design on a 1920x960 area at (0, 0) this gives 640x960, which the next two
    // lines place at x 640, y 0.
    engine::fitAspect(design, area.w, area.h, r.w, r.h);
    r.x = area.x + (area.w - r.w) / 2;
    r.y = area.y + (area.h - r.h) / 2;
    return r;
}

SDL_Rect fitFramedWindow(const engine::Size& design, const SDL_Rect& window, const WindowFrame& frame,
                         const SDL_Rect& area) {
    // Window positions refer to the drawable area, so the frame reaches left of and above x and y.
    const SDL_Rect framed{window.x - frame.left, window.y - frame.top, window.w + frame.left + frame.right,
                          window.h + frame.top + frame.bottom};
    if (inside(framed, area)) return window;
    SDL_Rect r{0, 0, 0, 0};
    // The frame is taken off the area before fitting; max keeps the sides at 1 or more when the
    // frame is larger than the area. With a 1920x960 area and a 30 pixel title bar, a 640x960
    // design gets 1920x930 to fit in and becomes 620x930.
    engine::fitAspect(design, std::max(1, area.w - frame.left - frame.right),
                      std::max(1, area.h - frame.top - frame.bottom), r.w, r.h);
    const int outerW = r.w + frame.left + frame.right;
    const int outerH = r.h + frame.top + frame.bottom;
    // The outer rectangle is centred, then the frame's left and top are added back to get the
    // drawable's corner. In the example above that is x 650, y 30.
    r.x = area.x + (area.w - outerW) / 2 + frame.left;
    r.y = area.y + (area.h - outerH) / 2 + frame.top;
    return r;
}

// The window manager's aspect hint (X11 only; defined at the end of the file, after X11's headers).
void keepAspectHint(engine::SdlRenderer& window, const engine::Size& design, bool keep);

SDL_Rect placeRestoredWindow(const engine::Size& design, const SDL_Rect& saved, const WindowFrame& frame,
                             const SDL_Rect& area) {
    const SDL_Rect inside{saved.x + frame.left, saved.y + frame.top, saved.w, saved.h};
    const int outerW = saved.w + frame.left + frame.right;
    const int outerH = saved.h + frame.top + frame.bottom;
    if (outerW > area.w || outerH > area.h) return fitFramedWindow(design, inside, frame, area);
    // Moved just enough to bring the frame back onto the area: the player chose the size.
    const int x = std::clamp(saved.x, area.x, area.x + area.w - outerW);
    const int y = std::clamp(saved.y, area.y, area.y + area.h - outerH);
    return SDL_Rect{x + frame.left, y + frame.top, saved.w, saved.h};
}

void keepFrameOnDisplay(engine::SdlRenderer& window, const engine::Size& design,
                        const std::optional<SDL_Rect>& savedFrame) {
    SDL_Window* w = window.window();
    if (!w) return;
    // The window manager decorates the window asynchronously; let it answer first.
    SDL_PumpEvents();
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(w, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) frame = WindowFrame{};
    openedFrame() = frame;
    const bool framed = frame.top != 0 || frame.left != 0 || frame.bottom != 0 || frame.right != 0;
    if (!framed && !savedFrame) return;
    const int display = SDL_GetWindowDisplayIndex(w);
    SDL_Rect area;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0) return;
    SDL_Rect now;
    SDL_GetWindowPosition(w, &now.x, &now.y);
    SDL_GetWindowSize(w, &now.w, &now.h);
    // SDL reports and moves the inside of the window, while window managers put a new
    // window's frame at the position it was created at (some put the inside there): the
    // inside goes where the saved frame says, whichever they did.
    const SDL_Rect wanted = savedFrame ? placeRestoredWindow(design, SDL_Rect{savedFrame->x, savedFrame->y, now.w, now.h},
                                                             frame, area)
                                       : fitFramedWindow(design, now, frame, area);
    if (wanted.w != now.w || wanted.h != now.h) SDL_SetWindowSize(w, wanted.w, wanted.h);
    if (wanted.x != now.x || wanted.y != now.y) SDL_SetWindowPosition(w, wanted.x, wanted.y);
}

std::vector<SDL_Rect> usableDisplayAreas() {
    std::vector<SDL_Rect> areas;
    // SDL counts subsystem starts, so the matching quit below leaves video running if someone else
    // had already started it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return areas;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r;
        // Usable bounds leave out panels and docks; the full bounds are a fallback.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) {
            // Empty areas are dropped, so callers can divide up any area they get. The order stays
            // SDL's display order, which decides where a new window goes.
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
    // Missing keys read as 0, so a first run ends here. The position is not judged, because a
    // display left of or above the main one has negative coordinates; chooseWindowBounds checks it
    // against the displays.
    if (r.w <= 0 || r.h <= 0) return std::nullopt;
    return r;
}

void saveWindowBounds(const engine::SdlRenderer& window) {
    SDL_Rect r;
    if (!window.windowedBounds(r)) return;
    // The frame's corner, which is what a new window's position places (see kWindowX).
    WindowFrame frame = openedFrame();
    if (!window.isFullscreen() && window.window() &&
        SDL_GetWindowBordersSize(window.window(), &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        frame = openedFrame();
    r.x -= frame.left;
    r.y -= frame.top;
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

// X11's headers define words like Bool and None as macros: they come after everything else.
#include <SDL_syswm.h>

#ifdef GLIMZO_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace glimzo {

void keepDesignAspect(engine::SdlRenderer& window, const engine::Size& design) {
    SDL_Window* w = window.window();
    if (!w) return;
    // A window manager keeping the shape follows the dragged edge, which would push the
    // other edge off the screen: the window grows no larger than its frame fits on the
    // largest display.
    SDL_PumpEvents();
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(w, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) frame = WindowFrame{};
    int largestW = 0, largestH = 0;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect area;
        if (SDL_GetDisplayUsableBounds(i, &area) != 0) continue;
        int fitW = 0, fitH = 0;
        engine::fitAspect(design, area.w - frame.left - frame.right, area.h - frame.top - frame.bottom, fitW, fitH);
        if (fitW * fitH > largestW * largestH) largestW = fitW, largestH = fitH;
    }
    if (largestW > 0 && largestH > 0) SDL_SetWindowMaximumSize(w, largestW, largestH);
    keepAspectHint(window, design, true);
}

void liftDesignAspect(engine::SdlRenderer& window) {
    SDL_Window* w = window.window();
    if (!w) return;
    // Fullscreen covers the whole display, whatever its shape; the picture gets bars.
    int largestW = 1, largestH = 1;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        largestW = std::max(largestW, bounds.w);
        largestH = std::max(largestH, bounds.h);
    }
    SDL_SetWindowMaximumSize(w, largestW, largestH);
    keepAspectHint(window, engine::Size(), false);
}

void keepAspectHint(engine::SdlRenderer& window, const engine::Size& design, bool keep) {
#ifdef GLIMZO_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window.window() || (keep && (design.width <= 0.f || design.height <= 0.f)) ||
        !SDL_GetWindowWMInfo(window.window(), &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    // SDL keeps its own fields of these hints (minimum size, position); only the aspect is added.
    if (!XGetWMNormalHints(display, xwindow, hints, &supplied)) hints->flags = 0;
    const int w = static_cast<int>(design.width), h = static_cast<int>(design.height);
    hints->min_aspect.x = hints->max_aspect.x = w;
    hints->min_aspect.y = hints->max_aspect.y = h;
    if (keep) {
        hints->flags |= PAspect;
    } else {
        hints->flags &= ~PAspect;
    }
    XSetWMNormalHints(display, xwindow, hints);
    XFree(hints);
    XFlush(display);
#else
    (void)window;
    (void)design;
    (void)keep;
#endif
}

}  // namespace glimzo
