// Fuzz target: the event server's request handling (tools/event-server). The first byte
// picks what the rest is: a request path and its "channel" parameter (split at the first
// zero byte), resolved against a small event folder; a body whose relative dates ("today",
// "today+3d") are rewritten for a day taken from the input; or a day as `--day` takes it.
// A request may only ever be answered from a file inside the folder, a channel or path the
// checks take holds no way out of it, and a body without relative dates is served as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzEnv.h"
#include "event-server/EventServer.h"

namespace {

using eventserver::EventServer;

const EventServer& server() {
    static const EventServer* made = [] {
        const std::string dir = fuzzenv::scratchDir() + "events";
        std::filesystem::create_directories(dir + "/public/static");
        std::ofstream(dir + "/getConfig.json") << R"({"lottery":2,"begin":"today","end":"today+3d"})";
        std::ofstream(dir + "/getConfig.huawei.json") << R"({"lottery":3})";
        std::ofstream(dir + "/getLottery.json") << R"([{"type":2,"begin":"today-1d","end":"today+7d"}])";
        std::ofstream(dir + "/public/static/challenge.json") << R"({"data":[]})";
        // A file outside the folder that no request may reach.
        std::ofstream(fuzzenv::scratchDir() + "secret.json") << R"({"secret":1})";
        return new EventServer(dir, [](const std::string&) {});
    }();
    return *made;
}

bool hasDotDot(const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    if (size == 0) return 0;
    const std::string text = fuzzenv::asText(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            const std::size_t cut = text.find('\0');
            const std::string path = text.substr(0, cut);
            const std::string channel = cut == std::string::npos ? std::string() : text.substr(cut + 1);
            const eventserver::Reply reply = server().resolve(path, channel);
            if (reply.status == 200) {
                if (reply.file.empty() || !EventServer::isSafeRelativePath(reply.file) || hasDotDot(reply.file) ||
                    reply.body.find("secret") != std::string::npos)
                    std::abort();
            }
            if (EventServer::isSafeChannel(channel) &&
                (channel.find('/') != std::string::npos || channel.find('\\') != std::string::npos ||
                 channel.find('\0') != std::string::npos || channel == ".." || channel == "."))
                std::abort();
            if (EventServer::isSafeRelativePath(path) &&
                (path.empty() || path[0] == '/' || hasDotDot(path) || path.find('\\') != std::string::npos ||
                 path.find('\0') != std::string::npos))
                std::abort();
            break;
        }
        case 1: {
            eventserver::Day day;
            if (text.size() >= 4) {
                day.year = 1970 + (static_cast<uint8_t>(text[0]) | static_cast<uint8_t>(text[1]) << 8) % 8030;
                day.month = 1 + static_cast<uint8_t>(text[2]) % 12;
                day.day = 1 + static_cast<uint8_t>(text[3]) % 28;
            }
            const std::string body = text.size() >= 4 ? text.substr(4) : text;
            const std::string served = EventServer::expandRelativeDates(body, day);
            if (body.find("\"today") == std::string::npos && served != body) std::abort();
            break;
        }
        default: {
            eventserver::Day day;
            if (EventServer::parseDay(text, day)) {
                static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
                if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > kDays[day.month - 1]) std::abort();
                const bool leap = (day.year % 4 == 0 && day.year % 100 != 0) || day.year % 400 == 0;
                if (day.month == 2 && day.day == 29 && !leap) std::abort();
                if (text.size() != 10) std::abort();  // "YYYY-MM-DD" and nothing else
            }
            break;
        }
    }
    return 0;
}
