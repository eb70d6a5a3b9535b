/*
 * Turns Access's stored day count into a TDateTime, refusing values outside the range Access
 * allows.
 */
#include "platform/access/AccessDate.h"

#include "platform/Errors.h"

#include <cmath>
#include <cstdio>

namespace tabscribe {

namespace {

constexpr int64_t kMsPerDay = 86400000;

[[noreturn]] void OutOfRange(double stored)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", stored);
    throw EConvertError(std::string("Date/Time value ") + text + " is outside the years 100 to 9999");
}

} // namespace

TDateTime DecodeAccessDateTime(double stored)
{
    // Must precede the cast to int64_t, which is undefined for NaN or huge values.
    if (!std::isfinite(stored) || std::fabs(stored) > 1e7)
        OutOfRange(stored);
    const double whole = std::trunc(stored);
    int64_t days = static_cast<int64_t>(whole);
    // For -1.25 this gives 0.25 of a day, 21600000 ms, added forward to day -1.
    int64_t ms = std::llround(std::fabs(stored - whole) * static_cast<double>(kMsPerDay));
    if (ms >= kMsPerDay) { // rounded up to the next midnight
        ms -= kMsPerDay;
        ++days;
    }
    // Checked after rounding, which may have moved the value past the last day.
    const int64_t day = DaysFromCivil(1899, 12, 30) + days;
    if (day < DaysFromCivil(100, 1, 1) || day > DaysFromCivil(9999, 12, 31))
        OutOfRange(stored);
    return DateTimeFromDayAndMs(day, ms);
}

} // namespace tabscribe
