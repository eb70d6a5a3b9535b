/*
 * Fills the locale texts from nl_langinfo, one query per item, and copies each answer into a
 * string of its own. The copies matter because a later nl_langinfo or setlocale call may overwrite
 * the returned text. Era entries need a separate walk, as they come as one block of memory.
 */
#include "format/LocaleTexts.h"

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
    // glibc returns this count as an integer in the pointer value itself, so the pointer is
    // converted and must not be dereferenced.
    const auto count = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nl_langinfo(_NL_TIME_ERA_NUM_ENTRIES)));
    const char* entry = nl_langinfo(ERA);
    for (uint32_t i = 0; entry && *entry && i < count && i < 100; ++i) {
        entries.emplace_back(entry);
        // Steps over the text and its NUL: after "ab" the next entry starts 3 bytes on.
        entry += entries.back().size() + 1;
    }
#endif
    return entries;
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

} // namespace tabscribe
