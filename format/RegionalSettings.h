#pragma once
// The user's regional settings that value texts and date-time patterns use.
// Filled from the process locale (LC_TIME, LC_NUMERIC) or set by tests.
// Patterns use the date-time pattern notation of the dialect files
// (d, m, y, h, n, s, ampm, ...), not strftime's.

#include <array>
#include <string>
#include <vector>

namespace tabscribe {

struct TEraInfo {
    std::string Name;      // full era name ("Heisei")
    std::string ShortName; // abbreviation written by g ("H"); empty: the full name
    int StartYear = 1;     // first Gregorian year of the era
    int StartMonth = 1;
    int StartDay = 1;
    int YearOffset = 0; // era year = Gregorian year - StartYear + 1 + YearOffset
};

struct TRegionalSettings {
    std::string ShortDateFormat = "m/d/yyyy";
    std::string LongDateFormat = "dddd, mmmm d, yyyy";
    std::string ShortTimeFormat = "h:nn AMPM";
    std::string LongTimeFormat = "h:nn:ss AMPM";
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    std::string DecimalSeparator = ".";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    // Index 0 is Sunday.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    // The alternative calendar's eras, oldest first. Empty: the Gregorian
    // year stands in for the era year and the era name is empty.
    std::vector<TEraInfo> Eras;

    // United States English, the neutral settings tests start from.
    static TRegionalSettings Default() { return {}; }
    // The settings of the current process locale (setlocale(LC_ALL, "") first).
    static TRegionalSettings FromLocale();
};

} // namespace tabscribe
