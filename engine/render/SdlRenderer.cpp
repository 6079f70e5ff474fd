#include "engine/render/SdlRenderer.h"

#include <SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/AffineQuad.h"
#include "engine/render/PngDecoder.h"

namespace engine {

namespace {

// SDL2_image keeps its decoders loaded for the whole process once asked for them.
void initImageLoaders() {
    static bool done = false;
    if (done) return;
    done = true;
    int want = IMG_INIT_PNG | IMG_INIT_JPG;
    int got = IMG_Init(want);
    if ((got & want) != want) logTagged(LogLevel::Warn, "render", "IMG_Init: %s", IMG_GetError());
}

SDL_BlendMode sdlBlend(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Frames and textures share one layout, the one SDL's software blitters have their fast
// paths for; mixed layouts make every blit convert each pixel.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

}  // namespace

SdlTexture::SdlTexture(SDL_Texture* texture, int w, int h, std::string path)
    : Texture(w, h, std::move(path)), texture_(texture), pixelW_(w), pixelH_(h) {}

namespace {

// Pictures are large and come and go with scenes; the C library keeps what they leave in
// the middle of its heap, which the resident size goes on counting. Handing those pages
// back after a large one goes keeps memory at what is really in use, without moving
// every large allocation out of the heap (SDL's per-frame scratch surfaces would then
// cost fresh pages each frame).
void returnFreedPictureMemory(size_t bytes) {
#if defined(__GLIBC__)
    if (bytes >= (1u << 20)) malloc_trim(0);
#else
    (void)bytes;
#endif
}

}  // namespace

SdlTexture::~SdlTexture() {
    if (texture_ && !rendererAlive_.expired()) {
        SDL_DestroyTexture(texture_);
        returnFreedPictureMemory(memoryBytes());
    }
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        logTagged(LogLevel::Error, "render", "off-screen size %dx%d is not valid", width, height);
        return nullptr;
    }
    initImageLoaders();
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
    if (!r->surface_) {
        logTagged(LogLevel::Error, "render", "SDL_CreateRGBSurfaceWithFormat: %s", SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        logTagged(LogLevel::Error, "render", "SDL_CreateSoftwareRenderer: %s", SDL_GetError());
        return nullptr;
    }
    r->software_ = true;
    r->refreshFrameSize();
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int width, int height) {
    return createWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int x, int y, int width,
                                                       int height, WindowRenderer kind) {
    if (width <= 0 || height <= 0) {
        logTagged(LogLevel::Error, "render", "window size %dx%d is not valid", width, height);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logTagged(LogLevel::Error, "render", "SDL video: %s", SDL_GetError());
        return nullptr;
    }
    initImageLoaders();
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->ownsVideo_ = true;
    r->window_ = SDL_CreateWindow(title.c_str(), x, y, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window_) {
        logTagged(LogLevel::Error, "render", "SDL_CreateWindow: %s", SDL_GetError());
        return nullptr;
    }
    if (kind == WindowRenderer::Gles2) {
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo driver;
            if (SDL_GetRenderDriverInfo(i, &driver) == 0 && std::string(driver.name) == "opengles2") index = i;
        }
        if (index < 0) {
            logTagged(LogLevel::Error, "render", "this SDL has no OpenGL ES 2 renderer");
            return nullptr;
        }
        r->renderer_ = SDL_CreateRenderer(r->window_, index,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (!r->renderer_) {
            logTagged(LogLevel::Error, "render", "the OpenGL ES 2 renderer: %s", SDL_GetError());
            return nullptr;
        }
    }
    if (kind == WindowRenderer::Accelerated) {
        r->renderer_ = SDL_CreateRenderer(r->window_, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                              SDL_RENDERER_TARGETTEXTURE);
        if (!r->renderer_)
            logTagged(LogLevel::Info, "render", "no accelerated renderer (%s); using the software one",
                      SDL_GetError());
    }
    if (!r->renderer_) {
        // SDL hands a software frame to the window through GL unless told otherwise, which
        // loads the whole GL stack (and its threads) just to copy pixels. The hint is read
        // once, when the window's first framebuffer is made.
        const char* before = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        const std::string saved = before ? before : "";
        if (kind == WindowRenderer::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* screen = SDL_GetWindowSurface(r->window_);
        if (kind == WindowRenderer::Software) {
            if (before) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, saved.c_str());
            else SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        }
        if (!screen) {
            logTagged(LogLevel::Error, "render", "SDL_GetWindowSurface: %s", SDL_GetError());
            return nullptr;
        }
        if (!r->makeWindowFrame(screen->w, screen->h)) return nullptr;
    }
    if (!r->renderer_) {
        logTagged(LogLevel::Error, "render", "SDL_CreateRenderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r->renderer_, &info) == 0) {
        r->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        logTagged(LogLevel::Info, "render", "window renderer: %s", info.name);
    }
    r->refreshFrameSize();
    return r;
}

SdlRenderer::~SdlRenderer() {
    alive_.reset();
    if (watchingEvents_) SDL_DelEventWatch(&SdlRenderer::s_watchWindowEvents, this);
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (frame_) SDL_FreeSurface(frame_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlRenderer::makeWindowFrame(int width, int height) {
    framePixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xff000000u);
    // The pixels stay ours (SDL_PREALLOC), so that a resize can swap them under the renderer.
    frame_ = SDL_CreateRGBSurfaceWithFormatFrom(framePixels_.data(), width, height, 32, width * 4, kPixelFormat);
    if (!frame_) {
        logTagged(LogLevel::Error, "render", "SDL_CreateRGBSurfaceWithFormatFrom: %s", SDL_GetError());
        return false;
    }
    // Copied to the screen as it is, alpha and all.
    SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
    renderer_ = SDL_CreateSoftwareRenderer(frame_);
    if (!renderer_) {
        logTagged(LogLevel::Error, "render", "SDL_CreateSoftwareRenderer: %s", SDL_GetError());
        return false;
    }
    redrawnAreas_.reserve(64);
    SDL_AddEventWatch(&SdlRenderer::s_watchWindowEvents, this);
    watchingEvents_ = true;
    return true;
}

int SdlRenderer::s_watchWindowEvents(void* self, SDL_Event* event) {
    auto* r = static_cast<SdlRenderer*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(r->window_) &&
        (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event->window.event == SDL_WINDOWEVENT_RESIZED))
        r->frameLost_ = true;
    return 1;
}

void SdlRenderer::resizeWindowFrame(int width, int height) {
    SDL_RenderFlush(renderer_);
    // A renderer made on a surface keeps drawing into that very SDL_Surface: the textures
    // belong to the renderer, so the surface gets new pixels and a new size instead of a
    // successor.
    framePixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xff000000u);
    frame_->pixels = framePixels_.data();
    frame_->w = width;
    frame_->h = height;
    frame_->pitch = width * 4;
    SDL_SetClipRect(frame_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    hasFrame_ = false;
}

SDL_Surface* SdlRenderer::windowSurfaceForFrame() const {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    return screen && frame_ && screen->w == frame_->w && screen->h == frame_->h ? screen : nullptr;
}

void SdlRenderer::presentFrameAreas(const SDL_Rect* areas, int count) {
    SDL_Surface* screen = windowSurfaceForFrame();
    if (!screen) {
        // Resized since the frame began: the next frame is drawn, and shown, whole.
        frameLost_ = true;
        return;
    }
    if (count <= 0) return;
    // A screen of 32-bit pixels with the frame's colour masks (X11's 24-bit visuals, whose
    // top byte the server ignores) takes the frame's rows as they are; SDL's converting
    // blit handled them pixel by pixel, a sixth of what a frame at rest cost.
    const SDL_PixelFormat* f = frame_->format;
    const SDL_PixelFormat* t = screen->format;
    const bool sameLayout = t->BytesPerPixel == 4 && t->Rmask == f->Rmask && t->Gmask == f->Gmask &&
                            t->Bmask == f->Bmask && (t->Amask == f->Amask || t->Amask == 0);
    const bool locked = sameLayout && (!SDL_MUSTLOCK(screen) || SDL_LockSurface(screen) == 0);
    for (int i = 0; i < count; ++i) {
        SDL_Rect from = areas[i], to = areas[i];
        SDL_Rect whole{0, 0, frame_->w, frame_->h}, cut;
        if (locked && SDL_IntersectRect(&from, &whole, &cut)) {
            for (int y = cut.y; y < cut.y + cut.h; ++y) {
                const auto* in = static_cast<const Uint8*>(frame_->pixels) + size_t(y) * size_t(frame_->pitch) + size_t(cut.x) * 4;
                auto* out = static_cast<Uint8*>(screen->pixels) + size_t(y) * size_t(screen->pitch) + size_t(cut.x) * 4;
                std::memcpy(out, in, size_t(cut.w) * 4);
            }
            continue;
        }
        if (!locked) SDL_BlitSurface(frame_, &from, screen, &to);
    }
    if (locked && SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    if (SDL_UpdateWindowSurfaceRects(window_, areas, count) != 0) frameLost_ = true;
}

void SdlRenderer::presentWholeFrame() {
    const SDL_Rect whole{0, 0, frame_->w, frame_->h};
    presentFrameAreas(&whole, 1);
}

namespace {

// Pictures up to this many pixels are kept as they are even when they hold one colour.
constexpr int kSmallPicturePixels = 64;

// What SDL_image decodes (JPEG, and PNG kinds the fast decoder leaves to it), in the one
// pixel layout of every texture.
bool decodeWithSdlImage(const std::string& fullPath, DecodedPicture& out) {
    // SDL_image reserves a declared size before it reads a row: the size is judged first.
    if (!pictureFileAcceptable(fullPath)) return false;
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        logTagged(LogLevel::Warn, "render", "cannot load image %s: %s", fullPath.c_str(), IMG_GetError());
        return false;
    }
    // Through a surface conversion, which knows palettes (SDL_image reads palette and grey
    // PNGs as indexed pixels) and turns a transparent colour key into alpha.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, kPixelFormat, 0);
    const size_t decodedBytes = static_cast<size_t>(loaded->pitch) * static_cast<size_t>(loaded->h);
    SDL_FreeSurface(loaded);
    PictureBuffer pixels(argb ? static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h) : 0);
    const bool converted = argb && pixels &&
                           SDL_ConvertPixels(argb->w, argb->h, kPixelFormat, argb->pixels, argb->pitch, kPixelFormat,
                                             pixels.data(), argb->w * 4) == 0;
    if (!converted) logTagged(LogLevel::Warn, "render", "cannot convert image %s: %s", fullPath.c_str(), SDL_GetError());
    if (argb) {
        out.width = argb->w;
        out.height = argb->h;
        SDL_FreeSurface(argb);
    }
    returnFreedPictureMemory(decodedBytes);
    if (!converted) return false;
    out.pixels = std::move(pixels);
    classifyPixels(out);
    return true;
}

}  // namespace

std::unique_ptr<Texture> SdlRenderer::loadTexture(const std::string& fullPath) {
    DecodedPicture picture;
    if (!decodeSimplePng(fullPath, picture) && !decodeWithSdlImage(fullPath, picture)) return nullptr;
    return loadDecodedTexture(fullPath, picture);
}

std::unique_ptr<Texture> SdlRenderer::loadDecodedTexture(const std::string& fullPath, DecodedPicture& picture) {
    const int w = picture.width, h = picture.height;
    if (!picture.pixels) return loadTexture(fullPath);
    // A picture of one opaque colour (a full-screen white flash, a plain backdrop) looks
    // the same from a single texel stretched over its size; the sprite keeps the picture's
    // size, only the texture shrinks. Translucent ones stay whole: SDL's unscaled and
    // scaled blends round differently.
    const bool single = w * h > kSmallPicturePixels && picture.opaque && picture.singleColour;
    const int texW = single ? 1 : w, texH = single ? 1 : h;
    const bool opaque = picture.opaque;
    // The software renderer's texture is itself a surface: the pixels are copied straight
    // into it. Other renderers get a static texture (no pixel copy kept in SDL).
    const SDL_TextureAccess access = software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, kPixelFormat, access, texW, texH);
    const int sourcePitch = w * 4;
    bool filled = false;
    if (tex && software_) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
            filled = SDL_ConvertPixels(texW, texH, kPixelFormat, picture.pixels.data(), sourcePitch, kPixelFormat,
                                       pixels, pitch) == 0;
            SDL_UnlockTexture(tex);
        }
    } else if (tex) {
        filled = SDL_UpdateTexture(tex, nullptr, picture.pixels.data(), sourcePitch) == 0;
    }
    picture.pixels = PictureBuffer();
    if (!tex || !filled) {
        logTagged(LogLevel::Warn, "render", "cannot upload image %s: %s", fullPath.c_str(), SDL_GetError());
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // A window smooths sprites stretched to its size; off-screen frames are drawn at the
    // design size and stay exact (and cheaper) with nearest sampling. SDL's own hint
    // (SDL_RENDER_SCALE_QUALITY=nearest) keeps a window's pixels crisp too, and lets a GL
    // window's frames be compared with the software renderer's, which always samples nearest.
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    const bool nearest = surface_ || (quality && (std::string(quality) == "nearest" || std::string(quality) == "0"));
    SDL_SetTextureScaleMode(tex, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    logTagged(LogLevel::Debug, "render", "texture %s: %dx%d%s", fullPath.c_str(), w, h,
              single ? " (one colour, kept as one texel)" : "");
    auto texture = std::make_unique<SdlTexture>(tex, w, h, fullPath);
    texture->pixelW_ = texW;
    texture->pixelH_ = texH;
    texture->opaque_ = opaque;
    texture->rendererAlive_ = alive_;
    return texture;
}

void SdlRenderer::setDesignSize(const Size& design) {
    if (design.width > 0.f && design.height > 0.f) mapping_.design = design;
}

Size SdlRenderer::frameSize() const { return mapping_.frame; }

void SdlRenderer::refreshFrameSize() {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (frame_) {
        SDL_Surface* screen = SDL_GetWindowSurface(window_);
        if (!screen) return;
        if (screen->w != frame_->w || screen->h != frame_->h) resizeWindowFrame(screen->w, screen->h);
        w = frame_->w;
        h = frame_->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        return;
    }
    mapping_.frame = Size(static_cast<float>(w), static_cast<float>(h));
    if (window_ && !frame_ && SDL_RenderTargetSupported(renderer_) && (w != targetW_ || h != targetH_ || !target_)) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        targetW_ = target_ ? w : 0;
        targetH_ = target_ ? h : 0;
        if (target_) SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        hasFrame_ = false;
    }
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    refreshFrameSize();
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    clipStack_.clear();
    clippedOut_ = false;
    partial_ = false;
    frameLost_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (letterboxed()) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const Rect v = viewportPixels();
        SDL_Rect inside{static_cast<int>(v.origin.x), static_cast<int>(v.origin.y), static_cast<int>(v.size.width),
                        static_cast<int>(v.size.height)};
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRect(renderer_, &inside);
        applyClip();
    } else {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
    }
}

