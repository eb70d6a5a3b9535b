#include "export/StringQuoting.h"

#include "platform/Errors.h"

#include <algorithm>

namespace tabscribe {

TStringQuoting::TStringQuoting(std::string delimiter, std::string escape, std::string carriageReturn)
    : FDelimiter(std::move(delimiter))
    , FEscape(std::move(escape))
    , FCarriageReturn(std::move(carriageReturn))
{
    if (!FDelimiter.empty())
        FSpecial[static_cast<unsigned char>(FDelimiter.front())] = true;
    if (!FEscape.empty())
        FSpecial[static_cast<unsigned char>(FEscape.front())] = true;
    if (!FCarriageReturn.empty())
        FSpecial['\r'] = true;
    FSpecial['\0'] = true;
    for (size_t byte = 0; byte < FSpecial.size(); ++byte)
        if (FSpecial[byte])
            FSpecialBytes[FSpecialCount++] = static_cast<char>(byte);
}

void TStringQuoting::Append(std::string& out, std::string_view text) const
{
    // A big text gets its room at once, with some to spare for the rest of
    // the line, so that the line holding it is not moved (and for a moment
    // held twice) when the text or its closing is appended.
    if (text.size() >= 64 * 1024)
        out.reserve(out.size() + text.size() + text.size() / 64 + 2 * FDelimiter.size() + 64);
    out += FDelimiter;
    // A short text is scanned byte by byte; in a long one each special byte
    // is looked for with memchr, which passes over plain text much faster.
    if (text.size() < 64)
        AppendShort(out, text);
    else
        AppendLong(out, text);
    out += FDelimiter;
}

void TStringQuoting::AppendShort(std::string& out, std::string_view text) const
{
    size_t pos = 0;
    while (pos < text.size()) {
        // Copy the stretch up to the next byte where something may need doing.
        size_t stop = pos;
        while (stop < text.size() && !FSpecial[static_cast<unsigned char>(text[stop])])
            ++stop;
        out.append(text, pos, stop - pos);
        if (stop == text.size())
            break;
        pos = AppendSpecial(out, text, stop);
    }
}

void TStringQuoting::AppendLong(std::string& out, std::string_view text) const
{
    std::array<size_t, 4> next{};
    for (size_t k = 0; k < FSpecialCount; ++k)
        next[k] = text.find(FSpecialBytes[k]);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t stop = std::string_view::npos;
        for (size_t k = 0; k < FSpecialCount; ++k)
            stop = std::min(stop, next[k]);
        if (stop == std::string_view::npos) {
            out.append(text, pos);
            break;
        }
        out.append(text, pos, stop - pos);
        pos = AppendSpecial(out, text, stop);
        for (size_t k = 0; k < FSpecialCount; ++k)
            if (next[k] != std::string_view::npos && next[k] < pos)
                next[k] = text.find(FSpecialBytes[k], pos);
    }
}

size_t TStringQuoting::AppendSpecial(std::string& out, std::string_view text, size_t pos) const
{
    const std::string_view rest = text.substr(pos);
    if (!FDelimiter.empty() && rest.starts_with(FDelimiter)) {
        out += FDelimiter;
        out += FDelimiter;
        return pos + FDelimiter.size();
    }
    if (!FEscape.empty() && rest.starts_with(FEscape)) {
        out += FEscape;
        out += FEscape;
        return pos + FEscape.size();
    }
    if (text[pos] == '\r' && !FCarriageReturn.empty()) {
        out += FCarriageReturn;
        return pos + 1;
    }
    if (text[pos] == '\0') {
        AppendNul(out);
        return pos + 1;
    }
    out += text[pos];
    return pos + 1;
}

// A NUL inside a literal cuts the statement short in most clients and is
// refused by some engines: only the dialect's own form of it is written.
void TStringQuoting::AppendNul(std::string& out) const
{
    if (FNul.empty())
        throw EConvertError("the text holds a NUL character, which the target dialect cannot write in a string "
                            "(it has no STR_NUL)");
    out += FNul;
}

std::string TStringQuoting::Quote(std::string_view text) const
{
    std::string literal;
    literal.reserve(text.size() + 2 * FDelimiter.size() + 8);
    Append(literal, text);
    return literal;
}

} // namespace tabscribe
