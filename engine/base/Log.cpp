/*
 * Formats printf-style lines and hands them to a replaceable sink, or to stderr when none is set.
 * Both logging functions build the whole text with vformat before emit compares the level with the
 * minimum. One mutex guards the sink and the minimum level, and emit holds it only while it reads
 * them.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex g_logMutex;
LogSink g_sink;
LogLevel g_minLevel = LogLevel::Debug;

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // Measuring the length uses up a va_list, so the first pass runs on a copy and args stays
    // fresh for the second.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

void emit(LogLevel level, const char* tag, const std::string& message) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        if (level < g_minLevel) return;
        // The copy lets the sink run after the lock is released: a sink that itself logs or calls
        // setLogSink would otherwise deadlock on this non-recursive mutex.
        sink = g_sink;
    }
    if (sink) {
        sink(level, tag, message);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", logLevelName(level), tag, message.c_str());
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = vformat(format, args);
    va_end(args);
    emit(LogLevel::Info, "glimzo", message);
}

void logTagged(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = vformat(format, args);
    va_end(args);
    emit(level, tag ? tag : "glimzo", message);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void setLogLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_minLevel = level;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace engine
