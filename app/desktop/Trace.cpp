#include "app/desktop/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <json/writer.h>

namespace glimzo {

namespace {

// One compact writer for every value of every line. Strings keep their UTF-8 bytes (only
// quotes, backslashes and control characters are escaped), as the traces have always had.
const Json::StreamWriterBuilder& compactWriter() {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return builder;
}

Json::Value toJson(const TraceValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) return Json::Value(static_cast<Json::Int64>(*i));
    // JSON has no NaN or infinity; JsonCpp would write "1e+9999", so they become null here.
    if (const auto* d = std::get_if<double>(&v)) return std::isfinite(*d) ? Json::Value(*d) : Json::Value();
    if (const auto* b = std::get_if<bool>(&v)) return Json::Value(*b);
    if (const auto* list = std::get_if<std::vector<int64_t>>(&v)) {
        Json::Value array(Json::arrayValue);
        for (int64_t item : *list) array.append(static_cast<Json::Int64>(item));
        return array;
    }
    return Json::Value(std::get<std::string>(v));
}

void append(std::string& out, const Json::Value& v) { out += Json::writeString(compactWriter(), v); }

}  // namespace

TraceWriter::~TraceWriter() {
    uninstall();
    close();
}

bool TraceWriter::open(const std::string& path, std::string& error) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void TraceWriter::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::string TraceWriter::formatLine(long frame, const std::string& name, const TraceFields& fields) {
    // Written member by member rather than as one Json::Value object, which would sort the
    // keys: a line keeps "frame", "event" and then the fields in the order the event gave.
    std::string line = "{\"frame\":";
    append(line, Json::Value(static_cast<Json::Int64>(frame)));
    line += ",\"event\":";
    append(line, Json::Value(name));
    for (const auto& [key, value] : fields) {
        line += ',';
        append(line, Json::Value(key));
        line += ':';
        append(line, toJson(value));
    }
    line += '}';
    return line;
}

void TraceWriter::event(const std::string& name, const TraceFields& fields) {
    if (!file_) return;
    std::string line = formatLine(frame_, name, fields);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void TraceWriter::install() { traceSinkSlot() = this; }

void TraceWriter::uninstall() {
    if (traceSinkSlot() == this) traceSinkSlot() = nullptr;
}

}  // namespace glimzo
