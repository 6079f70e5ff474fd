#include "game/content/LanguageUtil.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

std::unique_ptr<LanguageUtil> LanguageUtil::s_instance;

LanguageUtil* LanguageUtil::getInstance() {
    if (s_instance) return s_instance.get();
    auto table = std::make_unique<LanguageUtil>();
    engine::log("当前语言是： %d", static_cast<int>(engine::Device::getLanguage()));
    if (!table->loadData()) return nullptr;
    s_instance = std::move(table);
    return s_instance.get();
}

void LanguageUtil::resetInstance() { s_instance.reset(); }

const char* LanguageUtil::getStrByKey(const std::string& key) const {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : it->second.c_str();
}

std::vector<std::string> LanguageUtil::split(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : text) {
        if (delimiters.find(c) != std::string::npos) {
            pieces.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    pieces.push_back(current);
    return pieces;
}

void LanguageUtil::loadText(const std::string& text) {
    // The file's bytes count up to the first zero byte.
    const std::string body = text.substr(0, text.find('\0'));
    for (const std::string& entry : split(body, ";\n")) {
        std::vector<std::string> parts = split(entry, "=");
        if (parts.size() != 2) continue;
        dictionary[parts[0]] = parts[1];
    }
}

bool LanguageUtil::loadData(const std::string& fileName) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    if (path.empty()) {
        engine::log("LanguageUtil: %s not found", fileName.c_str());
        return false;
    }
    const std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        engine::log("LanguageUtil: %s could not be read", fileName.c_str());
        return false;
    }
    loadText(text);
    return true;
}

std::string textForKey(const char* key) {
    LanguageUtil* table = LanguageUtil::getInstance();
    const char* text = table ? table->getStrByKey(key) : nullptr;
    return text ? std::string(text) : std::string(key);
}

namespace {
std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}
}  // namespace

std::string formatKey(const char* key, ...) {
    const std::string format = textForKey(key);
    va_list args;
    va_start(args, key);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::string out = vformat(format.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    return out;
}

std::string stringFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vformat(format, args);
    va_end(args);
    return out;
}