Rect SdlRenderer::viewportPixels() const {
    const Rect v = mapping_.viewport();
    const float x0 = std::round(v.getMinX()), y0 = std::round(v.getMinY());
    return Rect(x0, y0, std::round(v.getMaxX()) - x0, std::round(v.getMaxY()) - y0);
}

bool SdlRenderer::letterboxed() const {
    const Rect v = viewportPixels();
    return v.origin.x > 0.f || v.origin.y > 0.f || v.size.width < mapping_.frame.width ||
           v.size.height < mapping_.frame.height;
}

void SdlRenderer::endFrame() {
    if (surface_ || frame_) {
        // The software renderer batches commands; flush so the surface holds the frame.
        SDL_RenderFlush(renderer_);
        if (frame_ && partial_) {
            presentFrameAreas(redrawnAreas_.data(), static_cast<int>(redrawnAreas_.size()));
        } else if (frame_) {
            presentWholeFrame();
        }
    } else {
        if (target_) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer_);
    }
    hasFrame_ = true;
    partial_ = false;
}

bool SdlRenderer::canKeepFrames() const { return surface_ != nullptr || frame_ != nullptr || target_ != nullptr; }

bool SdlRenderer::keepsLastFrame() const {
    if (!hasFrame_ || frameLost_) return false;
    if (surface_) return true;
    // A resized window (or one gone fullscreen) is drawn whole at its new size.
    if (frame_) return windowSurfaceForFrame() != nullptr;
    // A window's own back buffer is undefined after a present: only the target is kept.
    if (!target_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    return w == targetW_ && h == targetH_ && mapping_.frame.width == static_cast<float>(w) &&
           mapping_.frame.height == static_cast<float>(h);
}

void SdlRenderer::beginKeptFrame() {
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    clipStack_.clear();
    partial_ = true;
    areaClip_ = Rect();
    redrawnAreas_.clear();
    applyClip();
}

void SdlRenderer::redrawArea(const Color4B& clear, const Rect& designArea) {
    // Whole pixels that hold the area: every pixel the area's draws may touch.
    const Vec2 topLeft = mapping_.toPixels(Vec2(designArea.getMinX(), designArea.getMaxY()));
    const Vec2 bottomRight = mapping_.toPixels(Vec2(designArea.getMaxX(), designArea.getMinY()));
    const Rect v = viewportPixels();
    const float x0 = std::max(std::floor(topLeft.x), v.getMinX());
    const float y0 = std::max(std::floor(topLeft.y), v.getMinY());
    const float x1 = std::min(std::ceil(bottomRight.x), v.getMaxX());
    const float y1 = std::min(std::ceil(bottomRight.y), v.getMaxY());
    areaClip_ = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    clipStack_.clear();
    applyClip();
    if (clippedOut_) return;
    const SDL_Rect fill{static_cast<int>(areaClip_.origin.x), static_cast<int>(areaClip_.origin.y),
                        static_cast<int>(areaClip_.size.width), static_cast<int>(areaClip_.size.height)};
    if (frame_) redrawnAreas_.push_back(fill);
    if (SDL_Surface* frame = directFrame()) {
        // The plain fill SDL's queue would make of it, written at once: the clear of each
        // area cost a frame at rest as much as its present.
        SDL_RenderFlush(renderer_);
        const Uint32 pixel = (Uint32(clear.a) << 24) | (Uint32(clear.r) << 16) | (Uint32(clear.g) << 8) | Uint32(clear.b);
        SDL_Rect whole{0, 0, frame->w, frame->h}, cut;
        if (SDL_IntersectRect(&fill, &whole, &cut)) {
            for (int y = cut.y; y < cut.y + cut.h; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame->pixels) + size_t(y) * size_t(frame->pitch));
                std::fill(row + cut.x, row + cut.x + cut.w, pixel);
            }
        }
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &fill);
}

