#include "app/desktop/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace glimzo {

namespace {

void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);  // UTF-8 passes through unchanged
                }
        }
    }
    out += '"';
}

void appendValue(std::string& out, const TraceValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) {
        out += std::to_string(*i);
    } else if (const auto* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d)) {
            out += "null";  // JSON has no NaN or infinity
        } else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.17g", *d);
            out += buf;
        }
    } else if (const auto* b = std::get_if<bool>(&v)) {
        out += *b ? "true" : "false";
    } else if (const auto* list = std::get_if<std::vector<int64_t>>(&v)) {
        out += '[';
        for (size_t k = 0; k < list->size(); ++k) {
            if (k) out += ',';
            out += std::to_string((*list)[k]);
        }
        out += ']';
    } else {
        appendJsonString(out, std::get<std::string>(v));
    }
}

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
    std::string line = "{\"frame\":" + std::to_string(frame) + ",\"event\":";
    appendJsonString(line, name);
    for (const auto& [key, value] : fields) {
        line += ',';
        appendJsonString(line, key);
        line += ':';
        appendValue(line, value);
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
