/*
 * Decides how the window is drawn and words the reason. probeRendererFacts collects the option,
 * the environment and what the machine offers; chooseWindowRenderer then decides from those facts
 * alone, without asking the system. An explicit option outranks SDL_RENDER_DRIVER, which outranks
 * forced software GL, and the hardware facts count last.
 */
#include "app/desktop/RendererChoice.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace glimzo {

namespace {

// Unset, empty, "0" and "false" are false. The comparison is exact, so "FALSE" counts as true.
bool isTrueValue(const char* v) {
    return v && *v && std::string(v) != "0" && std::string(v) != "false";
}

// Finding a node is not enough, the user must be able to read and write it. renderD128 matches the
// prefix, card0 does not. With ec a missing /dev/dri gives an empty range, hence false, and no
// exception.
bool hasOpenableRenderNode() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
}

// Asks the X server for its direct-rendering extensions through the X11 client library
// SDL has already loaded; without them every GL context is drawn in software by Mesa.
bool x11OffersDirectRendering() {
    // RTLD_NOLOAD only finds a library already in the process. When it, a symbol or the display
    // cannot be had, the answer stays true, so only a server that denies both extensions counts
    // against the GPU.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return true;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    bool direct = true;
    if (open && close && query) {
        if (void* display = open(nullptr)) {
            int opcode = 0, event = 0, error = 0;
            direct = query(display, "DRI3", &opcode, &event, &error) != 0 ||
                     query(display, "DRI2", &opcode, &event, &error) != 0;
            close(display);
        }
    }
    // Even with RTLD_NOLOAD a successful dlopen adds a reference, which is given back here.
    dlclose(x11);
    return direct;
}

}  // namespace

RendererChoice chooseWindowRenderer(const RendererFacts& facts) {
    using engine::WindowRenderer;
    if (facts.option == "software") return {WindowRenderer::Software, "--renderer software"};
    if (facts.option == "gl") return {WindowRenderer::Accelerated, "--renderer gl"};
    if (facts.option == "gles2") return {WindowRenderer::Gles2, "--renderer gles2"};
    if (!facts.renderDriverEnv.empty()) {
        if (facts.renderDriverEnv == "software") return {WindowRenderer::Software, "SDL_RENDER_DRIVER=software"};
        if (facts.renderDriverEnv == "opengles2") return {WindowRenderer::Gles2, "SDL_RENDER_DRIVER=opengles2"};
        // Any other driver name counts as accelerated, and the reason repeats it.
        return {WindowRenderer::Accelerated, "SDL_RENDER_DRIVER=" + facts.renderDriverEnv};
    }
    if (facts.softwareGlForced) return {WindowRenderer::Software, "GL is forced to software (LIBGL_ALWAYS_SOFTWARE)"};
    if (!facts.gpuRenderNode) return {WindowRenderer::Software, "no GPU render node, so GL would be drawn in software"};
    if (!facts.displayDirectRendering)
        return {WindowRenderer::Software, "the display server has no direct rendering, so GL would be drawn in software"};
    return {WindowRenderer::Accelerated, "a GPU with direct rendering"};
}

RendererFacts probeRendererFacts(const AppOptions& options) {
    RendererFacts facts;
    facts.option = options.renderer;
    if (const char* env = std::getenv("SDL_RENDER_DRIVER")) facts.renderDriverEnv = env;
    facts.softwareGlForced = isTrueValue(std::getenv("LIBGL_ALWAYS_SOFTWARE"));
    // With any of these set the device and display checks are skipped, and their facts keep the
    // defaults.
    if (!facts.option.empty() || !facts.renderDriverEnv.empty() || facts.softwareGlForced) return facts;
    facts.gpuRenderNode = hasOpenableRenderNode();
    if (!facts.gpuRenderNode) return facts;
    // Only the display server can tell whether GL reaches the GPU (a virtual X server on a
    // machine with a GPU still draws GL in software).
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL names no driver before its video part is initialised, so the probe must come after that
    // for this check to run. Under other drivers the fact keeps its default.
    if (driver && std::string(driver) == "x11") facts.displayDirectRendering = x11OffersDirectRendering();
    return facts;
}

}  // namespace glimzo
