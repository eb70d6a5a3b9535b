/*
 * Peels the wrapping off a default's text and then tries to recognise what is left as a quoted
 * string, a number, a word for the current date or time, or a flag word, in that order. Each
 * helper answers one question about a view of the text and returns false, nothing or None when the
 * form does not match exactly. ParseDefaultText turns such a refusal into an Expression, so
 * doubtful text is kept as text instead of becoming a wrong value. The helpers work on views into
 * the caller's string, and what goes into the result is copied.
 */
#include "platform/ColumnDefault.h"

#include "platform/Text.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace tabscribe {

namespace {

// Moves only the ends of the view, so the result points into the caller's text; text of nothing
// but blanks gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty()
           && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Whether the parentheses at both ends belong together: "(1)" but not "(1)+(2)".
bool EnclosedInParentheses(std::string_view text)
{
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return false;
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Parentheses inside a quoted string do not count, so "(')')" is one enclosed string. A
        // doubled quote closes and reopens the string at once, which leaves the state right.
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0 && i + 1 < text.size())
            return false;
    }
    // An opening parenthesis left over, as in "((1)", or a quote never closed ends with a depth
    // above 0 and is refused.
    return depth == 0;
}

// The text of a quoted string whose quote character is doubled inside it,
// or nothing when the text is no single such string.
std::optional<std::string> Unquoted(std::string_view text, char quote)
{
    if (text.size() < 2 || text.front() != quote || text.back() != quote)
        return std::nullopt;
    std::string out;
    // The loop leaves out the outer quotes. A quote inside must be followed by a second one that
    // is not the closing quote: 'it''s' gives it's, while 'a'+'b' stops at the quote after a and
    // gives nothing. Two quotes alone give an empty string, which is a value and not a refusal.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == quote) {
            if (i + 2 >= text.size() || text[i + 1] != quote)
                return std::nullopt;
            ++i;
        }
        out += text[i];
    }
    return out;
}

// Checks the form only, not the range. ".5", "5." and "-1e+5" pass; a lone sign, a lone point and
// the empty text fail because no digit was seen.
bool IsNumberText(std::string_view text)
{
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool digits = false, point = false, exponent = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point && !exponent)
            point = true;
        else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = true;
            // Digits must be seen again after the exponent letter, so "1e" is no number.
            digits = false;
            if (i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+'))
                ++i;
        } else
            return false;
    }
    return digits;
}

