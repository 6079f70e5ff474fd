/*
 * Loads a table of key=text entries and builds display strings from it. The shared table is
 * created on first use, and lookups fall back to the key itself when the table or the entry is
 * absent. formatKeyWith fetches a text and hands it to formatTableText, which reads each
 * placeholder, compares it with the type of the next argument and formats it alone. A text that
 * does not fit is shown unformatted with its arguments appended, and its key is logged once.
 * stringFormat is a separate printf-style helper.
 */
#include "game/content/LanguageUtil.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

std::unique_ptr<LanguageUtil> LanguageUtil::s_instance;

namespace {
// Keys whose text did not fit its arguments, so each is logged once per process.
std::set<std::string> s_misfitKeys;
}  // namespace

LanguageUtil* LanguageUtil::getInstance() {
    if (s_instance) return s_instance.get();
    auto table = std::make_unique<LanguageUtil>();
    engine::log("当前语言是： %d", static_cast<int>(engine::Device::getLanguage()));
    // The table is published only after a successful load. On failure nothing is kept, so callers
    // must handle null and the next call tries again.
    if (!table->loadData()) return nullptr;
    s_instance = std::move(table);
    return s_instance.get();
}

// Pointers obtained from getInstance or getStrByKey are invalid after this. Misfit keys are
// forgotten too, so they can be logged again.
void LanguageUtil::resetInstance() {
    s_instance.reset();
    s_misfitKeys.clear();
}

// The pointer belongs to the dictionary entry. Null means the key is absent, which differs from an
// entry with an empty text.
const char* LanguageUtil::getStrByKey(const std::string& key) const {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : it->second.c_str();
}

// Each character of `delimiters` splits on its own and empty pieces are kept: "a;\nb" split at
// ";\n" gives "a", "" and "b".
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
    // Added even when empty, so "key=" still yields two parts and loads as an empty text.
    pieces.push_back(current);
    return pieces;
}

