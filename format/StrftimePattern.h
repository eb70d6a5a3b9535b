#pragma once
// Turning the C library's strftime formats (the locale's D_FMT, T_FMT, ...)
// into the date-time pattern notation, and reading the locale's era list.
// Used to fill TRegionalSettings from the process locale.

#include "format/RegionalSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace tabscribe {

// The locale's own formats that strftime's composite conversions stand for:
// %x, %X, %r and %c.
struct TStrftimeFormats {
    std::string Date;     // D_FMT
    std::string Time;     // T_FMT
    std::string TimeAmPm; // T_FMT_AMPM
    std::string DateTime; // D_T_FMT
};

// Replaces the composite conversions (%c %x %X %r %D %T %R %F) by what they
// stand for, so that only single fields remain. Bounded: a locale whose
// formats name each other ends with the conversion dropped.
std::string ExpandStrftime(std::string_view format, const TStrftimeFormats& formats);

// The text between the first two numeric date fields (%d %e %m %y %Y) of
// an expanded format, when it is punctuation ("/", ".", "-", ". "); else
// the fallback.
std::string DateSeparatorOf(std::string_view expanded, const std::string& fallback);
// The text between the first two numeric time fields (%H %I %k %l %M %S),
// likewise.
std::string TimeSeparatorOf(std::string_view expanded, const std::string& fallback);

// The order of day, month and year ("DMY", "MDY", "YMD") when the expanded
// format is just these three numeric fields with punctuation between them;
// else empty.
std::string NumericDateOrder(std::string_view expanded);

// The pattern that writes what strftime writes for the expanded format.
// Occurrences of the date separator (the time separator) in its literal
// text become "/" (":"); letters, quotes and other "/" and ":" are quoted.
// Conversions without a pattern equivalent (%j, %Z, ...) are dropped.
std::string PatternFromStrftime(std::string_view expanded, const std::string& dateSeparator,
                                const std::string& timeSeparator);

// The expanded time format without its seconds: %S goes together with the
// punctuation before it ("%H:%M:%S" -> "%H:%M") or, when none precedes it,
// with the word after it ("%H時%M分%S秒" -> "%H時%M分").
std::string WithoutSeconds(std::string_view expanded);

// The locale's eras from its ERA entries ("+:2:1990/01/01:2019/04/30:平成:%EC%Ey年"),
// oldest first. Entries of one era name are merged into the era's first
// day; eras that count backwards ("-" direction) are left out.
std::vector<TEraInfo> ErasFromLocaleEntries(const std::vector<std::string>& entries);

} // namespace tabscribe
