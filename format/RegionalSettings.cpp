/*
 * Builds the regional settings by laying a locale's texts over the built-in defaults. The date and
 * time formats are first expanded, then yield their separators, and only then become patterns,
 * because the pattern conversion takes the separator as input.
 */
#include "format/RegionalSettings.h"

#include "format/LocaleTexts.h"
#include "format/StrftimePattern.h"

namespace tabscribe {

namespace {

// The long date: the day name and the long month name, in the order of
// the short date when that is plain numbers with punctuation between;
// otherwise the short date stands in.
std::string LongDateFormatFor(const std::string& expandedDate, const std::string& shortDate)
{
    const std::string order = NumericDateOrder(expandedDate);
    if (order.empty())
        return shortDate;
    if (order == "MDY")
        return "dddd, mmmm d, yyyy";
    if (order == "YMD")
        return "dddd, yyyy mmmm d";
    // Any non-empty order other than the two above ends up here.
    return "dddd, d mmmm yyyy";
}

} // namespace

TRegionalSettings RegionalSettingsFrom(const TLocaleTexts& texts)
{
    TRegionalSettings regional;
    const TStrftimeFormats formats{texts.DateFormat, texts.TimeFormat, texts.TimeFormatAmPm, texts.DateTimeFormat};
    const std::string date = ExpandStrftime(texts.DateFormat, formats);
    const std::string time = ExpandStrftime(texts.TimeFormat, formats);
    regional.DateSeparator = DateSeparatorOf(date, regional.DateSeparator);
    regional.TimeSeparator = TimeSeparatorOf(time, regional.TimeSeparator);
    if (!date.empty()) {
        regional.ShortDateFormat = PatternFromStrftime(date, regional.DateSeparator, "");
        // Needs ShortDateFormat from the line above, which comes back unchanged when no numeric
        // order is found.
        regional.LongDateFormat = LongDateFormatFor(date, regional.ShortDateFormat);
    }
    if (!time.empty()) {
        regional.LongTimeFormat = PatternFromStrftime(time, "", regional.TimeSeparator);
        regional.ShortTimeFormat = PatternFromStrftime(WithoutSeconds(time), "", regional.TimeSeparator);
    }
    // Copied without a test for empty: a locale with no AM and PM texts gets empty strings, not
    // the default "AM" and "PM".
    regional.TimeAMString = texts.AmText;
    regional.TimePMString = texts.PmText;
    if (!texts.DecimalPoint.empty())
        regional.DecimalSeparator = texts.DecimalPoint;
    for (size_t i = 0; i < 12; ++i) {
        // Tested name by name, so a locale lacking one month's name keeps the English default for
        // that month alone.
        if (!texts.ShortMonths[i].empty())
            regional.ShortMonthNames[i] = texts.ShortMonths[i];
        if (!texts.LongMonths[i].empty())
            regional.LongMonthNames[i] = texts.LongMonths[i];
    }
    for (size_t i = 0; i < 7; ++i) {
        if (!texts.ShortDays[i].empty())
            regional.ShortDayNames[i] = texts.ShortDays[i];
        if (!texts.LongDays[i].empty())
            regional.LongDayNames[i] = texts.LongDays[i];
    }
    regional.Eras = ErasFromLocaleEntries(texts.Eras);
    return regional;
}

TRegionalSettings TRegionalSettings::FromLocale()
{
    // Reads the locale on each call and caches nothing, so a later locale change reaches only
    // settings built afterwards.
    return RegionalSettingsFrom(TLocaleTexts::Current());
}

} // namespace tabscribe
