#include "format/ValueText.h"

#include "platform/Errors.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tabscribe {

namespace {

// The digits of a finite, non-zero magnitude rounded to 15 significant
// digits, trailing zeros dropped, and the position P of the first digit
// (the number of digits before the decimal point in plain notation).
struct TDecimalDigits {
    std::string Digits;
    int Position = 0;
};

TDecimalDigits RoundToSignificant(double magnitude)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t e = text.find('e');
    TDecimalDigits decimal;
    for (char c : text.substr(0, e))
        if (c != '.')
            decimal.Digits.push_back(c);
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

std::string PlainNotation(const TDecimalDigits& decimal, const std::string& separator)
{
    const std::string& digits = decimal.Digits;
    const int p = decimal.Position;
    if (p <= 0)
        return "0" + separator + std::string(static_cast<size_t>(-p), '0') + digits;
    const size_t whole = static_cast<size_t>(p);
    if (digits.size() <= whole)
        return digits + std::string(whole - digits.size(), '0');
    return digits.substr(0, whole) + separator + digits.substr(whole);
}

std::string ScientificNotation(const TDecimalDigits& decimal, const std::string& separator)
{
    std::string text(1, decimal.Digits.front());
    if (decimal.Digits.size() > 1)
        text += separator + decimal.Digits.substr(1);
    return text + "E" + std::to_string(decimal.Position - 1);
}

std::string NonFiniteName(double value)
{
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// A BCD text split into its parts: sign, integer digits without leading
// zeros, fraction digits.
struct TBcdParts {
    bool Negative = false;
    std::string Integer;
    std::string Fraction;
};

TBcdParts SplitBcdText(const std::string& text)
{
    TBcdParts parts;
    size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') {
        parts.Negative = true;
        ++pos;
    }
    bool point = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '.' && !point)
            point = true;
        else if (c >= '0' && c <= '9')
            (point ? parts.Fraction : parts.Integer).push_back(c);
        else
            throw EConvertError("'" + text + "' is not a valid BCD value");
    }
    if (parts.Integer.empty() && parts.Fraction.empty())
        throw EConvertError("'" + text + "' is not a valid BCD value");
    parts.Integer.erase(0, parts.Integer.find_first_not_of('0'));
    return parts;
}

} // namespace

// Rounds to 15 significant digits and writes plain notation for first-digit
// positions -3..15, scientific notation ("2.5E-7", "1E15") otherwise. The
// digits come from std::to_chars, so the process locale plays no part.
std::string FormatFloatGeneral(double value, const std::string& decimalSeparator)
{
    if (!std::isfinite(value))
        throw EConvertError("The floating-point value " + NonFiniteName(value)
                            + " has no SQL literal");
    if (value == 0)
        return "0";
    const TDecimalDigits decimal = RoundToSignificant(std::fabs(value));
    const std::string sign = value < 0 ? "-" : "";
    if (decimal.Position >= -3 && decimal.Position <= 15)
        return sign + PlainNotation(decimal, decimalSeparator);
    return sign + ScientificNotation(decimal, decimalSeparator);
}

// Plain notation of an exact decimal: "-" when negative and not zero, the
// integer digits (at least one), the fraction up to its last non-zero digit.
std::string FormatBcd(const TBcdValue& value, const std::string& decimalSeparator)
{
    // Every stored digit is kept: a decimal with more than four places or
    // beyond the range of a 64-bit count of ten-thousandths is written
    // exactly as stored, never rounded.
    const TBcdParts parts = SplitBcdText(value.Text);
    std::string fraction = parts.Fraction;
    fraction.erase(fraction.find_last_not_of('0') + 1);
    const std::string integer = parts.Integer.empty() ? "0" : parts.Integer;
    const bool zero = parts.Integer.empty() && fraction.empty();
    std::string text = parts.Negative && !zero ? "-" : "";
    text += integer;
    if (!fraction.empty())
        text += decimalSeparator + fraction;
    return text;
}

} // namespace tabscribe
