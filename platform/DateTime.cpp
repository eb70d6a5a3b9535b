/*
 * Converts between calendar dates and a running day number, and checks, builds and rounds
 * date-time values on top of that. Both directions count in years that start in March and in eras
 * of 400 years, or 146097 days, so a leap day is the last day of its year. The two conversions
 * check nothing themselves; IsValidDate and DateTimeFromDayAndMs hold the range of years 1 to
 * 9999.
 */
#include "platform/DateTime.h"

#include "platform/Errors.h"

#include <string>

namespace tabscribe {

namespace {
// Howard Hinnant's days_from_civil, shifted so that 0001-01-01 is day 1.
constexpr int64_t kUnixEpochFromYearOne = 719162; // days from 0001-01-01 to 1970-01-01

int64_t DaysFromUnixEpoch(int64_t y, unsigned m, unsigned d)
{
    // January and February belong to the year before, which puts the leap day at the end.
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is shifted first to round down: -1 gives
    // era -1 and year 399 of it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March counts as month 0 and February as 11. The formula gives the days before the month: 0
    // for March, 31 for April, 306 for January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
} // namespace

int64_t DaysFromCivil(int year, int month, int day)
{
    return DaysFromUnixEpoch(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochFromYearOne
        + 1;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day)
{
    // Moves the start to 0000-03-01, so day 1 becomes 306, the place of January 1 in a March year.
    int64_t z = days - 1 - kUnixEpochFromYearOne + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. For doe 1460, the first leap day of the era,
    // 1459 / 365 gives year 3, where a plain division would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Undoes the shift: January and February go back to the following calendar year.
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

int DayOfWeek(int year, int month, int day)
{
    // Day 1 (0001-01-01) was a Monday.
    const int64_t n = DaysFromCivil(year, month, day);
    // Day 7, the first Sunday, gives 0.
    return static_cast<int>(n % 7);
}

bool IsValidDate(int year, int month, int day)
{
    // The month must be checked before it is used as an index below.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= length;
}

bool IsValidTime(int hour, int minute, int second, int millisecond)
{
    // 24:00 and a leap second of 60 are refused.
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0
        && millisecond < 1000;
}

TDateTime DateTimeFromDayAndMs(int64_t days, int64_t msOfDay)
{
    // A full 86400000 ms is refused, as it is midnight of the next day.
    if (days < 1 || days > DaysFromCivil(9999, 12, 31) || msOfDay < 0 || msOfDay >= 86400000)
        throw EConvertError("Invalid date/time value (day " + std::to_string(days) + ", " + std::to_string(msOfDay)
                            + " ms)");
    TDateTime value;
    CivilFromDays(days, value.Year, value.Month, value.Day);
    // 45296789 ms gives 12:34:56.789.
    value.Hour = static_cast<int>(msOfDay / 3600000);
    value.Minute = static_cast<int>(msOfDay / 60000 % 60);
    value.Second = static_cast<int>(msOfDay / 1000 % 60);
    value.Millisecond = static_cast<int>(msOfDay % 1000);
    return value;
}

TDateTime RoundedToSecond(const TDateTime& value)
{
    TDateTime rounded = value;
    rounded.Millisecond = 0;
    if (value.Millisecond < 500)
        return rounded;
    if (++rounded.Second < 60)
        return rounded;
    rounded.Second = 0;
    if (++rounded.Minute < 60)
        return rounded;
    rounded.Minute = 0;
    if (++rounded.Hour < 24)
        return rounded;
    // Going through the day number handles month ends and leap years: 2024-02-28 23:59:59.500
    // becomes 2024-02-29 00:00:00.
    const int64_t nextDay = DaysFromCivil(value.Year, value.Month, value.Day) + 1;
    if (nextDay > DaysFromCivil(9999, 12, 31)) {
        // Starts again from value, because rounded already has its minutes and seconds zeroed and
        // its hour at 24.
        TDateTime last = value;
        last.Millisecond = 0;
        return last;
    }
    rounded.Hour = 0;
    CivilFromDays(nextDay, rounded.Year, rounded.Month, rounded.Day);
    return rounded;
}

} // namespace tabscribe
