/*
 * Fills the locale texts from the Windows user locale, so the conversion into regional settings
 * needs no Windows branch. Date and time pictures are rewritten in strftime notation, while names
 * and symbols are only converted from UTF-16 to UTF-8.
 */
#include "format/LocaleTexts.h"

#include "format/WindowsDatePattern.h"

#include <windows.h>

namespace tabscribe {

namespace {

// One text of the user's locale, in UTF-8; empty when Windows has none.
std::string LocaleText(LCTYPE item)
{
    wchar_t wide[256];
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, wide, 256);
    // The returned length counts the terminating NUL: 0 means failure and 1 an empty text. Passing
    // length - 1 below keeps the NUL out of the result.
    if (length <= 1)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, text.data(), size, nullptr, nullptr);
    return text;
}

} // namespace

// The user's regional settings. Windows names Monday first; the eras of an
// alternative calendar are not read.
TLocaleTexts TLocaleTexts::Current()
{
    TLocaleTexts texts;
    texts.DateFormat = StrftimeFromWindowsPicture(LocaleText(LOCALE_SSHORTDATE));
    texts.TimeFormat = StrftimeFromWindowsPicture(LocaleText(LOCALE_STIMEFORMAT));
    // Reads texts.TimeFormat, so that must be set first; a format without %p gets the fixed
    // 12-hour one.
    texts.TimeFormatAmPm = texts.TimeFormat.find("%p") != std::string::npos ? texts.TimeFormat : "%I:%M:%S %p";
    texts.DateTimeFormat = StrftimeFromWindowsPicture(LocaleText(LOCALE_SLONGDATE)) + " " + texts.TimeFormat;
    texts.AmText = LocaleText(LOCALE_S1159);
    texts.PmText = LocaleText(LOCALE_S2359);
    texts.DecimalPoint = LocaleText(LOCALE_SDECIMAL);
    for (LCTYPE i = 0; i < 12; ++i) {
        texts.ShortMonths[i] = LocaleText(LOCALE_SABBREVMONTHNAME1 + i);
        texts.LongMonths[i] = LocaleText(LOCALE_SMONTHNAME1 + i);
    }
    texts.ShortDays[0] = LocaleText(LOCALE_SABBREVDAYNAME7);
    texts.LongDays[0] = LocaleText(LOCALE_SDAYNAME7);
    for (LCTYPE i = 1; i < 7; ++i) {
        // For i = 1 this asks for day name 1, Monday; Sunday, number 7 on Windows, went into index
        // 0 above.
        texts.ShortDays[i] = LocaleText(LOCALE_SABBREVDAYNAME1 + i - 1);
        texts.LongDays[i] = LocaleText(LOCALE_SDAYNAME1 + i - 1);
    }
    return texts;
}

} // namespace tabscribe
