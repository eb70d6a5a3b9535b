#include "export/LiteralForms.h"

#include "format/ValueText.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"

#include <cmath>
#include <algorithm>
#include <functional>

namespace tabscribe {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The template with every `token` replaced by what fill appends.
void AppendTemplate(std::string& out, const std::string& pattern, std::string_view token,
                    const std::function<void(std::string&)>& fill)
{
    size_t from = 0;
    for (size_t at = pattern.find(token); at != std::string::npos; at = pattern.find(token, from)) {
        out.append(pattern, from, at - from);
        fill(out);
        from = at + token.size();
    }
    out.append(pattern, from, std::string::npos);
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the next piece of text: at most `limit` bytes (0: all of
// it), ended before a UTF-8 continuation byte so that every piece holds
// whole characters.
size_t PieceLength(std::string_view text, size_t limit)
{
    if (limit == 0 || text.size() <= limit)
        return text.size();
    size_t length = limit;
    while (length > 0 && limit - length < 3 && IsContinuationByte(text[length]))
        --length;
    return length == 0 || IsContinuationByte(text[length]) ? limit : length;
}

void AppendJoined(std::string& out, const std::string& join, size_t index)
{
    if (index > 0)
        out += join;
}

// Types whose values the driver hands on in whatever form it has: their
// literal is their value text, quoted.
bool IsStructuredType(TFieldType type)
{
    return type == ftCursor || type == ftADT || type == ftArray || type == ftReference || type == ftDataSet;
}

const TRegionalSettings& SqlNumberSettings()
{
    static const TRegionalSettings settings; // "." before the fraction, nothing else used
    return settings;
}

// A date-time field holding text that is no date writes that text between
// the date delimiters, quoted like a string; with no date delimiter the
// string delimiter quotes it, so the text can never end the statement.
TStringQuoting DateFallbackQuoting(const TDialect& dialect)
{
    const std::string& delimiter = dialect.FDateTimeDelim.empty() ? dialect.FStrDelim : dialect.FDateTimeDelim;
    TStringQuoting quoting(delimiter, dialect.FStrEscape, dialect.FStrCr);
    quoting.SetNul(dialect.FStrNul);
    quoting.SetTabAndLineFeed(dialect.FStrTab, dialect.FStrLf);
    return quoting;
}

} // namespace

TValueLiterals::TValueLiterals(const TDialect& dialect)
    : FDialect(dialect)
    , FForms(FDialect)
    , FDateFallback(DateFallbackQuoting(FDialect))
    , FDateFormat(FDialect.FFormatDate)
    , FTimeFormat(FDialect.FFormatTime)
    , FDateTimeFormat(FDialect.FFormatDateTime)
{
}

TLiteralKind TValueLiterals::Kind(TFieldType type) const
{
    if (IsDateTimeType(type))
        return TLiteralKind::DateTime;
    if (IsBinaryType(type) && !FDialect.FBlobLiteral.empty())
        return TLiteralKind::Binary;
    // Binary values without a binary literal are quoted as strings.
    if (IsTextType(type) || IsBinaryType(type) || IsStructuredType(type))
        return TLiteralKind::Text;
    if (type == ftBoolean)
        return TLiteralKind::Boolean;
    return TLiteralKind::Number;
}

bool TValueLiterals::Append(std::string& out, TLiteralKind kind, TFieldType type, const TFieldValue& value,
                            const TRegionalSettings& regional) const
{
    switch (kind) {
    case TLiteralKind::DateTime:
        AppendDateTime(out, type, value, regional);
        return true;
    case TLiteralKind::Binary:
        // Bytes are held as they are: take them where they lie.
        if (const std::string* bytes = std::get_if<std::string>(&value)) {
            if (bytes->size() >= kStreamedBinaryBytes)
                return false;
            FForms.AppendBinary(out, *bytes);
        } else {
            FForms.AppendBinary(out, ValueText(type, value, regional));
        }
        return true;
    case TLiteralKind::Text:
        // A text value is its own value text: quote it without a copy.
        if (const std::string* text = std::get_if<std::string>(&value))
            FForms.AppendText(out, *text);
        else
            FForms.AppendText(out, ValueText(type, value, regional));
        return true;
    case TLiteralKind::Boolean:
        if (const bool* flag = std::get_if<bool>(&value))
            out += *flag ? FDialect.FValueBoolTrue : FDialect.FValueBoolFalse;
        else if (const int64_t* number = std::get_if<int64_t>(&value))
            out += *number != 0 ? FDialect.FValueBoolTrue : FDialect.FValueBoolFalse;
        else
            throw EConvertError("not a boolean value");
        return true;
    case TLiteralKind::Number:
        // NaN and the infinities have a form only where the dialect gives
        // one (VALUE_NAN, VALUE_INFINITY, VALUE_NEG_INFINITY); else the value
        // text fails on them.
        if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number)) {
            const std::string& form = std::isnan(*number) ? FDialect.FValueNaN
                : *number > 0                              ? FDialect.FValueInfinity
                                                           : FDialect.FValueNegInfinity;
            if (!form.empty()) {
                out += form;
                return true;
            }
        }
        // From the value with "." before the fraction, never from the
        // region's display text.
        AppendValueText(out, type, value, SqlNumberSettings());
        return true;
    }
    return false;
}

