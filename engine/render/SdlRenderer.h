// The SDL2 backend of the renderer interface. It draws the scene graph's triangles with
// SDL_RenderGeometry either into a window (accelerated renderer, software fallback) or
// into an off-screen 32-bit ARGB surface with SDL's software renderer, which needs no video
// driver and is what the headless runner uses for its screenshots. Textures are decoded
// by PngDecoder (SDL2_image for the kinds it leaves). Colours use straight (not premultiplied) alpha. The surface (off-screen,
// or the frame a software window draws into) and an accelerated window's target texture
// keep the last frame, so a frame may redraw just the areas the Director names (clipped
// and cleared); a software window then copies just those areas to the screen. Part
// of the SDL backend library (glimzo_engine_sdl), not of the engine core. Depends on:
// SDL2, SDL2_image.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/DesignMapping.h"
#include "engine/render/Renderer.h"

namespace engine {

// An image uploaded to one SDL renderer; it must not outlive that renderer.
class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* texture, int w, int h, std::string path);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;
    SDL_Texture* handle() const { return texture_; }
    // The texels SDL holds, which is less than width() x height() for a picture of one
    // colour (see loadTexture).
    int pixelWidth() const { return pixelW_; }
    int pixelHeight() const { return pixelH_; }
    size_t memoryBytes() const override { return static_cast<size_t>(pixelW_) * static_cast<size_t>(pixelH_) * 4u; }

private:
    friend class SdlRenderer;
    SDL_Texture* texture_;
    int pixelW_ = 0;
    int pixelH_ = 0;
    bool opaque_ = false;  // no translucent texel
    // SDL frees a renderer's textures together with it; a texture that outlives its
    // renderer (a cache cleared late) must not free its handle a second time.
    std::weak_ptr<void> rendererAlive_;
};

struct AlignedQuad;

// Which SDL renderer a window draws with. Accelerated takes SDL's first accelerated driver
// (SDL_RENDER_DRIVER may name one) and falls back to the software one; Software draws with
// SDL's own rasteriser and hands its frames to the window system without GL, so that no GL
// library is loaded at all. Gles2 is SDL's OpenGL ES 2 renderer, the one a phone draws
// with (on the desktop through Mesa's GLES), with no fallback: a run asked for it exactly.
enum class WindowRenderer { Accelerated, Software, Gles2 };

// Draws into a window or an off-screen surface; see the banner above.
class SdlRenderer : public Renderer {
public:
    // Off-screen software rendering into a width x height ARGB surface; null (and logged)
    // when SDL cannot create it.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    // A resizable window of the given size; tries an accelerated renderer with vsync
    // first and falls back to the software one. Null (and logged) without a display.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int width, int height);
    // Same, with the window's top-left corner at x, y (SDL_WINDOWPOS_CENTERED centres it).
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int x, int y, int width, int height,
                                                     WindowRenderer kind = WindowRenderer::Accelerated);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    std::unique_ptr<Texture> loadTexture(const std::string& fullPath) override;
    bool decodesPictures() const override { return true; }
    std::unique_ptr<Texture> loadDecodedTexture(const std::string& fullPath, DecodedPicture& picture) override;
    void setDesignSize(const Size& design) override;
    Size frameSize() const override;
    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    bool saveScreenshot(const std::string& path) override;

    // The off-screen surface, a software window's frame and an accelerated window's
    // target texture keep the last frame.
    bool canKeepFrames() const override;
    bool keepsLastFrame() const override;
    void beginKeptFrame() override;
    void redrawArea(const Color4B& clear, const Rect& designArea) override;
    void presentKeptFrame() override;
    bool clipsExactly(const Texture* texture, const Vertex* vertices, int count) const override;
    bool pixelKey(const Texture* texture, const Vertex* vertices, PixelKey& key) const override;
    // The render target's pixels were lost (SDL_RENDER_TARGETS_RESET): the next frame is
    // drawn whole.
    void forgetKeptFrame() { frameLost_ = true; }

    // Null in off-screen mode.
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    bool isOffscreen() const { return surface_ != nullptr; }
    // The off-screen surface holding the last finished frame (null in window mode).
    SDL_Surface* offscreenSurface() const { return surface_; }
    // True when the window got SDL's software renderer instead of an accelerated one.
    bool isSoftware() const { return software_; }
    const Size& designSize() const { return mapping_.design; }

    // Switches between the window and the desktop-sized fullscreen (the picture keeps its
    // shape in both); false when SDL refused.
    bool toggleFullscreen();
    bool isFullscreen() const;
    // The window's position and size when not fullscreen (the last windowed ones while
    // fullscreen), in screen coordinates; false in off-screen mode.
    bool windowedBounds(SDL_Rect& out) const;
    // Sets the picture the desktop shows for the window; takes no ownership.
    void setIcon(SDL_Surface* icon);

    // Maps a point in window coordinates (as mouse events report them, which differ
    // from drawable pixels on high-density screens) to design units.
    Vec2 windowToDesign(int x, int y) const;

