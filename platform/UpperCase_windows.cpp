#include "platform/UpperCase.h"

#include <windows.h>

namespace tabscribe {

// Windows' invariant upper-casing, one character at a time so that no
// letter changes its length (ß stays ß, as in glibc's C.UTF-8).
char32_t UpperCaseLetter(char32_t code)
{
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
