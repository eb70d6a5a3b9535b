/*
 * Looks up capitals in a UTF-8 locale of its own, so the result does not depend on the process's
 * setlocale.
 */
#include "platform/UpperCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace tabscribe {

namespace {

locale_t Utf8Locale()
{
    // Made once, at the first call, and kept until exit.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return made ? made : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}

} // namespace

char32_t UpperCaseLetter(char32_t code)
{
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), Utf8Locale()));
}

} // namespace tabscribe
