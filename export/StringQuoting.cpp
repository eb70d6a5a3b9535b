#include "export/StringQuoting.h"

#include "platform/Errors.h"

#include <algorithm>
#include <stdexcept>

namespace tabscribe {

namespace {

// Texts up to this size may take the room of twice their size for a moment.
constexpr size_t kShortText = 4096;

} // namespace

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

void TStringQuoting::SetTabAndLineFeed(std::string tab, std::string lineFeed)
{
    FTab = std::move(tab);
    FLineFeed = std::move(lineFeed);
    if ((!FTab.empty() && !FSpecial.Add('\t')) || (!FLineFeed.empty() && !FSpecial.Add('\n')))
        throw std::logic_error("TStringQuoting: more special bytes than a TByteSet holds");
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
    if (FDelimiter.size() == 1 && text.size() <= kShortText && AppendQuotesOnly(out, text, special))
        return;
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

// A short text whose special bytes are all the one-byte delimiter (most
// texts: none, or an apostrophe or two), made in room taken at once for
// the most it can grow to; false, and out as it was, for any other text.
bool TStringQuoting::AppendQuotesOnly(std::string& out, std::string_view text, size_t special) const
{
    const char quote = FDelimiter.front();
    const size_t start = out.size();
    out.resize(start + 2 * text.size() + 2);
    char* to = out.data() + start;
    *to++ = quote;
    size_t pos = 0;
    for (; special != std::string_view::npos; special = FSpecial.Find(text, pos)) {
        if (text[special] != quote) {
            out.resize(start);
            return false;
        }
        // The stretch up to the quote, the quote, and the quote again.
        to = std::copy(text.data() + pos, text.data() + special + 1, to);
        *to++ = quote;
        pos = special + 1;
    }
    to = std::copy(text.data() + pos, text.data() + text.size(), to);
    *to++ = quote;
    out.resize(static_cast<size_t>(to - out.data()));
    return true;
}

size_t TStringQuoting::AppendSpecial(std::string& out, std::string_view text, size_t pos) const
{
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
    if (text[pos] == '\t' && !FTab.empty()) {
        out += FTab;
        return pos + 1;
    }
    if (text[pos] == '\n' && !FLineFeed.empty()) {
        out += FLineFeed;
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