const TDateTimeFormat& TValueLiterals::DateTimeFormat(TFieldType type) const
{
    return type == ftDate ? FDateFormat : type == ftTime ? FTimeFormat : FDateTimeFormat;
}

// The dialect's pattern between the date delimiters, or, for a value that
// is no date, its value text as it stands, escaped like a string.
void TValueLiterals::AppendDateTime(std::string& out, TFieldType type, const TFieldValue& value,
                                    const TRegionalSettings& regional) const
{
    if (const TDateTime* dateTime = std::get_if<TDateTime>(&value)) {
        // Written in place; a value that is no valid date leaves no trace.
        const size_t mark = out.size();
        out += FDialect.FDateTimeDelim;
        try {
            DateTimeFormat(type).Append(out, *dateTime, regional);
            out += FDialect.FDateTimeDelim;
            return;
        } catch (const EConvertError&) {
            out.resize(mark);
        }
    }
    FDateFallback.Append(out, ValueText(type, value, regional));
}

void AppendHexDigits(std::string& out, std::string_view bytes)
{
    // Room for the rest of the line too, so that a line holding a big value
    // is not moved once more when its closing text is appended.
    out.reserve(out.size() + bytes.size() * 2 + 64);
    for (unsigned char byte : bytes) {
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
    }
}

void AppendUtf16LeHexDigits(std::string& out, std::string_view text)
{
    auto unit = [&out](unsigned value) {
        const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
        AppendHexDigits(out, std::string_view(bytes, 2));
    };
    size_t pos = 0;
    while (pos < text.size()) {
        std::optional<char32_t> code = DecodeUtf8(text, pos);
        if (!code) {
            code = U'\uFFFD'; // a byte that is no UTF-8 stands for the replacement character
            ++pos;
        }
        if (*code >= 0x10000) {
            unit(0xD800 + ((*code - 0x10000) >> 10));
            unit(0xDC00 + ((*code - 0x10000) & 0x3FF));
        } else {
            unit(*code);
        }
    }
}

TLiteralForms::TLiteralForms(const TDialect& dialect)
    : FDialect(dialect)
    , FQuoting(dialect.FStrDelim, dialect.FStrEscape, dialect.FStrCr)
{
    FQuoting.SetNul(dialect.FStrNul);
    FQuoting.SetTabAndLineFeed(dialect.FStrTab, dialect.FStrLf);
}

void TLiteralForms::AppendText(std::string& out, std::string_view text) const
{
    const size_t special = FQuoting.FindSpecial(text);
    if (NeedsHexForm(text, special))
        return AppendHexText(out, text);
    const size_t start = out.size();
    out += FDialect.FStrPrefix;
    FQuoting.AppendFrom(out, text, special);
    const size_t body = out.size() - start - FDialect.FStrPrefix.size() - 2 * FDialect.FStrDelim.size();
    if (FDialect.FStrMaxBytes == 0 || body <= FDialect.FStrMaxBytes)
        return;
    out.resize(start);
    AppendQuotedPieces(out, text);
}

bool TLiteralForms::NeedsHexForm(std::string_view text, size_t special) const
{
    if (FDialect.FStrHexLiteral.empty())
        return false;
    return (special != std::string_view::npos && text.find('\r', special) != std::string_view::npos)
        || (FDialect.FStrMaxBytes != 0 && text.size() > FDialect.FStrMaxBytes);
}

