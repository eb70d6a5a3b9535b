#include "export/StringQuoting.h"

#include "platform/Errors.h"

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
}

void TStringQuoting::Append(std::string& out, std::string_view text) const
{
    // A big text gets its room at once, with some to spare for the rest of
    // the line, so that the line holding it is not moved (and for a moment
    // held twice) when the text or its closing is appended.
    if (text.size() >= 64 * 1024)
        out.reserve(out.size() + text.size() + text.size() / 64 + 2 * FDelimiter.size() + 64);
    out += FDelimiter;
    size_t pos = 0;
    while (pos < text.size()) {
        // Copy the stretch up to the next byte where something may need doing.
        size_t stop = pos;
        while (stop < text.size() && !FSpecial[static_cast<unsigned char>(text[stop])])
            ++stop;
        out.append(text, pos, stop - pos);
        pos = stop;
        if (pos == text.size())
            break;
        const std::string_view rest = text.substr(pos);
        if (!FDelimiter.empty() && rest.starts_with(FDelimiter)) {
            out += FDelimiter;
            out += FDelimiter;
            pos += FDelimiter.size();
        } else if (!FEscape.empty() && rest.starts_with(FEscape)) {
            out += FEscape;
            out += FEscape;
            pos += FEscape.size();
        } else if (text[pos] == '\r' && !FCarriageReturn.empty()) {
            out += FCarriageReturn;
            ++pos;
        } else if (text[pos] == '\0') {
            AppendNul(out);
            ++pos;
        } else {
            out += text[pos++];
        }
    }
    out += FDelimiter;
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
