// Which renderer the window gets. On a machine whose GL is a software rasteriser (no GPU
// driver, a virtual machine, a virtual X server), SDL's own software renderer presented
// without GL costs less CPU and a fraction of the memory; with a GPU, GL wins. The choice
// is made at start-up from what can be learnt without loading GL, and `--renderer` or
// SDL_RENDER_DRIVER override it. Depends on: SDL2 (video subsystem), the X11 client
// library when SDL already loaded it.
#pragma once

#include <string>

#include "app/desktop/AppOptions.h"
#include "engine/render/SdlRenderer.h"

namespace glimzo {

// What the choice depends on, gathered by probeRendererFacts (tests fill it by hand).
struct RendererFacts {
    std::string option;          // --renderer: "gl", "software" or empty
    std::string renderDriverEnv; // SDL_RENDER_DRIVER, empty when unset
    bool softwareGlForced = false;  // LIBGL_ALWAYS_SOFTWARE set to a true value
    bool gpuRenderNode = false;     // a /dev/dri/renderD* node this user may open
    // The display server offers direct rendering (X11: DRI3 or DRI2); true where it
    // cannot be asked (Wayland), since there a render node means a GPU.
    bool displayDirectRendering = true;
};

struct RendererChoice {
    engine::WindowRenderer kind = engine::WindowRenderer::Accelerated;
    std::string reason;  // for the log line "window renderer chosen: ..."
};

RendererChoice chooseWindowRenderer(const RendererFacts& facts);

// Reads the environment, the render nodes and (on X11) the server's extensions; SDL's
// video subsystem must be running.
RendererFacts probeRendererFacts(const AppOptions& options);

}  // namespace glimzo
