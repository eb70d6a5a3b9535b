#pragma once
// The texts of a C library locale that the regional settings are made of,
// as nl_langinfo gives them, and the conversion into TRegionalSettings.
// Current() reads them with nl_langinfo (LocaleTexts_langinfo.cpp) or, on
// Windows, from the user's regional settings (LocaleTexts_windows.cpp).

#include "format/RegionalSettings.h"

#include <array>
#include <string>
#include <vector>

namespace tabscribe {

struct TLocaleTexts {
    std::string DateFormat;                  // D_FMT, strftime notation
    std::string TimeFormat;                  // T_FMT
    std::string TimeFormatAmPm;              // T_FMT_AMPM
    std::string DateTimeFormat;              // D_T_FMT
    std::string AmText;                      // AM_STR
    std::string PmText;                      // PM_STR
    std::string DecimalPoint;                // RADIXCHAR
    std::array<std::string, 12> ShortMonths; // ABMON_1..12
    std::array<std::string, 12> LongMonths;  // MON_1..12
    std::array<std::string, 7> ShortDays;    // ABDAY_1..7, Sunday first
    std::array<std::string, 7> LongDays;     // DAY_1..7
    std::vector<std::string> Eras;           // ERA entries

    // The texts of the calling thread's current locale (uselocale, else
    // the process locale); on Windows, of the user's locale, the formats
    // in strftime notation and no eras.
    static TLocaleTexts Current();
};

// Regional settings from locale texts: the formats converted into pattern
// notation, the separators taken from the date and time formats. A format
// that the locale leaves empty keeps the default.
TRegionalSettings RegionalSettingsFrom(const TLocaleTexts& texts);

} // namespace tabscribe
