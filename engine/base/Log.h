// The engine log: printf-style lines with a level, sent to a replaceable sink so that
// tests can capture the fixed log texts of the game. Default sink: stderr.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;

// Writes one line at Info level with the tag "glimzo".
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes one line at the given level and tag (the platform log's priority and tag).
void logTagged(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Replaces the sink; an empty function restores the default. Returns the previous sink.
LogSink setLogSink(LogSink sink);
// Lines below this level are dropped before they reach the sink (default Debug).
void setLogLevel(LogLevel level);

const char* logLevelName(LogLevel level);

}  // namespace engine
