// The key-to-text table: every sentence a screen shows is looked up here by key. Filled
// once from the asset "labelttf.properties"; depends on FileUtils and the engine log.
#pragma once

#include <concepts>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One language's texts, loaded on first use and kept for the whole process.
class LanguageUtil {
public:
    // The table, loaded on the first call; null (and no instance kept) when loading failed,
    // so a later call tries again.
    static LanguageUtil* getInstance();
    // Drops the table (tests load other files); the next getInstance() loads again.
    static void resetInstance();

    // The text under the key, owned by the table; null when absent.
    const char* getStrByKey(const std::string& key) const;
    // Cuts the text at every delimiter character; empty pieces are kept, and the piece after
    // the last delimiter is always appended.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiters);

    // Parses properties text into the table (entries end at ';' or line feed; only
    // "key=text" entries with exactly one '=' are taken; nothing is trimmed).
    void loadText(const std::string& text);
    bool loadData(const std::string& fileName = "labelttf.properties");
    size_t size() const { return dictionary.size(); }

private:
    std::map<std::string, std::string> dictionary;
    static std::unique_ptr<LanguageUtil> s_instance;
};

// The text of a key for display: the table's text, or the key itself when the table or the
// key is missing (so a missing entry shows up visibly instead of as an empty label).
std::string textForKey(const char* key);

// One value a table text is formatted with, typed so that the text's placeholders can be
// checked against what the game actually passes.
class FormatArg {
public:
    enum class Kind { Integer, Real, Text };
    template <std::integral T>
    FormatArg(T value) : kind_(Kind::Integer), integer_(static_cast<long long>(value)) {}
    template <std::floating_point T>
    FormatArg(T value) : kind_(Kind::Real), real_(static_cast<double>(value)) {}
    FormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}
    FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}

    Kind kind() const { return kind_; }
    long long integer() const { return integer_; }
    double real() const { return real_; }
    const std::string& text() const { return text_; }
    // The value as shown when it is appended to a text whose placeholders do not fit.
    std::string plain() const;

private:
    Kind kind_;
    long long integer_ = 0;
    double real_ = 0;
    std::string text_;
};

// The text with its printf-style placeholders (%d %i %u %x %o %c, %f %e %g %a, %s, %%, with
// flags, width and precision up to 99) filled from the arguments in order; arguments beyond
// the placeholders go unshown. A text with a placeholder that has no argument of its type
// is not formatted: it is returned as it stands with the arguments appended, and `matched`
// (when given) is false.
std::string formatTableText(const std::string& text, std::initializer_list<FormatArg> args, bool* matched = nullptr);
// The table text of the key formatted with the arguments; a mismatch is logged once per key.
std::string formatKeyWith(const char* key, std::initializer_list<FormatArg> args);
template <typename... Args>
std::string formatKey(const char* key, const Args&... args) {
    return formatKeyWith(key, {FormatArg(args)...});
}
// printf into a std::string.
std::string stringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