void TLiteralForms::AppendHexText(std::string& out, std::string_view text) const
{
    std::vector<std::string_view> pieces;
    for (std::string_view rest = text; !rest.empty() || pieces.empty();) {
        const size_t length = PieceLength(rest, FDialect.FBlobMaxBytes);
        pieces.push_back(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    CheckPieces(pieces.size(), text.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        AppendJoined(out, FDialect.FLiteralJoin, i);
        const std::string_view piece = pieces[i];
        // %HEXUTF16LE% first: its digits hold no "%", so %HEX% is found only
        // where the template has it.
        std::string withUtf16;
        AppendTemplate(withUtf16, FDialect.FStrHexLiteral, "%HEXUTF16LE%",
                       [&](std::string& o) { AppendUtf16LeHexDigits(o, piece); });
        AppendTemplate(out, withUtf16, "%HEX%", [&](std::string& o) { AppendHexDigits(o, piece); });
    }
}

void TLiteralForms::AppendQuotedPieces(std::string& out, std::string_view text) const
{
    const size_t limit = FDialect.FStrMaxBytes;
    const size_t overhead = FDialect.FStrPrefix.size() + 2 * FDialect.FStrDelim.size();
    std::vector<std::string> pieces;
    for (std::string_view rest = text; !rest.empty();) {
        size_t length = PieceLength(rest, limit);
        std::string quoted;
        for (;;) {
            quoted = FDialect.FStrPrefix;
            FQuoting.Append(quoted, rest.substr(0, length));
            const size_t body = quoted.size() - overhead;
            if (body <= limit || length <= 1)
                break;
            length = PieceLength(rest, length - std::max<size_t>(1, (body - limit + 1) / 2));
        }
        pieces.push_back(std::move(quoted));
        rest.remove_prefix(length);
    }
    CheckPieces(pieces.size(), text.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        AppendJoined(out, FDialect.FLiteralJoin, i);
        AppendTemplate(out, FDialect.FStrPiece, "%STR%", [&](std::string& o) { o += pieces[i]; });
    }
}

void TLiteralForms::AppendBinary(std::string& out, std::string_view bytes) const
{
    BuildBinary(out, bytes, AppendHexDigits);
}

void TLiteralForms::WriteBinary(std::string_view bytes, const std::function<void(std::string_view)>& write) const
{
    constexpr size_t kPartBytes = 32 * 1024;
    std::string out;
    // Whatever the template put before the digits leaves first, then the
    // digits part by part.
    BuildBinary(out, bytes, [&](std::string& o, std::string_view digitsOf) {
        for (size_t at = 0; at < digitsOf.size(); at += kPartBytes) {
            AppendHexDigits(o, digitsOf.substr(at, kPartBytes));
            write(o);
            o.clear();
        }
    });
    write(out);
}

void TLiteralForms::CheckBinary(size_t bytes) const
{
    const size_t limit = FDialect.FBlobMaxBytes;
    if (limit == 0 || bytes <= limit)
        return;
    if (FDialect.FBlobPiece.empty())
        throw EConvertError("the binary value of " + std::to_string(bytes)
                            + " bytes is longer than the target's binary literals (" + std::to_string(limit)
                            + " bytes) and the dialect has no form for pieces of one (BLOB_PIECE)");
    CheckPieces((bytes + limit - 1) / limit, bytes);
}

void TLiteralForms::BuildBinary(std::string& out, std::string_view bytes, const THexFiller& hexDigits) const
{
    CheckBinary(bytes.size());
    const size_t limit = FDialect.FBlobMaxBytes;
    if (limit == 0 || bytes.size() <= limit) {
        AppendTemplate(out, FDialect.FBlobLiteral, "%HEX%", [&](std::string& o) { hexDigits(o, bytes); });
        return;
    }
    const size_t count = (bytes.size() + limit - 1) / limit;
    for (size_t i = 0; i < count; ++i) {
        AppendJoined(out, FDialect.FLiteralJoin, i);
        const std::string_view piece = bytes.substr(i * limit, limit);
        AppendTemplate(out, FDialect.FBlobPiece, "%BLOB%", [&](std::string& o) {
            AppendTemplate(o, FDialect.FBlobLiteral, "%HEX%", [&](std::string& h) { hexDigits(h, piece); });
        });
    }
}

void TLiteralForms::CheckPieces(size_t pieces, size_t bytes) const
{
    if (pieces <= 1)
        return;
    if (FDialect.FLiteralJoin.empty())
        throw EConvertError("the value of " + std::to_string(bytes)
                            + " bytes is longer than one literal of the target may be, and the dialect joins"
                              " no pieces (LITERAL_JOIN)");
    if (FDialect.FLiteralMaxPieces != 0 && pieces > FDialect.FLiteralMaxPieces)
        throw EConvertError("the value of " + std::to_string(bytes) + " bytes needs " + std::to_string(pieces)
                            + " literals joined, more than the target takes in one expression ("
                            + std::to_string(FDialect.FLiteralMaxPieces) + ")");
}

} // namespace tabscribe
