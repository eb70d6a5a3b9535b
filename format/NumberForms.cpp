#include "format/ValueText.h"

#include "platform/Errors.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <cmath>
#include <limits>

namespace tabscribe {

namespace {

constexpr size_t kMostPlainDigits = 18;

// The shortest digits of a finite, non-zero magnitude that read back as
// that very double, and the position P of the first digit (the number of
// digits before the decimal point in plain notation).
struct TDecimalDigits {
    std::string Digits;
    int Position = 0;
};

TDecimalDigits DigitsOfScientific(std::string_view text)
{
    const size_t e = text.find('e');
    TDecimalDigits decimal;
    // "d.ddde+x" or "de+x": the first digit, then those after the point.
    decimal.Digits.assign(1, text.front());
    if (e > 1)
        decimal.Digits.append(text.substr(2, e - 2));
    while (decimal.Digits.size() > 1 && decimal.Digits.back() == '0')
        decimal.Digits.pop_back();
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    decimal.Position = exponent + 1;
    return decimal;
}

// A magnitude that is the double nearest to n / 10^k for some n below
// 10^15 and small k (amounts, measures, most stored decimals): that
// decimal, the shortest that reads back (no shorter one lies within half
// the double's spacing), found without the general search.
bool ShortDecimalDigits(double magnitude, TDecimalDigits& decimal)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    static constexpr double kLimit = 1e15;
    if (!(magnitude >= 1e-8 && magnitude < kLimit))
        return false;
    for (int k = 0; k < static_cast<int>(std::size(kPowers)); ++k) {
        const double scaled = std::nearbyint(magnitude * kPowers[k]);
        if (scaled >= kLimit)
            return false;
        if (scaled == 0 || scaled / kPowers[k] != magnitude)
            continue;
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(scaled));
        const std::string_view digits(buffer, static_cast<size_t>(result.ptr - buffer));
        decimal.Digits.assign(digits.substr(0, digits.find_last_not_of('0') + 1));
        decimal.Position = static_cast<int>(digits.size()) - k;
        return true;
    }
    return false;
}

TDecimalDigits ShortestDigits(double magnitude)
{
    TDecimalDigits decimal;
    if (ShortDecimalDigits(magnitude, decimal))
        return decimal;
    char buffer[64];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    return DigitsOfScientific(std::string_view(buffer, static_cast<size_t>(shortest.ptr - buffer)));
}

// The digits plain notation writes: the zeros after the point before the
// first digit, or the zeros before the point after the last.
size_t PlainDigitCount(const TDecimalDigits& decimal)
{
    const size_t digits = decimal.Digits.size();
    if (decimal.Position <= 0)
        return digits + static_cast<size_t>(-decimal.Position);
    return std::max(digits, static_cast<size_t>(decimal.Position));
}

void AppendPlainNotation(std::string& text, const TDecimalDigits& decimal, const std::string& separator)
{
    const std::string& digits = decimal.Digits;
    const int p = decimal.Position;
    if (p <= 0) {
        text += '0';
        text += separator;
        text.append(static_cast<size_t>(-p), '0');
        text += digits;
        return;
    }
    const size_t whole = static_cast<size_t>(p);
    if (digits.size() <= whole) {
        text += digits;
        text.append(whole - digits.size(), '0');
        return;
    }
    text.append(digits, 0, whole);
    text += separator;
    text.append(digits, whole);
}

void AppendScientificNotation(std::string& text, const TDecimalDigits& decimal, const std::string& separator)
{
    text += decimal.Digits.front();
    if (decimal.Digits.size() > 1) {
        text += separator;
        text.append(decimal.Digits, 1);
    }
    text += 'E';
    text += std::to_string(decimal.Position - 1);
}

std::string NonFiniteName(double value)
{
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// A BCD text split into its parts: sign, integer digits without leading
// zeros, fraction digits.
[[noreturn]] void ThrowNoBcd(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid BCD value");
}

} // namespace

// The shortest digits that read back as the value (0.1 + 0.2 is
// 0.30000000000000004), in plain notation for first-digit positions -3..15
// when it takes at most 18 digits (the longest exact literal some engines
// take), in scientific notation ("2.5E-7", "1E15") otherwise. The digits
// come from std::to_chars, so the process locale plays no part.
std::string FormatFloatGeneral(double value, const std::string& decimalSeparator)
{
    std::string text;
    AppendFloatGeneral(text, value, decimalSeparator);
    return text;
}

void AppendFloatGeneral(std::string& out, double value, const std::string& decimalSeparator)
{
    if (!std::isfinite(value))
        throw EConvertError("The floating-point value " + NonFiniteName(value) + " has no SQL literal");
    if (value == 0) {
        out += '0';
        return;
    }
    const TDecimalDigits decimal = ShortestDigits(std::fabs(value));
    if (value < 0)
        out += '-';
    if (decimal.Position >= -3 && decimal.Position <= 15 && PlainDigitCount(decimal) <= kMostPlainDigits)
        AppendPlainNotation(out, decimal, decimalSeparator);
    else
        AppendScientificNotation(out, decimal, decimalSeparator);
}

// Plain notation of an exact decimal: "-" when negative and not zero, the
// integer digits (at least one), the fraction up to its last non-zero digit.
std::string FormatBcd(const TBcdValue& value, const std::string& decimalSeparator)
{
    std::string text;
    AppendBcd(text, value, decimalSeparator);
    return text;
}

// One pass over the text: an optional "-", digits with at most one "."
// among them, at least one digit. Leading zeros of the integer part and
// trailing zeros of the fraction are left out.
void AppendBcd(std::string& out, const TBcdValue& value, const std::string& decimalSeparator)
{
    const std::string& text = value.Text;
    const size_t size = text.size();
    size_t pos = 0;
    const bool negative = size > 0 && text[0] == '-';
    if (negative)
        ++pos;
    size_t point = std::string::npos;
    size_t firstInteger = std::string::npos; // the first integer digit that is not 0
    size_t lastFraction = std::string::npos; // the last fraction digit that is not 0
    bool anyDigit = false;
    for (; pos < size; ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (c != '0') {
                if (point == std::string::npos) {
                    if (firstInteger == std::string::npos)
                        firstInteger = pos;
                } else {
                    lastFraction = pos;
                }
            }
        } else if (c == '.' && point == std::string::npos) {
            point = pos;
        } else {
            ThrowNoBcd(text);
        }
    }
    if (!anyDigit)
        ThrowNoBcd(text);
    const size_t integerEnd = point == std::string::npos ? size : point;
    const bool hasInteger = firstInteger != std::string::npos;
    const bool hasFraction = lastFraction != std::string::npos;
    if (negative && (hasInteger || hasFraction))
        out += '-';
    if (hasInteger)
        out.append(text, firstInteger, integerEnd - firstInteger);
    else
        out += '0';
    if (hasFraction) {
        out += decimalSeparator;
        out.append(text, point + 1, lastFraction - point);
    }
}

} // namespace tabscribe
