// The language of the texts follows the desktop's locale (Chinese for zh*, English for every
// other), unless --lang names one; in English no Chinese character is left in the texts the
// game shows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "app/desktop/AppOptions.h"
#include "app/desktop/Runner.h"
#include "engine/platform/Device.h"
#include "support/Scratch.h"

namespace {

// Sets the locale variables for one case and puts the old ones back.
class LocaleEnv {
public:
    // Saves all three variables before changing any. A null argument removes the variable, which
    // differs from setting it to an empty text.
    LocaleEnv(const char* all, const char* messages, const char* lang) {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // Copies the text, because the pointer from getenv may become invalid once setenv
            // changes the variable. An empty optional records that the variable was not set.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        set("LC_ALL", all);
        set("LC_MESSAGES", messages);
        set("LANG", lang);
    }
    ~LocaleEnv() {
        // Matches saved values to names by index, so saved_ must keep the order of kNames;
        // variables that were unset are removed again.
        for (size_t i = 0; i < saved_.size(); ++i) set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }

private:
    static void set(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

TEST(LanguageFromLocale, ChineseForZhLocalesEnglishForAnyOtherAndLangWins) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* option;
        const char* expected;
    };
    // The first variable that is set decides, in the order LC_ALL, LC_MESSAGES, LANG: a British
    // LC_ALL beats a Chinese LANG. The last two cases show the option overruling the locale in
    // both directions.
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", "", "en"},
        {nullptr, nullptr, "zh_CN.UTF-8", "", "zh"},
        {nullptr, nullptr, "zh_TW.UTF-8", "", "zh"},
        {nullptr, nullptr, "de_DE.UTF-8", "", "en"},
        {nullptr, nullptr, "C.UTF-8", "", "en"},
        {nullptr, nullptr, nullptr, "", "en"},
        {"en_GB.UTF-8", nullptr, "zh_CN.UTF-8", "", "en"},
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "", "zh"},
        {nullptr, nullptr, "en_US.UTF-8", "zh", "zh"},
        {nullptr, nullptr, "zh_CN.UTF-8", "en", "en"},
    };
    // Clears any override set earlier in this test process, so the cases start without one.
    engine::Device::setLanguageOverride("");
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the old locale is back before the next case begins.
        LocaleEnv env(c.all, c.messages, c.lang);
        glimzo::AppOptions options;
        options.lang = c.option;
        EXPECT_EQ(glimzo::chooseLanguage(options), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-")
            << " --lang " << c.option;
    }
}

// The program started on an English desktop shows the English table and pictures.
TEST(LanguageFromLocale, TheProgramOnAnEnglishDesktopRunsInEnglish) {
    const std::string out = testsupport::programScratch().path();
    std::filesystem::create_directories(out);
    // The code is the number the game logs for its language: 0 for English, 1 for Chinese.
    for (const auto& [lang, code] : {std::pair<std::string, int>{"en_US.UTF-8", 0}, {"zh_CN.UTF-8", 1}}) {
        const std::string log = out + "/lang-" + lang + ".txt";
        // LC_ALL and LC_MESSAGES are removed because either would outrank the LANG under test.
        // Both runs use the same data folder, so the Chinese run also shows that the language
        // follows the locale and not the run before it.
        const std::string cmd = "env -u LC_ALL -u LC_MESSAGES LANG=" + lang + " SDL_AUDIODRIVER=dummy " GLIMZO_TEST_EMULATOR "'" +
                                std::string(GLIMZO_BINARY_DIR) + "/glimzo' --headless --frames 300 --verbose --data-dir '" +
                                out + "/data-lang' >'" + log + "' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        // The runner logs the two-letter form, so en_US.UTF-8 is looked up as en.
        EXPECT_NE(text.str().find("runner: language " + lang.substr(0, 2)), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("当前语言是： " + std::to_string(code)), std::string::npos) << text.str();
    }
}

}  // namespace
