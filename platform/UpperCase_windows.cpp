#include "platform/UpperCase.h"

#include <windows.h>

namespace tabscribe {

namespace {

// Letters glibc's C.UTF-8 capitalises and Windows' invariant upper case
// leaves as they are (measured over Latin, Greek, Cyrillic and their
// extensions; Windows capitalises none that glibc leaves).
constexpr struct {
    char32_t Letter;
    char32_t Capital;
} OtherCapitals[] = {
    {U'\u00B5', U'\u039C'}, {U'\u0131', U'I'},      {U'\u017F', U'S'},      {U'\u01C5', U'\u01C4'},
    {U'\u01C8', U'\u01C7'}, {U'\u01CB', U'\u01CA'}, {U'\u01F2', U'\u01F1'}, {U'\u03C2', U'\u03A3'},
    {U'\u03D0', U'\u0392'}, {U'\u03D1', U'\u0398'}, {U'\u03D5', U'\u03A6'}, {U'\u03D6', U'\u03A0'},
    {U'\u03F0', U'\u039A'}, {U'\u03F1', U'\u03A1'}, {U'\u03F5', U'\u0395'}, {U'\u1E9B', U'\u1E60'},
    {U'\u1FBE', U'\u0399'},
};

} // namespace

// Windows' invariant upper-casing, one character at a time so that no
// letter changes its length (ß stays ß, as in glibc's C.UTF-8).
char32_t UpperCaseLetter(char32_t code)
{
    for (const auto& other : OtherCapitals)
        if (other.Letter == code)
            return other.Capital;
    wchar_t in[2];
    int length = 1;
    if (code >= 0x10000) {
        in[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
        in[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        length = 2;
    } else {
        in[0] = static_cast<wchar_t>(code);
    }
    wchar_t out[4];
    const int made = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, in, length, out, 4, nullptr, nullptr, 0);
    if (made == 1 && length == 1 && (out[0] < 0xD800 || out[0] > 0xDFFF))
        return out[0];
    if (made == 2 && length == 2 && out[0] >= 0xD800 && out[0] < 0xDC00 && out[1] >= 0xDC00 && out[1] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) + (out[1] - 0xDC00);
    return code;
}

} // namespace tabscribe
