// Helpers shared by the platform tests: a scratch directory per test, a log capture, and
// a fixture that points the file utilities and the settings store at a fresh data directory.
#pragma once

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace platform_test {

// A directory that exists for the lifetime of the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimzo-platform-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path + "/" + name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Collects every log line while alive.
class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string tag;
        std::string message;
    };

    LogCapture() {
        previous_ = engine::setLogSink([this](engine::LogLevel level, const std::string& tag, const std::string& message) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back({level, tag, message});
        });
    }
    ~LogCapture() { engine::setLogSink(previous_); }

    std::vector<Line> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Lines whose message contains every one of the given texts.
    int count(std::initializer_list<std::string> parts) const {
        int n = 0;
        for (const auto& line : lines()) {
            bool all = true;
            for (const auto& part : parts) all = all && line.message.find(part) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }
    // Lines at Warn level or above.
    int problems() const {
        int n = 0;
        for (const auto& line : lines()) n += line.level >= engine::LogLevel::Warn ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    engine::LogSink previous_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every test starts with empty singletons and its own data directory.
class FreshDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        engine::UserDefault::resetInstance();
        engine::FileUtils::resetInstance();
        engine::FileUtils::setBeforeRenameHookForTests({});
        engine::FileUtils::getInstance()->setWritablePath(data.path());
    }
    void TearDown() override {
        engine::FileUtils::setBeforeRenameHookForTests({});
        engine::UserDefault::resetInstance();
        engine::FileUtils::resetInstance();
    }
    // Closes the store and opens it again from the same directory, as a restart would.
    engine::UserDefault* reopenStore() {
        engine::UserDefault::resetInstance();
        return engine::UserDefault::getInstance();
    }

    TempDir data;
};

}  // namespace platform_test
