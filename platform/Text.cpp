#include "platform/Text.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace tabscribe {

namespace {

// One decoded code point, or the raw byte (as a negative number) when the
// input is no valid UTF-8 there.
long NextCodePoint(std::string_view text, size_t& pos)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + static_cast<size_t>(length) > text.size()) {
        ++pos;
        return -static_cast<long>(lead) - 1;
    }
    long code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[pos + static_cast<size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return -static_cast<long>(lead) - 1;
        }
        code = (code << 6) | (next & 0x3F);
    }
    pos += static_cast<size_t>(length);
    return code;
}

void AppendUtf8(std::string& out, long code)
{
    if (code < 0) {
        out.push_back(static_cast<char>(-code - 1));
    } else if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

locale_t Utf8Locale()
{
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return made ? made : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}

long FoldCase(long code)
{
    if (code < 0)
        return code;
    if (code < 0x80)
        return code >= 'a' && code <= 'z' ? code - 32 : code;
    return static_cast<long>(towupper_l(static_cast<wint_t>(code), Utf8Locale()));
}

} // namespace

std::string UpperCaseAtoZ(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

bool SameText(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

std::string UpperCaseUnicode(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
        AppendUtf8(result, FoldCase(NextCodePoint(text, pos)));
    return result;
}

} // namespace tabscribe
