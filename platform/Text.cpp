/*
 * Compares and capitalises UTF-8 text one code point at a time without losing malformed bytes.
 * NextCodePoint turns such a byte into a negative number, FoldCase passes it through, and
 * AppendCodePoint turns it back.
 */
#include "platform/Text.h"

#include "platform/UpperCase.h"
#include "platform/Utf8.h"

namespace tabscribe {

namespace {

// One decoded code point, or the raw byte (as a negative number) when the
// input is no valid UTF-8 there.
long NextCodePoint(std::string_view text, size_t& pos)
{
    if (const std::optional<char32_t> code = DecodeUtf8(text, pos))
        return static_cast<long>(*code);
    // A failed decode leaves pos alone, so one byte is consumed here. Byte 0x80 becomes -129,
    // which can equal no real code point.
    return -static_cast<long>(static_cast<unsigned char>(text[pos++])) - 1;
}

void AppendCodePoint(std::string& out, long code)
{
    if (code < 0)
        out.push_back(static_cast<char>(-code - 1));
    else
        AppendUtf8(out, static_cast<char32_t>(code));
}

long FoldCase(long code)
{
    if (code < 0)
        return code;
    if (code < 0x80)
        return code >= 'a' && code <= 'z' ? code - 32 : code;
    return static_cast<long>(UpperCaseLetter(static_cast<char32_t>(code)));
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
    // Byte lengths are not compared up front, since letters that fold alike can differ in encoded
    // size.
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
        AppendCodePoint(result, FoldCase(NextCodePoint(text, pos)));
    return result;
}

} // namespace tabscribe
