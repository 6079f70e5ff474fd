// The trace of a run (`glimzo --trace FILE`): one JSON object per line,
// {"frame":N,"event":"name", ...fields}, so tests and tools can follow what the game did
// frame by frame. Game code only calls glimzo::traceEvent(); everything it needs is
// inline in this header, so the game library does not link the app. The runner installs
// a TraceWriter as the sink when --trace is given; without one, traceEvent does nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace glimzo {

// A list of integers is written as a JSON array (the board of a "tap" event).
using TraceValue = std::variant<int64_t, double, bool, std::string, std::vector<int64_t>>;
using TraceFields = std::vector<std::pair<std::string, TraceValue>>;

// Where trace events go; the runner owns the one in use.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void event(const std::string& name, const TraceFields& fields) = 0;
};

// The process-wide sink slot (null = tracing off).
inline TraceSink*& traceSinkSlot() {
    static TraceSink* sink = nullptr;
    return sink;
}

inline bool traceEnabled() { return traceSinkSlot() != nullptr; }

// Records one event of the current frame, e.g.
// traceEvent("tap", {{"row", int64_t{3}}, {"col", int64_t{4}}, {"blocks", int64_t{5}}}).
inline void traceEvent(const std::string& name, const TraceFields& fields = {}) {
    if (TraceSink* sink = traceSinkSlot()) sink->event(name, fields);
}

// Writes events as JSON lines to a file, stamped with the frame the runner sets; each
// line is flushed at once so a run that is killed keeps what it traced.
class TraceWriter : public TraceSink {
public:
    TraceWriter() = default;
    ~TraceWriter() override;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Creates (truncates) the file; false with a message when it cannot be opened.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    // The frame number stamped on the following events (the runner sets it each frame).
    void setFrame(long frame) { frame_ = frame; }
    long frame() const { return frame_; }

    void event(const std::string& name, const TraceFields& fields) override;

    // Makes this writer the process-wide sink (or removes it, if it is the sink).
    void install();
    void uninstall();

    // The JSON line for one event, without the newline.
    static std::string formatLine(long frame, const std::string& name, const TraceFields& fields);

private:
    std::FILE* file_ = nullptr;
    long frame_ = 0;
};

}  // namespace glimzo
