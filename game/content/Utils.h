// Small conversions for the downloaded event data.
#pragma once

#include <ctime>
#include <string>

// Date helpers of the event data.
class Utils {
public:
    // "year-month-day-hour-minute[-second]" in local time to seconds since the epoch
    // (seconds taken as 0, no daylight saving); empty fields are skipped; no field gives 0.
    // Missing trailing fields count as the start of their period (month 1, day 1, 0 h, 0 min).
    // Seconds since the epoch as long long, not time_t: the game is built with a 64-bit
    // time_t on 32-bit ARM, code that calls it (the tests) may not be.
    static long long str2time(const std::string& text);
    // The same for a date of the event data, strictly: one to six fields of decimal digits
    // joined by single dashes, a year from 1970 to 9999 and at most 31 characters; false for
    // anything else, which str2time would have read as some other date or as none.
    static bool parseDate(const std::string& text, long long& into);
};