private:
    SdlRenderer() = default;
    void refreshFrameSize();
    void applyClip();
    // The design area in whole frame pixels; the rest of the frame is bars.
    Rect viewportPixels() const;
    // What every clip of the frame lies within: the design area, or the area being redrawn.
    Rect baseClip() const { return partial_ ? areaClip_ : viewportPixels(); }
    bool letterboxed() const;
    void drawAlignedQuad(SDL_Texture* tex, const Texture* texture, const AlignedQuad& q, const Color4B& c,
                         SDL_BlendMode mode);
    void flushGeometry(SDL_Texture* tex, SDL_BlendMode mode);
    // False for triangles that cannot change a pixel: all clear, or wholly outside the
    // clip and the frame.
    bool reachesVisiblePixels(const Vertex* v, int count) const;
    // The surface the frame is drawn into when its ARGB pixels can be written directly
    // (the off-screen surface or a software window's frame; the direct paths below need
    // it), else null.
    SDL_Surface* directFrame() const;
    // A turned or sheared textured quad of one colour drawn straight into directFrame()
    // (see AffineQuad.h); false when the six vertices are no such quad.
    bool drawTurnedQuad(SDL_Texture* tex, const Texture* texture, const Vertex* v, BlendMode blend);
    // The frame pixels an aligned quad covers (whole ones with the software renderer).
    SDL_FRect quadPixels(const AlignedQuad& q) const;
    // The texels and the frame rectangle of an aligned textured quad's copy.
    void copyRects(const SdlTexture& texture, const AlignedQuad& q, SDL_Rect& src, SDL_FRect& dst, int& flip) const;
    // True when an unflipped copy of src onto dst in colour c goes through
    // drawScaledCopyDirect(), which cuts it by any clip exactly.
    bool takesDirectCopy(const SdlTexture& texture, const SDL_Rect& src, const SDL_FRect& dst, const Color4B& c) const;
    // A translucent fill drawn straight into directFrame(), the same pixels as SDL's
    // blended fill; false when it must go through SDL.
    bool drawTranslucentFillDirect(const SDL_FRect& dst, const Color4B& c);
    // A stretched or tinted copy drawn straight into directFrame() with SDL's own
    // arithmetic (see drawScaledCopyWithin); false when it must go through SDL.
    bool drawScaledCopyDirect(SDL_Texture* tex, const Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                              const Color4B& c, SDL_BlendMode mode);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    // An accelerated window draws into this target texture and copies it to the window at
    // the end of the frame, so that a finished frame can still be read back for a screenshot.
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0;
    int targetH_ = 0;
    bool software_ = false;
    bool hasFrame_ = false;
    bool ownsVideo_ = false;
    SDL_Rect windowed_{0, 0, 0, 0};  // the window's bounds before it went fullscreen
    bool clippedOut_ = false;
    bool frameLost_ = false;
    bool partial_ = false;  // between beginKeptFrame() and endFrame()
    Rect areaClip_;         // the area redrawArea() confines draws to, in pixels
    bool geometryErrorLogged_ = false;
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
    DesignMapping mapping_;
    std::vector<Rect> clipStack_;  // in pixels, already intersected
    // Reused across draws so that a frame at rest allocates nothing.
    std::vector<SDL_Vertex> scratch_;

    // A software window draws into frame_ (ARGB, the window's size, pixels in
    // framePixels_) with SDL's surface renderer, so that the direct paths above can write
    // into it, and copies what changed to the window's own surface at the end of a frame.
    bool makeWindowFrame(int width, int height);
    // Gives the frame a new size in place: the renderer and its textures stay.
    void resizeWindowFrame(int width, int height);
    // The window's surface when it still has the frame's size, else null.
    SDL_Surface* windowSurfaceForFrame() const;
    void presentFrameAreas(const SDL_Rect* areas, int count);
    void presentWholeFrame();
    // SDL makes the window's surface anew (its pixels lost) whenever the window's size
    // changes, even back to the frame's own size: the next frame is then shown whole.
    static int s_watchWindowEvents(void* self, SDL_Event* event);
    bool watchingEvents_ = false;
    SDL_Surface* frame_ = nullptr;
    std::vector<Uint32> framePixels_;
    std::vector<SDL_Rect> redrawnAreas_;  // this frame's redrawArea()s, in pixels
};

}  // namespace engine
