#include "game/content/Utils.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr long kFieldLimit = 1000000;
}  // namespace

long long Utils::str2time(const std::string& text) {
    // At most 31 characters are read, as the event data's date fields are.
    const std::string head = text.substr(0, 31);
    std::vector<long> fields;
    size_t start = 0;
    while (start <= head.size()) {
        size_t end = head.find('-', start);
        if (end == std::string::npos) end = head.size();
        if (end > start) fields.push_back(std::strtol(head.substr(start, end - start).c_str(), nullptr, 10));
        start = end + 1;
    }
    if (fields.empty()) return 0;
    // A field no calendar holds (the text came from a server) is no date at all; within this
    // bound mktime still carries a month 13 or a day 32 over, and no int arithmetic overflows.
    for (long field : fields) {
        if (field < -kFieldLimit || field > kFieldLimit) return 0;
    }
    std::tm tm{};
    tm.tm_year = static_cast<int>(fields[0]) - 1900;
    tm.tm_mon = fields.size() > 1 ? static_cast<int>(fields[1]) - 1 : 0;
    tm.tm_mday = fields.size() > 2 ? static_cast<int>(fields[2]) : 1;
    tm.tm_hour = fields.size() > 3 ? static_cast<int>(fields[3]) : 0;
    tm.tm_min = fields.size() > 4 ? static_cast<int>(fields[4]) : 0;
    tm.tm_sec = 0;
    tm.tm_isdst = 0;
    return static_cast<long long>(std::mktime(&tm));
}

bool Utils::parseDate(const std::string& text, long long& into) {
    into = 0;
    if (text.empty() || text.size() > 31) return false;
    int fields = 0;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(text.find('-', start), text.size());
        if (end == start || end - start > 4) return false;
        for (size_t i = start; i < end; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        if (fields == 0) {
            const long year = std::strtol(text.substr(start, end - start).c_str(), nullptr, 10);
            if (year < 1970 || year > 9999) return false;
        }
        ++fields;
        if (end == text.size()) break;
        start = end + 1;
    }
    if (fields > 6) return false;
    into = static_cast<long long>(str2time(text));
    return true;
}
