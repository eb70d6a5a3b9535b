#pragma once
// Numbers that N and F fields store as text: blanks around, an optional
// sign, digits with "." (or ",") and, in F fields, an optional exponent.
// The digits are kept exactly; nothing passes through a double.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabscribe::dbase {

struct TNumberText {
    bool Negative = false;
    std::string IntegerDigits;  // without leading zeros; may be empty
    std::string FractionDigits; // as stored, trailing zeros kept
};

enum class TNumberStatus { Number, Blank, Invalid };

// Blank (only blanks, NULs, '*' overflow marks, or the sign and point of an
// empty number) gives Blank.
TNumberStatus ParseNumberText(std::string_view stored, TNumberText& number);

// The exact decimal text ("-12.50", "0.5"); no sign for zero.
std::string DecimalText(const TNumberText& number);

// The value when it is a whole number that fits 64 bits.
std::optional<int64_t> WholeNumber(const TNumberText& number);

} // namespace tabscribe::dbase
