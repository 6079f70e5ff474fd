// What the game asks about the device it runs on: the user's language. On the desktop it
// comes from the runner's --lang, else the POSIX locale variables (LC_ALL, LC_MESSAGES, LANG).
// The accelerometer switches are declared here but defined with the input code (engine/input),
// which owns the accelerometer events.
#pragma once

#include <string>

namespace engine {

// Languages the engine tells apart (numbered from 0 in this order); anything else is Other.
enum class LanguageType {
    English,
    Chinese,
    French,
    Italian,
    German,
    Spanish,
    Dutch,
    Russian,
    Korean,
    Japanese,
    Portuguese,
    Arabic,
    Other,
};

// Device queries; all static.
class Device {
public:
    static LanguageType getLanguage();
    // The two-letter ISO 639-1 code in lower case ("zh", "en"); "en" for the C locale.
    static std::string getLanguageCode();
    // Forces the language (the runner's --lang); an empty code goes back to the locale.
    static void setLanguageOverride(const std::string& code);
    // The code of a locale text such as "zh_CN.UTF-8" or "en-US"; "" when it names none.
    static std::string languageCodeFromLocale(const std::string& locale);
    static LanguageType languageTypeFromCode(const std::string& code);

    // Defined in engine/input (not by the platform code).
    static void setAccelerometerEnabled(bool enabled);
    static void setAccelerometerInterval(float interval);
};

}  // namespace engine
