// Fuzz target: the command line, as `glimzo` gets it and as NativeGame.start receives it.
// The first byte picks the form: the rest is either arguments as bytes (split at zero
// bytes, as argv holds them) or Java strings as UTF-16 units (split at U+0000), converted
// the way the bridge converts them. Whatever the parser takes must be a value the game can
// use; what it refuses it says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzEnv.h"
#include "app/desktop/AppOptions.h"
#include "app/jni/Utf16.h"
#include "engine/base/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::string> args;
    if (data[0] & 1) {
        std::u16string units((size - 1) / 2, u'\0');
        if (!units.empty()) std::memcpy(units.data(), data + 1, units.size() * 2);
        std::size_t start = 0;
        for (std::size_t i = 0; i <= units.size(); ++i) {
            if (i == units.size() || units[i] == u'\0') {
                args.push_back(glimzo::jni::utf16ToUtf8(std::u16string_view(units).substr(start, i - start)));
                start = i + 1;
            }
        }
    } else {
        const std::string text = fuzzenv::asText(data + 1, size - 1);
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\0') {
                args.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        }
    }
    if (args.size() > 32) args.resize(32);

    glimzo::AppOptions options;
    const glimzo::ParseOutcome outcome = glimzo::parseAppOptions(args, options);
    if (!outcome.ok) {
        if (outcome.error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    // A clock the dates can hold, in whole seconds.
    if (options.clockEpoch) {
        const double t = *options.clockEpoch;
        if (!(t >= 0 && t <= static_cast<double>(engine::Clock::kLatestSeconds)) || t != static_cast<double>(static_cast<long long>(t)))
            std::abort();
    }
    if (options.width < 0 || options.height < 0 || (options.frames && *options.frames < 0)) std::abort();
    for (const glimzo::ScreenshotRequest& shot : options.screenshots)
        if (shot.frame < 0 || shot.file.empty()) std::abort();
    if (!options.lang.empty() && options.lang != "zh" && options.lang != "en") std::abort();
    return 0;
}
