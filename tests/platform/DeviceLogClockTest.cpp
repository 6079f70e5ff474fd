// The device language (override, then locale variables), the capturable log, and the clock
// that tests and the headless runner fix and advance.
#include "PlatformTestSupport.h"

#include "engine/base/Clock.h"
#include "engine/platform/Device.h"

#include <ctime>
#include <map>
#include <optional>

using engine::Device;
using engine::LanguageType;
using platform_test::LogCapture;

namespace {

// Restores the listed environment variables when it goes out of scope.
class EnvGuard {
public:
    // Only remembers the values; the test changes them afterwards. Each is copied into a string
    // because the pointer from getenv may not survive a later setenv. A variable that was not set
    // is kept as nullopt, apart from one set to an empty text.
    explicit EnvGuard(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early.
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        // The C library has to read TZ again, or later local times would still use the test's
        // zone. For guards over locale variables it changes nothing.
        tzset();
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The code is the lower-cased language part before any separator, so "ZH_tw" gives "zh". The C and
// POSIX locales, a single letter and digits give an empty code.
TEST(DeviceTest, LocaleTextsGiveLanguageCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh"}, {"en_US", "en"},  {"fr-FR", "fr"}, {"de_DE@euro", "de"}, {"ja", "ja"},
        {"C", ""},             {"POSIX", ""},    {"C.UTF-8", ""}, {"", ""},             {"x", ""},
        {"ZH_tw", "zh"},       {"12_34", ""},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(Device::languageCodeFromLocale(locale), code) << locale;
    EXPECT_EQ(Device::languageTypeFromCode("zh"), LanguageType::Chinese);
    EXPECT_EQ(Device::languageTypeFromCode("en"), LanguageType::English);
    EXPECT_EQ(Device::languageTypeFromCode("sv"), LanguageType::Other);
    // The numbers are pinned as well as the names, so reordering the enumeration fails here.
    EXPECT_EQ(static_cast<int>(LanguageType::English), 0);
    EXPECT_EQ(static_cast<int>(LanguageType::Chinese), 1);
}

TEST(DeviceTest, OverrideWinsThenLcAllThenLcMessagesThenLang) {
    // Has to come before the first unsetenv, or the original values would be lost. It does not
    // cover the language override, which the test clears itself.
    EnvGuard guard({"LC_ALL", "LC_MESSAGES", "LANG"});
    // The override is shared by the whole process and would hide every variable below.
    Device::setLanguageOverride("");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(Device::getLanguageCode(), "en") << "no locale at all reads as English";

    // The variables are filled from lowest to highest priority, each new one hiding those before
    // it, while LANG stays Chinese throughout.
    setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(Device::getLanguageCode(), "zh");
    EXPECT_EQ(Device::getLanguage(), LanguageType::Chinese);
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Device::getLanguageCode(), "fr");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(Device::getLanguageCode(), "de");
    setenv("LC_ALL", "", 1);  // empty variables do not count
    EXPECT_EQ(Device::getLanguageCode(), "fr");
    // Unlike an empty variable, "C" ends the search: LANG still says zh_CN, yet the answer is
    // English.
    setenv("LC_MESSAGES", "C", 1);
    EXPECT_EQ(Device::getLanguageCode(), "en") << "the C locale reads as English";

    Device::setLanguageOverride("zh");
    EXPECT_EQ(Device::getLanguageCode(), "zh");
    EXPECT_EQ(Device::getLanguage(), LanguageType::Chinese);
    // An override goes through the same parsing as a locale, so "en_GB" is cut to "en".
    Device::setLanguageOverride("en_GB");
    EXPECT_EQ(Device::getLanguageCode(), "en");
    Device::setLanguageOverride("");
    EXPECT_EQ(Device::getLanguageCode(), "en");
    // With LC_MESSAGES at "C", a cleared override and a leftover "en_GB" would both read as
    // English. Russian shows that the variables count again.
    setenv("LC_MESSAGES", "ru_RU", 1);
    EXPECT_EQ(Device::getLanguage(), LanguageType::Russian);
}

TEST(LogTest, SinkCapturesFormattedLinesWithLevelsAndTags) {
    {
        // The inner scope ends the capture before the second half of the test installs its own
        // sink.
        LogCapture log;
        engine::log("HttpRequest FAILD!! err=%d", 0);
        engine::logTagged(engine::LogLevel::Warn, "splash", "%s has %d items", "list", 3);
        // From here lines below Warn are dropped, so three of the four calls are captured. The
        // level is global, which is why it is lowered to Debug again before the checks.
        engine::setLogLevel(engine::LogLevel::Warn);
        engine::log("dropped below the level");
        // A null tag falls back to the same default tag that engine::log uses.
        engine::logTagged(engine::LogLevel::Error, nullptr, "kept %.1f", 2.5);
        engine::setLogLevel(engine::LogLevel::Debug);

        auto lines = log.lines();
        // An ASSERT, because the checks below index up to lines[2] and would read past the end of
        // a shorter list.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].message, "HttpRequest FAILD!! err=0");
        EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
        EXPECT_EQ(lines[0].tag, "glimzo");
        EXPECT_EQ(lines[1].message, "list has 3 items");
        EXPECT_EQ(lines[1].tag, "splash");
        EXPECT_EQ(lines[1].level, engine::LogLevel::Warn);
        EXPECT_EQ(lines[2].message, "kept 2.5");
        EXPECT_EQ(lines[2].tag, "glimzo");
    }
    // The previous sink is back once the capture ends.
    std::vector<std::string> outer;
    // The former sink is returned and must be put back before this test ends, since the lambda
    // refers to the local vector. Only "outer" may arrive in it: the nested capture takes "inner"
    // and then gives the sink back.
    auto previous = engine::setLogSink([&](engine::LogLevel, const std::string&, const std::string& m) { outer.push_back(m); });
    { LogCapture inner; engine::log("inner"); }
    engine::log("outer");
    engine::setLogSink(previous);
    EXPECT_EQ(outer, std::vector<std::string>{"outer"});
}

TEST(ClockTest, FixedClockAdvancesByFramesAndBreaksDownToLocalTime) {
    EnvGuard guard({"TZ"});
    engine::Clock::setFixed(1700000000.0);  // 2023-11-14 22:13:20 UTC
    EXPECT_TRUE(engine::Clock::isFixed());
    // 90 steps of 1/60 s make 1.5 s. The sum is compared with a tolerance because 1/60 is not
    // exact in binary and each addition rounds at this magnitude.
    for (int i = 0; i < 90; ++i) engine::Clock::advance(1.0 / 60.0);
    EXPECT_NEAR(engine::Clock::now(), 1700000001.5, 1e-4);
    // Whole seconds are cut, not rounded: 1.5 s past the start still reads as one second.
    EXPECT_EQ(engine::Clock::nowSeconds(), 1700000001);
    EXPECT_NEAR(static_cast<double>(engine::Clock::nowMillis()), 1700000001500.0, 1.0);

    struct Case {
        const char* tz;
        int year, month, day, hour, minute, second;
    };
    // The start at 22:13:20 plus 1.5 s, cut, gives second 21 in each zone. In POSIX zone texts the
    // sign is reversed: "CST-8" lies east of UTC and "EST5" five hours west, hence 22 - 5 = 17.
    const Case cases[] = {
        {"UTC0", 2023, 11, 14, 22, 13, 21},
        {"CST-8", 2023, 11, 15, 6, 13, 21},  // eight hours east: the next morning
        {"EST5", 2023, 11, 14, 17, 13, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        // Makes the C library take up the zone just set before the time is broken down.
        tzset();
        std::tm t = engine::Clock::localTime();
        EXPECT_EQ(t.tm_year + 1900, c.year);
        EXPECT_EQ(t.tm_mon + 1, c.month);
        EXPECT_EQ(t.tm_mday, c.day);
        EXPECT_EQ(t.tm_hour, c.hour);
        EXPECT_EQ(t.tm_min, c.minute);
        EXPECT_EQ(t.tm_sec, c.second);
    }
    // The fixed time is shared by the whole process, so it has to be lifted before other tests
    // run.
    engine::Clock::useSystemClock();
    EXPECT_FALSE(engine::Clock::isFixed());
    EXPECT_GT(engine::Clock::nowSeconds(), 1700000001) << "the system clock is back";
}

// Past January 2038 a 32-bit time_t wraps (armhf's default): the break-down must not.
TEST(ClockTest, TimesPast2038BreakDownToTheirDates) {
    EnvGuard guard({"TZ"});
    struct Case {
        const char* tz;
        int64_t epoch;
        int year, month, day, hour, minute;
    };
    // The first two rows lie on either side of 2^31 but within the same minute, and a wrapped
    // value would land in 1901. 4102444800 is midnight UTC at the start of 2100, so eight hours
    // east it is 08:00 and five hours west still 19:00 on the last day of 2099.
    const Case cases[] = {
        {"UTC0", 2147483647, 2038, 1, 19, 3, 14},  // the last second a 32-bit time_t holds
        {"UTC0", 2147483648, 2038, 1, 19, 3, 14},
        {"UTC0", 2225000000, 2040, 7, 4, 7, 33},
        {"CST-8", 4102444800, 2100, 1, 1, 8, 0},
        {"EST5", 4102444800, 2099, 12, 31, 19, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.epoch));
        setenv("TZ", c.tz, 1);
        tzset();
        // The time is passed in as 64 bits, so this test neither fixes the clock nor has to
        // restore it.
        std::tm t = engine::Clock::localTime(c.epoch);
        EXPECT_EQ(t.tm_year + 1900, c.year);
        EXPECT_EQ(t.tm_mon + 1, c.month);
        EXPECT_EQ(t.tm_mday, c.day);
        EXPECT_EQ(t.tm_hour, c.hour);
        EXPECT_EQ(t.tm_min, c.minute);
    }
}

}  // namespace
