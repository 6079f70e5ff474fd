// Shared set-up of the engine tests: a fresh Director with a recording null renderer, an
// asset root in a temporary folder (fixture files are written there), and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Engine.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::Sprite::resetMissingPictureLog();
        auto renderer = std::make_unique<engine::NullRenderer>();
        renderer_ = renderer.get();
        renderer_->setRecording(true);
        engine::Director::getInstance()->setRenderer(std::move(renderer));
        dir_ = std::filesystem::temp_directory_path() /
               ("glimzo-engine-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::FileUtils::resetInstance();
        engine::FileUtils::getInstance()->setAssetRoot(dir_.string());
        previousSink_ = engine::setLogSink([this](engine::LogLevel, const std::string&, const std::string& message) {
            logLines_.push_back(message);
        });
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::setLogSink(previousSink_);
        engine::FileUtils::resetInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Runs the running scene for n frames of 1/60 s.
    void frames(int n, bool render = false) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame(render);
    }

    // A scene that runs (entered) so nodes added to it run too.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        return scene;
    }

    void writeFile(const std::string& name, const std::string& content) {
        std::filesystem::path p = dir_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    // Only the header matters to the null renderer, which reads the size from it.
    void writePng(const std::string& name, int w, int h) {
        std::string png("\x89PNG\r\n\x1a\n", 8);
        png += std::string("\0\0\0\x0d", 4) + "IHDR";
        auto be = [](int v) {
            return std::string{char((v >> 24) & 0xff), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff)};
        };
        png += be(w) + be(h) + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
        writeFile(name, png);
    }

    bool logged(const std::string& part) const {
        for (const auto& line : logLines_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    engine::NullRenderer* renderer_ = nullptr;
    std::filesystem::path dir_;
    std::vector<std::string> logLines_;
    engine::LogSink previousSink_;
};

}  // namespace enginetest
