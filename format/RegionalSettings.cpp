#include "format/RegionalSettings.h"

#include "format/LocaleTexts.h"
#include "format/StrftimePattern.h"

#include <cstdint>
#include <langinfo.h>

namespace tabscribe {

namespace {

std::string Langinfo(nl_item item)
{
    const char* text = nl_langinfo(item);
    return text ? text : "";
}

// ERA entries follow each other, each ended by a NUL; their number is a
// glibc extension.
std::vector<std::string> LocaleEraEntries()
{
    std::vector<std::string> entries;
#ifdef __GLIBC__
    const auto count = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nl_langinfo(_NL_TIME_ERA_NUM_ENTRIES)));
    const char* entry = nl_langinfo(ERA);
    for (uint32_t i = 0; entry && *entry && i < count && i < 100; ++i) {
        entries.emplace_back(entry);
        entry += entries.back().size() + 1;
    }
#endif
    return entries;
}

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
    return "dddd, d mmmm yyyy";
}

} // namespace

TLocaleTexts TLocaleTexts::Current()
{
    TLocaleTexts texts;
    texts.DateFormat = Langinfo(D_FMT);
    texts.TimeFormat = Langinfo(T_FMT);
    texts.TimeFormatAmPm = Langinfo(T_FMT_AMPM);
    texts.DateTimeFormat = Langinfo(D_T_FMT);
    texts.AmText = Langinfo(AM_STR);
    texts.PmText = Langinfo(PM_STR);
    texts.DecimalPoint = Langinfo(RADIXCHAR);
    for (int i = 0; i < 12; ++i) {
        texts.ShortMonths[static_cast<size_t>(i)] = Langinfo(ABMON_1 + i);
        texts.LongMonths[static_cast<size_t>(i)] = Langinfo(MON_1 + i);
    }
    for (int i = 0; i < 7; ++i) {
        texts.ShortDays[static_cast<size_t>(i)] = Langinfo(ABDAY_1 + i);
        texts.LongDays[static_cast<size_t>(i)] = Langinfo(DAY_1 + i);
    }
    texts.Eras = LocaleEraEntries();
    return texts;
}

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
        regional.LongDateFormat = LongDateFormatFor(date, regional.ShortDateFormat);
    }
    if (!time.empty()) {
        regional.LongTimeFormat = PatternFromStrftime(time, "", regional.TimeSeparator);
        regional.ShortTimeFormat = PatternFromStrftime(WithoutSeconds(time), "", regional.TimeSeparator);
    }
    regional.TimeAMString = texts.AmText;
    regional.TimePMString = texts.PmText;
    if (!texts.DecimalPoint.empty())
        regional.DecimalSeparator = texts.DecimalPoint;
    for (size_t i = 0; i < 12; ++i) {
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
    return RegionalSettingsFrom(TLocaleTexts::Current());
}

} // namespace tabscribe