void LanguageUtil::loadText(const std::string& text) {
    // The file's bytes count up to the first zero byte.
    const std::string body = text.substr(0, text.find('\0'));
    for (const std::string& entry : split(body, ";\n")) {
        std::vector<std::string> parts = split(entry, "=");
        // Skips blank pieces and any entry without exactly one '='; "a=b=c" has three parts and is
        // ignored.
        if (parts.size() != 2) continue;
        // A key that occurs again replaces the earlier text.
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
    // An empty file is treated as a failed read.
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
    // Showing the key keeps a missing text visible on screen. `key` must not be null.
    return text ? std::string(text) : std::string(key);
}

namespace {
std::string vformat(const char* format, va_list args) {
    va_list copy;
    // The first vsnprintf only measures and uses up its argument list, so it gets a copy and
    // `args` stays fresh for the second.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    // One byte more than the length, for the terminator that vsnprintf writes; the resize below
    // removes it.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

// One placeholder of a table text, taken apart so that it can be rebuilt from known
// characters only.
struct Placeholder {
    std::string flags;
    // For width and precision, -1 means not given, which keeps "%.0f" distinct from "%f".
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

constexpr int kMaxFieldWidth = 99;

// Reads a placeholder that starts after the '%' at `pos`; false for anything the game never
// passes (%n, %p, '*' widths, unknown letters, a text ending inside it).
bool readPlaceholder(const std::string& text, size_t& pos, Placeholder& out) {
    // No digits is not an error: the value stays as it was. Checking the limit after each digit
    // stops "100" at its third digit, so a long number cannot overflow the int.
    auto number = [&](int& value) {
        if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return true;
        value = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            value = value * 10 + (text[pos] - '0');
            if (value > kMaxFieldWidth) return false;
            ++pos;
        }
        return true;
    };
    while (pos < text.size() && std::strchr("-+ #0", text[pos]) && text[pos] != '\0') out.flags += text[pos++];
    // A leading zero has already been taken as a flag, so "%05d" arrives here with flags "0" and
    // reads width 5.
    if (!number(out.width)) return false;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        // A dot without digits means precision 0, as in printf.
        out.precision = 0;
        if (!number(out.precision)) return false;
    }
    // Length modifiers say nothing once the argument's type is known.
    while (pos < text.size() && std::strchr("hlLqjzt", text[pos]) && text[pos] != '\0') ++pos;
    if (pos >= text.size()) return false;
    out.conversion = text[pos++];
    // strchr also finds the terminating zero of its list, hence the separate test for '\0'.
    return std::strchr("diuxXocfFeEgGaAs", out.conversion) != nullptr && out.conversion != '\0';
}

// A conversion of the wrong kind would make snprintf read its argument as another type, so this
// check must pass before formatOne is called.
bool fits(const Placeholder& p, const FormatArg& arg) {
    switch (arg.kind()) {
        case FormatArg::Kind::Integer: return std::strchr("diuxXoc", p.conversion) != nullptr;
        case FormatArg::Kind::Real: return std::strchr("fFeEgGaA", p.conversion) != nullptr;
        case FormatArg::Kind::Text: return p.conversion == 's';
    }
    return false;
}

// Formats one checked placeholder. The format handed to snprintf is rebuilt here from the
// placeholder's validated pieces, never taken from the table.
std::string formatOne(const Placeholder& p, const FormatArg& arg) {
    std::string pattern = "%" + p.flags;
    if (p.width >= 0) pattern += std::to_string(p.width);
    if (p.precision >= 0) pattern += "." + std::to_string(p.precision);
    const bool isUnsigned = std::strchr("uxXo", p.conversion) != nullptr;
    // The length modifier must match the wide integer passed below; 'c' takes a plain int and gets
    // none.
    if (arg.kind() == FormatArg::Kind::Integer && p.conversion != 'c') pattern += "ll";
    pattern += p.conversion;
    // Large enough for the longest number: a double has up to 309 digits before the point, and a
    // sign, the point and 99 decimals bring that to 410.
    char buffer[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    switch (arg.kind()) {
        case FormatArg::Kind::Integer:
            if (p.conversion == 'c')
                std::snprintf(buffer, sizeof buffer, pattern.c_str(), static_cast<int>(arg.integer()));
            else if (isUnsigned)
                std::snprintf(buffer, sizeof buffer, pattern.c_str(), static_cast<unsigned long long>(arg.integer()));
            else
                std::snprintf(buffer, sizeof buffer, pattern.c_str(), arg.integer());
            return buffer;
        case FormatArg::Kind::Real: std::snprintf(buffer, sizeof buffer, pattern.c_str(), arg.real()); return buffer;
        case FormatArg::Kind::Text: {
            // Text is cut and padded by hand instead of going through the buffer, so its length is
            // not bound by the buffer's size. Width and precision count bytes.
            std::string value = arg.text();
            if (p.precision >= 0 && value.size() > static_cast<size_t>(p.precision)) value.resize(static_cast<size_t>(p.precision));
            if (p.width >= 0 && value.size() < static_cast<size_t>(p.width)) {
                const std::string pad(static_cast<size_t>(p.width) - value.size(), ' ');
                // "%-5s" with "ab" puts three spaces after the text, "%5s" puts them before it.
                value = p.flags.find('-') != std::string::npos ? value + pad : pad + value;
            }
            return value;
        }
    }
#pragma GCC diagnostic pop
    return std::string();
}
}  // namespace

std::string FormatArg::plain() const {
    switch (kind_) {
        case Kind::Integer: return std::to_string(integer_);
        case Kind::Real: return stringFormat("%g", real_);
        case Kind::Text: return text_;
    }
    return std::string();
}

std::string formatTableText(const std::string& text, std::initializer_list<FormatArg> args, bool* matched) {
    std::string out;
    const FormatArg* next = args.begin();
    bool ok = true;
    for (size_t pos = 0; pos < text.size() && ok;) {
        const char c = text[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (pos < text.size() && text[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        Placeholder p;
        // The order matters: the end of the arguments is tested before `*next` is read.
        if (!readPlaceholder(text, pos, p) || next == args.end() || !fits(p, *next)) {
            ok = false;
            break;
        }
        // Arguments are used up strictly in order: "Lv %d: %s" with 3 and "ok" gives "Lv 3: ok".
        out += formatOne(p, *next++);
    }
    // Arguments beyond the text's placeholders go unshown, as with printf: the game passes
    // one to texts that may or may not show it ("StageStateSrt1_act").
    if (matched) *matched = ok;
    if (ok) return out;
    // The partly built output is discarded and the raw text shown instead: "Lv %s" with the
    // integer 3 becomes "Lv %s 3".
    std::string shown = text;
    for (const FormatArg& arg : args) shown += " " + arg.plain();
    return shown;
}

std::string formatKeyWith(const char* key, std::initializer_list<FormatArg> args) {
    const std::string text = textForKey(key);
    bool matched = true;
    std::string out = formatTableText(text, args, &matched);
    // The insert runs only on a mismatch and reports true only for a new key, which limits the log
    // to one line per key.
    if (!matched && s_misfitKeys.insert(key).second)
        engine::log("LanguageUtil: the text of %s does not fit its %zu argument(s); shown unformatted", key, args.size());
    return out;
}

// Arguments are not checked against the format here, so the caller must make them match.
std::string stringFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vformat(format, args);
    va_end(args);
    return out;
}
