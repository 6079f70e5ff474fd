// The key-to-text table: every sentence a screen shows is looked up here by key. Filled
// once from the asset "labelttf.properties"; depends on FileUtils and the engine log.
#pragma once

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
// The table text of the key used as a printf format with the arguments.
std::string formatKey(const char* key, ...);
// printf into a std::string.
std::string stringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
