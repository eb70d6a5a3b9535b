#include "export/StringQuoting.h"

#include "platform/Errors.h"

namespace tabscribe {

TStringQuoting::TStringQuoting(std::string delimiter, std::string escape, std::string carriageReturn)
    : FDelimiter(std::move(delimiter))
    , FEscape(std::move(escape))
    , FCarriageReturn(std::move(carriageReturn))
    , FDoubledDelimiter(FDelimiter + FDelimiter)
{
    // A carriage return is looked for even where it is kept: callers ask
    // whether a text holds one, and AppendSpecial copies it as it is.
    if (!FDelimiter.empty())
        FSpecial.Add(static_cast<unsigned char>(FDelimiter.front()));
    if (!FEscape.empty())
        FSpecial.Add(static_cast<unsigned char>(FEscape.front()));
    FSpecial.Add('\r');
    FSpecial.Add('\0');
}

size_t TStringQuoting::FindSpecial(std::string_view text) const
{
    return FSpecial.Find(text);
}

void TStringQuoting::Append(std::string& out, std::string_view text) const
{
    AppendFrom(out, text, FSpecial.Find(text));
}

void TStringQuoting::AppendFrom(std::string& out, std::string_view text, size_t special) const
{
    // A big text gets its room at once, with some to spare for the rest of
    // the line, so that the line holding it is not moved (and for a moment
    // held twice) when the text or its closing is appended.
    if (text.size() >= 64 * 1024)
        out.reserve(out.size() + text.size() + text.size() / 64 + 2 * FDelimiter.size() + 64);
    out += FDelimiter;
    size_t pos = 0;
    while (special != std::string_view::npos) {
        // Copy the stretch up to the byte where something may need doing.
        out.append(text, pos, special - pos);
        pos = AppendSpecial(out, text, special);
        special = FSpecial.Find(text, pos);
    }
    out.append(text, pos);
    out += FDelimiter;
}

size_t TStringQuoting::AppendSpecial(std::string& out, std::string_view text, size_t pos) const
{
    if (FDelimiter.size() == 1 && text[pos] == FDelimiter.front()) { // the usual case: a quote
        out.append(FDoubledDelimiter);
        return pos + 1;
    }
    const std::string_view rest = text.substr(pos);
    if (!FDelimiter.empty() && rest.starts_with(FDelimiter)) {
        out += FDoubledDelimiter;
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