// "2024-01-31", "2024-01-31 12:30:00", "12:30:00" (a time field).
std::optional<TDateTime> DateTimeText(std::string_view text, TFieldType type)
{
    // The date starts as 0001-01-01 and the time as midnight, so a time field keeps that date and
    // a date without a time means midnight.
    TDateTime value;
    // Reads exactly length digits and checks the bounds first. It may leave a partial number in
    // out on failure, which does no harm as the callers then drop the whole value.
    auto number = [&text](size_t at, size_t length, int& out) {
        if (at + length > text.size())
            return false;
        out = 0;
        for (size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    // Takes hh:mm or hh:mm:ss up to the very end of the text, so a fraction or a zone after the
    // seconds is refused. The caller must make sure that at + 5 characters exist, since the colon
    // is read without a check of its own.
    auto time = [&](size_t at) {
        return number(at, 2, value.Hour) && text[at + 2] == ':' && number(at + 3, 2, value.Minute)
            && (text.size() == at + 5
                || (text[at + 5] == ':' && number(at + 6, 2, value.Second) && text.size() == at + 8))
            && IsValidTime(value.Hour, value.Minute, value.Second, 0);
    };
    if (type == ftTime) {
        if (text.size() >= 5 && time(0))
            return value;
        return std::nullopt;
    }
    if (text.size() < 10 || !number(0, 4, value.Year) || text[4] != '-' || !number(5, 2, value.Month) || text[7] != '-'
        || !number(8, 2, value.Day) || !IsValidDate(value.Year, value.Month, value.Day))
        return std::nullopt;
    if (text.size() == 10)
        return value;
    // A time after the date is accepted for ftDateTime alone; a date field refuses it so that the
    // time is not lost unnoticed. 16 characters are the date, the separator and hh:mm.
    if (type != ftDateTime || (text[10] != ' ' && text[10] != 'T') || text.size() < 16 || !time(11))
        return std::nullopt;
    return value;
}

// The text must not be empty, as front() is read at once; both callers pass only text that
// IsNumberText accepted.
std::optional<TFieldValue> NumberValue(std::string_view text, TFieldType type)
{
    const std::string digits(text.front() == '+' ? text.substr(1) : text);
    if (IsIntegerType(type)) {
        if (!IsDecimalText(digits) || digits.find('.') != std::string::npos)
            return std::nullopt;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise refuse a good number.
        errno = 0;
        const long long value = std::strtoll(digits.c_str(), nullptr, 10);
        // A value the field's type cannot hold would fail the CREATE TABLE.
        const bool fits = type == ftSmallint         ? value >= -32768 && value <= 32767
            : type == ftWord                         ? value >= 0 && value <= 65535
            : type == ftInteger || type == ftAutoInc ? value >= INT32_MIN && value <= INT32_MAX
                                                     : true;
        // ERANGE guards the 64-bit type, which has no narrower range above. 65536 for ftWord is
        // refused by fits.
        if (errno == ERANGE || !fits)
            return std::nullopt;
        return TFieldValue(int64_t{value});
    }
    // Decimal digits are kept as text, so 0.10 does not pass through a binary double. Currency
    // text that IsDecimalText refuses goes on to strtod below; for ftBCD it ends as nothing.
    if (type == ftBCD || type == ftCurrency) {
        if (IsDecimalText(digits))
            return TFieldValue(TBcdValue{digits});
    }
    if (type == ftFloat || type == ftCurrency) {
        errno = 0;
        const double value = std::strtod(digits.c_str(), nullptr);
        if (errno == ERANGE)
            return std::nullopt;
        return TFieldValue(value);
    }
    if (type == ftBoolean && (digits == "0" || digits == "1" || digits == "-1"))
        return TFieldValue(digits != "0"); // Access's True is -1
    return std::nullopt;
}

// CURRENT_DATE, Date(), Now(), GETDATE(), datetime('now'), ...
TFieldDefault::TKind CurrentKind(std::string_view text)
{
    std::string word = UpperCaseAtoZ(std::string(text));
    // Spaces are dropped before comparing, so "Date ()" and "datetime( 'now' )" match their
    // compact spellings.
    std::string bare;
    for (char c : word)
        if (c != ' ')
            bare += c;
    if (bare == "CURRENT_DATE" || bare == "DATE()" || bare == "CURDATE()" || bare == "DATE('NOW')" || bare == "TODAY")
        return TFieldDefault::TKind::CurrentDate;
    if (bare == "CURRENT_TIME" || bare == "TIME()" || bare == "CURTIME()" || bare == "TIME('NOW')")
        return TFieldDefault::TKind::CurrentTime;
    if (bare == "CURRENT_TIMESTAMP" || bare == "NOW()" || bare == "GETDATE()" || bare == "SYSDATE"
        || bare == "DATETIME('NOW')" || bare == "LOCALTIMESTAMP" || bare == "CURRENT_TIMESTAMP()" || bare == "NOW")
        return TFieldDefault::TKind::CurrentTimestamp;
    return TFieldDefault::TKind::None;
}

} // namespace

// The wrappers come off in a fixed order: blanks, the equals sign, parentheses, then the cast.
// "=(Date())" becomes "Date()", whose own parentheses stay because they do not start the text.
TFieldDefault ParseDefaultText(std::string_view source, TFieldType type)
{
    std::string_view text = Trimmed(source);
    if (!text.empty() && text.front() == '=')
        text = Trimmed(text.substr(1)); // Access writes "=Date()" as well as "Date()"
    // Each round removes two characters or more, so the loop ends; "((1))" takes two rounds, and
    // "()" leaves the empty text that means no default.
    while (EnclosedInParentheses(text))
        text = Trimmed(text.substr(1, text.size() - 2));
    // The last "::" is taken and must follow a quote, so 'a::b' stays whole. A cast on a bare
    // number, 5::integer, is not removed and ends as an expression.
    if (const size_t cast = text.rfind("::"); cast != std::string_view::npos && cast > 0 && text[cast - 1] == '\'')
        text = text.substr(0, cast); // PostgreSQL: 'abc'::character varying
    TFieldDefault out;
    // The quotes are still on at this point, so the string 'NULL' is not mistaken for the keyword.
    if (text.empty() || UpperCaseAtoZ(std::string(text)) == "NULL")
        return out;
    auto constant = [&out](TFieldValue value) {
        out.Kind = TFieldDefault::TKind::Constant;
        out.Value = std::move(value);
        return out;
    };
    std::optional<std::string> quoted = Unquoted(text, '\'');
    if (!quoted)
        quoted = Unquoted(text, '"');
    if (quoted) {
        if (IsTextType(type))
            return constant(*quoted);
        if (type == ftDate || type == ftTime || type == ftDateTime)
            if (const std::optional<TDateTime> value = DateTimeText(*quoted, type))
                return constant(*value);
        // A quoted number such as '5' serves a numeric field too. Boolean is left out, so a quoted
        // '1' there remains an expression.
        if (IsNumberText(*quoted) && type != ftBoolean)
            if (std::optional<TFieldValue> value = NumberValue(*quoted, type))
                return constant(std::move(*value));
    } else if (IsNumberText(text)) {
        // A text field gets the digits as written, so 007 keeps its zeros.
        if (IsTextType(type))
            return constant(std::string(text));
        if (std::optional<TFieldValue> value = NumberValue(text, type))
            return constant(std::move(*value));
    } else if (const TFieldDefault::TKind kind = CurrentKind(text); kind != TFieldDefault::TKind::None) {
        // The kind is passed on as found, without being matched to the field: CurrentTimestamp may
        // come back for a date field. For a field of another type the word falls through to the
        // expression.
        if (type == ftDate || type == ftTime || type == ftDateTime) {
            out.Kind = kind;
            return out;
        }
    } else if (type == ftBoolean) {
        const std::string word = UpperCaseAtoZ(std::string(text));
        if (word == "TRUE" || word == "YES" || word == "ON")
            return constant(true);
        if (word == "FALSE" || word == "NO" || word == "OFF")
            return constant(false);
    }
    // Reached by every form not recognised and by every constant the field's type refused, such as
    // 70000 for ftSmallint. Text holds what is left after unwrapping, quotes included.
    out.Kind = TFieldDefault::TKind::Expression;
    out.Text = std::string(text);
    return out;
}

} // namespace tabscribe
