/*
 * Finds the user's language as a short code and maps that code to a LanguageType. getLanguage()
 * builds on getLanguageCode(), which tries the override first and then the locale variables. Both
 * sources pass through languageCodeFromLocale(), so they yield codes of the same form. The
 * override is shared state, guarded by g_mutex.
 */
#include "engine/platform/Device.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
std::string g_override;

}  // namespace

std::string Device::languageCodeFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        // The part before the first separator decides: "pt-BR" gives "pt". A digit or other
        // non-letter before it rejects the whole text.
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // "C" and "POSIX" name no language; ISO 639 codes have two or three letters.
    if (code == "c" || code == "posix" || code.size() < 2 || code.size() > 3) return {};
    return code;
}

std::string Device::getLanguageCode() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_override.empty()) return g_override;
    }
    // The POSIX order: LC_ALL wins over LC_MESSAGES, which wins over LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string code = languageCodeFromLocale(value);
        // The first non-empty variable settles the matter even when it names no language: LC_ALL=C
        // with LANG=fr_FR gives "en", not "fr".
        return code.empty() ? "en" : code;
    }
    return "en";
}

void Device::setLanguageOverride(const std::string& code) {
    // Text that names no language, such as "english" (too long for a code), becomes "" and so
    // clears the override as well.
    std::string normalised = code.empty() ? std::string() : languageCodeFromLocale(code);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override = normalised;
}

LanguageType Device::languageTypeFromCode(const std::string& code) {
    static const struct {
        const char* code;
        LanguageType type;
    } kTable[] = {
        {"en", LanguageType::English}, {"zh", LanguageType::Chinese},  {"fr", LanguageType::French},
        {"it", LanguageType::Italian}, {"de", LanguageType::German},   {"es", LanguageType::Spanish},
        {"nl", LanguageType::Dutch},   {"ru", LanguageType::Russian},  {"ko", LanguageType::Korean},
        {"ja", LanguageType::Japanese}, {"pt", LanguageType::Portuguese}, {"ar", LanguageType::Arabic},
    };
    for (const auto& entry : kTable)
        if (code == entry.code) return entry.type;
    // Three-letter codes such as "deu" pass the locale parsing but are not in the table, so they
    // end here.
    return LanguageType::Other;
}

LanguageType Device::getLanguage() { return languageTypeFromCode(getLanguageCode()); }

}  // namespace engine