void SdlRenderer::presentKeptFrame() {
    if (frame_) {
        if (keepsLastFrame()) presentWholeFrame();
        return;
    }
    if (!window_ || !target_ || !hasFrame_ || frameLost_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// A pair of triangles that covers an axis-aligned rectangle in one colour, with texture
// coordinates following the axes (flips allowed, no rotation).
struct AlignedQuad {
    float minX, maxX, minY, maxY;  // design units
    float uAtMinX, uAtMaxX, vAtMinY, vAtMaxY;
};

namespace {

bool findAlignedQuad(const Vertex* v, bool textured, AlignedQuad& q) {
    for (int k = 1; k < 6; ++k)
        if (!(v[k].color == v[0].color)) return false;
    q.minX = q.maxX = v[0].pos.x;
    q.minY = q.maxY = v[0].pos.y;
    for (int k = 1; k < 6; ++k) {
        q.minX = std::min(q.minX, v[k].pos.x);
        q.maxX = std::max(q.maxX, v[k].pos.x);
        q.minY = std::min(q.minY, v[k].pos.y);
        q.maxY = std::max(q.maxY, v[k].pos.y);
    }
    if (q.maxX <= q.minX || q.maxY <= q.minY) return false;
    int corners = 0;
    bool seen[4] = {false, false, false, false};  // u at minX, u at maxX, v at minY, v at maxY
    float* slot[4] = {&q.uAtMinX, &q.uAtMaxX, &q.vAtMinY, &q.vAtMaxY};
    auto same = [&](int i, float value) {
        if (!seen[i]) {
            seen[i] = true;
            *slot[i] = value;
            return true;
        }
        return std::fabs(*slot[i] - value) < 1e-6f;
    };
    for (int k = 0; k < 6; ++k) {
        bool atMinX = v[k].pos.x == q.minX, atMaxX = v[k].pos.x == q.maxX;
        bool atMinY = v[k].pos.y == q.minY, atMaxY = v[k].pos.y == q.maxY;
        if (!(atMinX || atMaxX) || !(atMinY || atMaxY)) return false;
        corners |= 1 << ((atMaxX ? 1 : 0) + (atMaxY ? 2 : 0));
        if (textured && (!same(atMinX ? 0 : 1, v[k].uv.x) || !same(atMinY ? 2 : 3, v[k].uv.y))) return false;
    }
    if (corners != 0xF) return false;
    // Both triangles together must cover the rectangle exactly once.
    auto area = [](const Vertex& a, const Vertex& b, const Vertex& c) {
        return std::fabs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) * 0.5f;
    };
    float rect = (q.maxX - q.minX) * (q.maxY - q.minY);
    return std::fabs(area(v[0], v[1], v[2]) + area(v[3], v[4], v[5]) - rect) <= rect * 1e-4f;
}

}  // namespace

SDL_FRect SdlRenderer::quadPixels(const AlignedQuad& q) const {
    const Vec2 topLeft = mapping_.toPixels(Vec2(q.minX, q.maxY));
    const Vec2 bottomRight = mapping_.toPixels(Vec2(q.maxX, q.minY));
    if (!software_) {
        return SDL_FRect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    }
    // SDL's software renderer cuts a float rectangle into a truncated corner and a
    // truncated size, so two quads sharing an edge (the nine parts of a panel) could leave
    // a pixel column between them. Each edge is rounded on its own instead, which takes
    // the pixels whose centres the quad covers, as a GPU rasteriser does.
    const float x0 = std::round(topLeft.x), y0 = std::round(topLeft.y);
    const float x1 = std::round(bottomRight.x), y1 = std::round(bottomRight.y);
    return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::copyRects(const SdlTexture& texture, const AlignedQuad& q, SDL_Rect& src, SDL_FRect& dst,
                            int& flip) const {
    dst = quadPixels(q);
    // Design y grows upwards while texture v grows downwards: the top edge is maxY.
    float u0 = q.uAtMinX, u1 = q.uAtMaxX, t0 = q.vAtMaxY, t1 = q.vAtMinY;
    flip = SDL_FLIP_NONE;
    if (u0 > u1) std::swap(u0, u1), flip |= SDL_FLIP_HORIZONTAL;
    if (t0 > t1) std::swap(t0, t1), flip |= SDL_FLIP_VERTICAL;
    const float tw = static_cast<float>(texture.pixelWidth()), th = static_cast<float>(texture.pixelHeight());
    src.x = static_cast<int>(std::lround(clamp01(u0) * tw));
    src.y = static_cast<int>(std::lround(clamp01(t0) * th));
    src.w = std::max(1, static_cast<int>(std::lround(clamp01(u1) * tw)) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(clamp01(t1) * th)) - src.y);
}

namespace {

// SDL's software renderer takes a float rectangle apart into truncated integers.
PixelRect truncated(const SDL_FRect& r) {
    return PixelRect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

bool isUntinted(const Color4B& c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

}  // namespace

bool SdlRenderer::takesDirectCopy(const SdlTexture& texture, const SDL_Rect& src, const SDL_FRect& dst,
                                  const Color4B& c) const {
    const PixelRect to = truncated(dst);
    // Same-size untinted copies stay with SDL's own blitters (their own arithmetic); tinted
    // ones go through the same generic blend as stretched ones.
    if (to.w == src.w && to.h == src.h && isUntinted(c)) return false;
    return directFrame() && to.w > 0 && to.h > 0 && src.x >= 0 && src.y >= 0 &&
           src.x + src.w <= texture.pixelWidth() && src.y + src.h <= texture.pixelHeight();
}

void SdlRenderer::drawAlignedQuad(SDL_Texture* tex, const Texture* texture, const AlignedQuad& q, const Color4B& c,
                                  SDL_BlendMode mode) {
    SDL_FRect dst = quadPixels(q);
    if (!tex) {
        // An opaque normal fill replaces what is below: the plain fill is much cheaper.
        if (mode == SDL_BLENDMODE_BLEND && c.a == 255) mode = SDL_BLENDMODE_NONE;
        // A translucent one (a dimmed screen behind a dialog) is SDL's blend of one white
        // texel tinted with the colour, which the direct copy does several times faster.
        if (mode == SDL_BLENDMODE_BLEND && directFrame() && drawTranslucentFillDirect(dst, c)) return;
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    SDL_Rect src;
    int flip = SDL_FLIP_NONE;
    const auto* sdlTexture = static_cast<const SdlTexture*>(texture);
    copyRects(*sdlTexture, q, src, dst, flip);
    // An opaque picture blended without tint over the frame replaces what is below, as a
    // plain copy does (SDL's blend writes an opaque texel as it is); the copy is several
    // times cheaper, which matters for full-screen backdrops. Stretched copies keep their
    // blend: SDL stretches plain copies with other sampling.
    const bool untinted = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    if (software_ && sdlTexture->opaque_ && untinted && mode == SDL_BLENDMODE_BLEND && flip == SDL_FLIP_NONE &&
        static_cast<int>(dst.w) == src.w && static_cast<int>(dst.h) == src.h)
        mode = SDL_BLENDMODE_NONE;
    SDL_SetTextureBlendMode(tex, mode);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    if (flip == SDL_FLIP_NONE && directFrame() && drawScaledCopyDirect(tex, texture, src, dst, c, mode)) return;
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

SDL_Surface* SdlRenderer::directFrame() const {
    // An accelerated window (or a software one drawing into a target texture) keeps its
    // pixels out of reach.
    SDL_Surface* frame = surface_ ? surface_ : frame_;
    return frame && frame->format->format == kPixelFormat ? frame : nullptr;
}

bool SdlRenderer::drawTranslucentFillDirect(const SDL_FRect& dst, const Color4B& c) {
    // SDL's software renderer takes a float rectangle apart into truncated integers and
    // fills at least one pixel each way.
    const PixelRect to{static_cast<int>(dst.x), static_cast<int>(dst.y), std::max(static_cast<int>(dst.w), 1),
                       std::max(static_cast<int>(dst.h), 1)};
    const Rect cr = clipStack_.empty() ? baseClip() : clipStack_.back();
    const PixelClip clip{static_cast<int>(cr.getMinX()), static_cast<int>(cr.getMinY()), static_cast<int>(cr.getMaxX()),
                         static_cast<int>(cr.getMaxY())};
    static const uint32_t kWhite = 0xffffffffu;
    const TexelBuffer white{&kWhite, 1, 1, 1};
    SDL_RenderFlush(renderer_);
    SDL_Surface* frame = directFrame();
    const PixelBuffer target{static_cast<uint32_t*>(frame->pixels), frame->pitch / 4, frame->w, frame->h};
    return drawScaledCopyWithin(target, clip, white, PixelRect{0, 0, 1, 1}, to, c, false);
}

bool SdlRenderer::drawScaledCopyDirect(SDL_Texture* tex, const Texture* texture, const SDL_Rect& src,
                                       const SDL_FRect& dst, const Color4B& c, SDL_BlendMode mode) {
    const auto* sdlTexture = static_cast<const SdlTexture*>(texture);
    if (!takesDirectCopy(*sdlTexture, src, dst, c)) return false;
    if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
    const PixelRect to = truncated(dst);
    const Rect cr = clipStack_.empty() ? baseClip() : clipStack_.back();
    const PixelClip clip{static_cast<int>(cr.getMinX()), static_cast<int>(cr.getMinY()), static_cast<int>(cr.getMaxX()),
                         static_cast<int>(cr.getMaxY())};
    void* texels = nullptr;
    int texelPitch = 0;
    if (SDL_LockTexture(tex, nullptr, &texels, &texelPitch) != 0) return false;
    SDL_RenderFlush(renderer_);
    SDL_Surface* frame = directFrame();
    const PixelBuffer target{static_cast<uint32_t*>(frame->pixels), frame->pitch / 4, frame->w, frame->h};
    const TexelBuffer source{static_cast<const uint32_t*>(texels), texelPitch / 4, sdlTexture->pixelWidth(),
                             sdlTexture->pixelHeight()};
    // Cut by the clip, but every pixel as the whole copy has it: see clipsExactly().
    const bool drawn = drawScaledCopyWithin(target, clip, source, PixelRect{src.x, src.y, src.w, src.h}, to, c,
                                            mode == SDL_BLENDMODE_ADD);
    SDL_UnlockTexture(tex);
    return drawn;
}

bool SdlRenderer::drawTurnedQuad(SDL_Texture* tex, const Texture* texture, const Vertex* v, BlendMode blend) {
    AffineQuad q;
    if (!findAffineQuad(v, q)) return false;
    const auto* sdlTexture = static_cast<const SdlTexture*>(texture);
    void* texels = nullptr;
    int texelPitch = 0;
    if (SDL_LockTexture(tex, nullptr, &texels, &texelPitch) != 0) return false;
    // Design y grows upwards, pixel y downwards: the edges flip their y.
    const float s = mapping_.scale();
    q.origin = mapping_.toPixels(q.origin);
    q.edgeS = Vec2(q.edgeS.x * s, -q.edgeS.y * s);
    q.edgeT = Vec2(q.edgeT.x * s, -q.edgeT.y * s);
    const Rect c = clipStack_.empty() ? baseClip() : clipStack_.back();
    PixelClip clip{static_cast<int>(c.getMinX()), static_cast<int>(c.getMinY()), static_cast<int>(c.getMaxX()),
                   static_cast<int>(c.getMaxY())};
    // Whatever SDL still holds queued must land first, to keep the painter's order.
    SDL_RenderFlush(renderer_);
    SDL_Surface* frame = directFrame();
    PixelBuffer target{static_cast<uint32_t*>(frame->pixels), frame->pitch / 4, frame->w, frame->h};
    TexelBuffer source{static_cast<const uint32_t*>(texels), texelPitch / 4, sdlTexture->pixelWidth(),
                       sdlTexture->pixelHeight()};
    const bool drawn = drawAffineQuad(target, clip, source, q, v[0].color, blend == BlendMode::Additive);
    SDL_UnlockTexture(tex);
    return drawn;
}

void SdlRenderer::flushGeometry(SDL_Texture* tex, SDL_BlendMode mode) {
    if (scratch_.empty()) return;
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    if (SDL_RenderGeometry(renderer_, tex, scratch_.data(), static_cast<int>(scratch_.size()), nullptr, 0) != 0 &&
        !geometryErrorLogged_) {
        geometryErrorLogged_ = true;
        logTagged(LogLevel::Warn, "render", "SDL_RenderGeometry: %s", SDL_GetError());
    }
    scratch_.clear();
}

bool SdlRenderer::reachesVisiblePixels(const Vertex* v, int count) const {
    // Both blend modes leave the frame as it is where every vertex is clear, and nothing
    // outside the clip (or the frame) is drawn at all.
    bool anyAlpha = false;
    float minX = v[0].pos.x, maxX = v[0].pos.x, minY = v[0].pos.y, maxY = v[0].pos.y;
    for (int i = 0; i < count; ++i) {
        anyAlpha = anyAlpha || v[i].color.a != 0;
        minX = std::min(minX, v[i].pos.x), maxX = std::max(maxX, v[i].pos.x);
        minY = std::min(minY, v[i].pos.y), maxY = std::max(maxY, v[i].pos.y);
    }
    if (!anyAlpha) return false;
    const Vec2 topLeft = mapping_.toPixels(Vec2(minX, maxY));
    const Vec2 bottomRight = mapping_.toPixels(Vec2(maxX, minY));
    const Rect clip = clipStack_.empty() ? Rect(0.f, 0.f, mapping_.frame.width, mapping_.frame.height) : clipStack_.back();
    // One pixel of slack: the rasterisers round positions each their own way.
    return bottomRight.x >= clip.getMinX() - 1.f && topLeft.x <= clip.getMaxX() + 1.f &&
           bottomRight.y >= clip.getMinY() - 1.f && topLeft.y <= clip.getMaxY() + 1.f;
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) {
    count -= count % 3;
    if (count <= 0 || !vertices || clippedOut_) return;
    if (!reachesVisiblePixels(vertices, count)) return;
    SDL_Texture* tex = texture ? static_cast<const SdlTexture*>(texture)->handle() : nullptr;
    const SDL_BlendMode mode = sdlBlend(blend);
    // SDL's software triangle filler samples texel floor(u * (width - 1)). Stretching the
    // coordinates by width / (width - 1) makes it sample floor(u * width) as the
    // accelerated renderers do; that is only possible while the stretched coordinates
    // stay within 0..1 (frames away from the texture's right and bottom edges).
    float uStretch = 1.f, vStretch = 1.f;
    if (tex && software_) {
        float maxU = 0.f, maxV = 0.f;
        for (int i = 0; i < count; ++i) {
            maxU = std::max(maxU, vertices[i].uv.x);
            maxV = std::max(maxV, vertices[i].uv.y);
        }
        const auto* sdlTexture = static_cast<const SdlTexture*>(texture);
        const float w = static_cast<float>(sdlTexture->pixelWidth()), h = static_cast<float>(sdlTexture->pixelHeight());
        if (w > 1.f && maxU * w / (w - 1.f) <= 1.f + 1e-6f) uStretch = w / (w - 1.f);
        if (h > 1.f && maxV * h / (h - 1.f) <= 1.f + 1e-6f) vStretch = h / (h - 1.f);
    }
    scratch_.clear();
    AlignedQuad quad;
    for (int t = 0; t < count;) {
        // Axis-aligned rectangles (most sprites, glyphs and fills) take SDL's exact and
        // faster copy and fill paths; everything else is rasterised as triangles, with
        // queued triangles drawn first to keep the painter's order.
        if (t + 6 <= count && findAlignedQuad(vertices + t, tex != nullptr, quad)) {
            flushGeometry(tex, mode);
            drawAlignedQuad(tex, texture, quad, vertices[t].color, mode);
            t += 6;
            continue;
        }
        if (t + 6 <= count && tex && directFrame() && drawTurnedQuad(tex, texture, vertices + t, blend)) {
            t += 6;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = vertices[t + k];
            SDL_Vertex o;
            const Vec2 at = mapping_.toPixels(v.pos);
            o.position.x = at.x;
            o.position.y = at.y;
            o.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            // SDL rejects coordinates outside 0..1 instead of clamping them.
            o.tex_coord.x = clamp01(v.uv.x * uStretch);
            o.tex_coord.y = clamp01(v.uv.y * vStretch);
            scratch_.push_back(o);
        }
        t += 3;
    }
    flushGeometry(tex, mode);
}

bool SdlRenderer::clipsExactly(const Texture* texture, const Vertex* vertices, int count) const {
    // Accelerated renderers clip with a scissor, and fills and SDL's triangle filler work
    // out every pixel from the whole shape, as the direct paths do. SDL's software copies,
    // however, resample a scaled or flipped picture from the part that survives the clip,
    // which can move its texels by one pixel against the unclipped copy.
    if (!software_ || !texture || !vertices) return true;
    const auto* sdlTexture = static_cast<const SdlTexture*>(texture);
    AlignedQuad q;
    // The same walk as drawTriangles(): which vertices become copies, and which of those
    // take the direct path.
    for (int t = 0; t + 3 <= count;) {
        if (t + 6 <= count && findAlignedQuad(vertices + t, true, q)) {
            SDL_Rect src;
            SDL_FRect dst;
            int flip = SDL_FLIP_NONE;
            copyRects(*sdlTexture, q, src, dst, flip);
            if (flip != SDL_FLIP_NONE) return false;
            const PixelRect to = truncated(dst);
            // A single texel stretched is one colour however the clip cuts it.
            const bool unscaled = to.w == src.w && to.h == src.h;
            const bool oneTexel = src.w == 1 && src.h == 1;
            if (!unscaled && !oneTexel && !takesDirectCopy(*sdlTexture, src, dst, vertices[t].color)) return false;
            t += 6;
        } else {
            t += 3;
        }
    }
    return true;
}

bool SdlRenderer::pixelKey(const Texture* texture, const Vertex* vertices, PixelKey& key) const {
    // Only the software renderer rounds every edge of a copy or fill to whole pixels (see
    // quadPixels); a GPU samples the exact corners.
    if (!software_ || !vertices) return false;
    AlignedQuad q;
    if (!findAlignedQuad(vertices, texture != nullptr, q)) return false;
    SDL_Rect src{0, 0, 0, 0};
    SDL_FRect dst;
    int flip = SDL_FLIP_NONE;
    if (texture) {
        copyRects(*static_cast<const SdlTexture*>(texture), q, src, dst, flip);
    } else {
        dst = quadPixels(q);
    }
    // drawAlignedQuad() decides its path and every pixel from these alone (with the
    // texture and blend, which the frame record compares itself); whether the draw is
    // skipped as off the clip follows from them too, since a quad skipped lies a pixel
    // beyond the clip, where its rounded pixels draw nothing either.
    const Color4B& c = vertices[0].color;
    const int32_t values[10] = {src.x,
                                src.y,
                                src.w,
                                src.h,
                                static_cast<int32_t>(dst.x),
                                static_cast<int32_t>(dst.y),
                                static_cast<int32_t>(dst.w),
                                static_cast<int32_t>(dst.h),
                                flip,
                                static_cast<int32_t>((uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) |
                                                     (uint32_t(c.b) << 8) | uint32_t(c.a))};
    std::memcpy(key.values, values, sizeof values);
    return true;
}

void SdlRenderer::pushClip(const Rect& designRect) {
    const Vec2 topLeft = mapping_.toPixels(Vec2(designRect.getMinX(), designRect.getMaxY()));
    const Vec2 bottomRight = mapping_.toPixels(Vec2(designRect.getMaxX(), designRect.getMinY()));
    float x0 = std::round(topLeft.x);
    float x1 = std::round(bottomRight.x);
    float y0 = std::round(topLeft.y);
    float y1 = std::round(bottomRight.y);
    const Rect outer = clipStack_.empty() ? baseClip() : clipStack_.back();
    x0 = std::max(x0, outer.getMinX());
    y0 = std::max(y0, outer.getMinY());
    x1 = std::min(x1, outer.getMaxX());
    y1 = std::min(y1, outer.getMaxY());
    clipStack_.emplace_back(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    applyClip();
}

void SdlRenderer::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clipStack_.empty() && !partial_ && !letterboxed()) {
        clippedOut_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Nothing is drawn on the bars, whatever reaches past the design area, nor outside
    // the area being redrawn.
    const Rect r = clipStack_.empty() ? baseClip() : clipStack_.back();
    // An empty clip draws nothing; SDL would read a zero-sized rectangle as "no clip".
    clippedOut_ = r.size.width <= 0.f || r.size.height <= 0.f;
    if (clippedOut_) return;
    SDL_Rect rect{static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), static_cast<int>(r.size.width),
                  static_cast<int>(r.size.height)};
    SDL_RenderSetClipRect(renderer_, &rect);
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    if (!hasFrame_) {
        logTagged(LogLevel::Warn, "render", "no finished frame to save as %s", path.c_str());
        return false;
    }
    bool ok = false;
    if (surface_ || frame_) {
        ok = IMG_SavePNG(surface_ ? surface_ : frame_, path.c_str()) == 0;
    } else {
        int w = target_ ? targetW_ : static_cast<int>(mapping_.frame.width);
        int h = target_ ? targetH_ : static_cast<int>(mapping_.frame.height);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kPixelFormat);
        if (shot) {
            if (target_) SDL_SetRenderTarget(renderer_, target_);
            bool read = SDL_RenderReadPixels(renderer_, nullptr, kPixelFormat, shot->pixels, shot->pitch) == 0;
            if (target_) SDL_SetRenderTarget(renderer_, nullptr);
            ok = read && IMG_SavePNG(shot, path.c_str()) == 0;
            SDL_FreeSurface(shot);
        }
    }
    if (!ok) logTagged(LogLevel::Warn, "render", "cannot write screenshot %s: %s", path.c_str(), SDL_GetError());
    return ok;
}

bool SdlRenderer::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlRenderer::toggleFullscreen() {
    if (!window_) return false;
    const bool leaving = isFullscreen();
    if (!leaving) windowedBounds(windowed_);
    if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        logTagged(LogLevel::Warn, "render", "SDL_SetWindowFullscreen: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderer::windowedBounds(SDL_Rect& out) const {
    if (!window_) return false;
    if (isFullscreen()) {
        if (windowed_.w <= 0 || windowed_.h <= 0) return false;
        out = windowed_;
        return true;
    }
    SDL_GetWindowPosition(window_, &out.x, &out.y);
    SDL_GetWindowSize(window_, &out.w, &out.h);
    return out.w > 0 && out.h > 0;
}

void SdlRenderer::setIcon(SDL_Surface* icon) {
    if (window_ && icon) SDL_SetWindowIcon(window_, icon);
}

Vec2 SdlRenderer::windowToDesign(int x, int y) const {
    int w = 0, h = 0;
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
    } else {
        w = static_cast<int>(mapping_.frame.width);
        h = static_cast<int>(mapping_.frame.height);
    }
    DesignMapping m{mapping_.design, Size(static_cast<float>(w), static_cast<float>(h))};
    return m.toDesign(Vec2(static_cast<float>(x), static_cast<float>(y)));
}

}  // namespace engine
