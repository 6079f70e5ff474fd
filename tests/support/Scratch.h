// Small helpers many test programs share: a scratch folder that lives as long as its
// object, whole-file read and write, and a capture of the engine log.
#pragma once

#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace testsupport {

// Epoch seconds of a wall-clock time in the process's time zone (UTC+8 in the tests).
inline long long localTime(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    // Through the engine: this program's own time_t may be 32 bits (armhf), the engine's is not.
    return static_cast<long long>(engine::Clock::fromLocalTime(t));
}

// A directory that exists for the lifetime of the object.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "glimzo-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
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

// One scratch folder for the whole test program, removed when it ends. Files that would
// otherwise share a fixed name in the build tree go here: the same case may run at the same
// time in its own ctest entry and in the program's shuffled run.
inline const TempDir& programScratch() {
    static const TempDir dir("glimzo-program");
    return dir;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects every log line while alive (thread-safe: workers may log).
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
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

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
    // Lines whose message is exactly the given text.
    int countExact(const std::string& message) const {
        int n = 0;
        for (const auto& line : lines()) n += line.message == message ? 1 : 0;
        return n;
    }
    bool contains(const std::string& part) const { return count({part}) > 0; }
    // Lines at Warn level or above.
    int problems() const {
        int n = 0;
        for (const auto& line : lines()) n += line.level >= engine::LogLevel::Warn ? 1 : 0;
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    engine::LogSink previous_;
};

}  // namespace testsupport
