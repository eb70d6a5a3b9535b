/*
 * Derives the dialect for COPY's text form by copying the given one and changing only the settings
 * that quote, escape, split or join values. Whatever is not touched here, such as number forms,
 * carries over unchanged.
 */
#include "export/CopyForm.h"

namespace tabscribe {

namespace {

// The text between the string delimiters when it stands between them.
std::string Unquoted(const std::string& text, const std::string& delimiter)
{
    // The length test keeps a lone delimiter from being taken as both the opening and the closing
    // one.
    if (!delimiter.empty() && text.size() >= 2 * delimiter.size() && text.starts_with(delimiter)
        && text.ends_with(delimiter))
        return text.substr(delimiter.size(), text.size() - 2 * delimiter.size());
    return text;
}

std::string BackslashesDoubled(const std::string& text)
{
    std::string doubled;
    for (char c : text) {
        doubled += c;
        if (c == '\\')
            doubled += c;
    }
    return doubled;
}

} // namespace

TDialect CopyTextDialect(const TDialect& dialect)
{
    TDialect copy = dialect;
    copy.FStrDelim.clear();
    copy.FDateTimeDelim.clear();
    copy.FStrPrefix.clear();
    copy.FStrEscape = "\\";
    copy.FStrCr = "\\r";
    copy.FStrTab = "\\t";
    copy.FStrLf = "\\n";
    // No piece joins and no hex-written texts: a field is one value.
    copy.FStrHexLiteral.clear();
    copy.FStrMaxBytes = 0;
    copy.FBlobMaxBytes = 0;
    copy.FLiteralJoin.clear();
    // Delimiters go first, then backslashes double, since COPY reads a backslash as an escape. The
    // values below are only unquoted: 'NaN' becomes NaN.
    copy.FBlobLiteral = BackslashesDoubled(Unquoted(dialect.FBlobLiteral, dialect.FStrDelim));
    copy.FValueNaN = Unquoted(dialect.FValueNaN, dialect.FStrDelim);
    copy.FValueInfinity = Unquoted(dialect.FValueInfinity, dialect.FStrDelim);
    copy.FValueNegInfinity = Unquoted(dialect.FValueNegInfinity, dialect.FStrDelim);
    return copy;
}

} // namespace tabscribe
