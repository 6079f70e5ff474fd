// The board fixture drawn by the SDL software renderer off screen, for tests that save a
// screenshot for a person to look at and check pixels of it. Without the software renderer
// `sdl` stays null and the tests skip.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "board/BoardFixture.h"
#include "engine/render/SdlRenderer.h"

class OffscreenBoardFixture : public BoardFixture {
protected:
    std::unique_ptr<engine::Renderer> makeRenderer() override {
        auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
        if (!renderer) return std::make_unique<engine::NullRenderer>();
        sdl = renderer.get();
        return renderer;
    }
    // Where a screenshot of this name goes: <build>/screenshots, made if missing.
    static std::string shotPath(const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(GLIMZO_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
    engine::SdlRenderer* sdl = nullptr;
};
