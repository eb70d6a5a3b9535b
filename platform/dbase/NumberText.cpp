/*
 * Parses number text into separate strings of integer and fraction digits, and turns those back
 * into decimal text or an int64_t. ParseNumberText consumes its view from the front: sign, digits,
 * fraction, exponent. It then applies the exponent by moving digits between the two strings and
 * drops leading zeros, a form on which DecimalText and WholeNumber rely.
 */
#include "platform/dbase/NumberText.h"

#include <algorithm>
#include <cstdlib>

namespace tabscribe::dbase {

namespace {

// Bounds how many zeros Shift can add for a short text such as "1E300".
constexpr int MaxExponent = 300;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view Trimmed(std::string_view text)
{
    const auto padding = [](char c) { return c == ' ' || c == '\0' || c == '*'; };
    while (!text.empty() && padding(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && padding(text.back()))
        text.remove_suffix(1);
    return text;
}

// Advances the caller's view past the digits; the result may be empty.
std::string_view TakeDigits(std::string_view& text)
{
    size_t count = 0;
    while (count < text.size() && IsDigit(text[count]))
        ++count;
    const std::string_view digits = text.substr(0, count);
    text.remove_prefix(count);
    return digits;
}

// The exponent must use up the rest of the text, so trailing characters make the number invalid.
// No text left counts as exponent 0.
bool TakeExponent(std::string_view& text, int& exponent)
{
    exponent = 0;
    if (text.empty())
        return true;
    if (text[0] != 'e' && text[0] != 'E')
        return false;
    text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::string_view digits = TakeDigits(text);
    // At most three digits also keeps atoi within range.
    if (digits.empty() || digits.size() > 3 || !text.empty())
        return false;
    exponent = std::atoi(std::string(digits).c_str());
    if (exponent > MaxExponent)
        return false;
    if (negative)
        exponent = -exponent;
    return true;
}

// Moves the decimal point `exponent` places to the right (left when negative).
void Shift(TNumberText& number, int exponent)
{
    // "12.5E2" moves the 5 across and then adds one zero: "1250".
    if (exponent > 0) {
        const size_t moved = std::min<size_t>(static_cast<size_t>(exponent), number.FractionDigits.size());
        number.IntegerDigits += number.FractionDigits.substr(0, moved);
        number.FractionDigits.erase(0, moved);
        number.IntegerDigits.append(static_cast<size_t>(exponent) - moved, '0');
    } else if (exponent < 0) {
        const size_t places = static_cast<size_t>(-exponent);
        // Padding guarantees enough digits to move: "5E-3" becomes "005", all of which goes to the
        // fraction, giving 0.005.
        if (number.IntegerDigits.size() < places)
            number.IntegerDigits.insert(0, places - number.IntegerDigits.size(), '0');
        number.FractionDigits.insert(0, number.IntegerDigits.substr(number.IntegerDigits.size() - places));
        number.IntegerDigits.erase(number.IntegerDigits.size() - places);
    }
}

void DropLeadingZeros(std::string& digits)
{
    const size_t first = digits.find_first_not_of('0');
    // A text of zeros becomes empty, which is how zero is represented here.
    digits.erase(0, first == std::string::npos ? digits.size() : first);
}

} // namespace

// On Blank `number` is left untouched; on Invalid it may be partly filled, so use it only after
// Number.
TNumberStatus ParseNumberText(std::string_view stored, TNumberText& number)
{
    std::string_view text = Trimmed(stored);
    // Blank, or only the punctuation of an empty number ("    .  ", dBase II).
    if (text.find_first_not_of(" .,+-") == std::string_view::npos)
        return TNumberStatus::Blank;
    number = {};
    if (text[0] == '+' || text[0] == '-') {
        number.Negative = text[0] == '-';
        text.remove_prefix(1);
    }
    number.IntegerDigits = std::string(TakeDigits(text));
    if (!text.empty() && (text[0] == '.' || text[0] == ',')) {
        text.remove_prefix(1);
        number.FractionDigits = std::string(TakeDigits(text));
    }
    int exponent = 0;
    // Digits are required on at least one side of the point: ".5" and "5." pass, "E5" does not.
    if ((number.IntegerDigits.empty() && number.FractionDigits.empty()) || !TakeExponent(text, exponent))
        return TNumberStatus::Invalid;
    Shift(number, exponent);
    // Must follow Shift, which can bring new zeros to the front: "0.05E1" is "00" and "5" at this
    // point.
    DropLeadingZeros(number.IntegerDigits);
    return TNumberStatus::Number;
}

std::string DecimalText(const TNumberText& number)
{
    // Relies on leading zeros being gone, so empty integer digits mean a value below 1.
    const bool zero = number.IntegerDigits.empty() && number.FractionDigits.find_first_not_of('0') == std::string::npos;
    std::string text = number.Negative && !zero ? "-" : "";
    text += number.IntegerDigits.empty() ? "0" : number.IntegerDigits;
    if (!number.FractionDigits.empty())
        text += "." + number.FractionDigits;
    return text;
}

std::optional<int64_t> WholeNumber(const TNumberText& number)
{
    // "12.00" counts as whole. The limit of 18 digits keeps the loop below from overflowing, and
    // empty integer digits give 0.
    if (number.FractionDigits.find_first_not_of('0') != std::string::npos || number.IntegerDigits.size() > 18)
        return std::nullopt;
    int64_t value = 0;
    for (const char digit : number.IntegerDigits)
        value = value * 10 + (digit - '0');
    return number.Negative ? -value : value;
}

} // namespace tabscribe::dbase
