#pragma once
// Value texts: what AsString gives for a field value of each data type,
// shared by every driver, and the number forms behind them.

#include "format/RegionalSettings.h"
#include "platform/FieldType.h"
#include "platform/FieldValue.h"

#include <cstdint>
#include <string>

namespace tabscribe {

// The value text of a non-null value of the given type. Throws
// EConvertError when the value cannot be written (NaN, an infinity, a
// value whose alternative does not fit its type).
std::string ValueText(TFieldType type, const TFieldValue& value, const TRegionalSettings& regional);

// Appends ValueText(type, value, regional) to `out`, integers and decimals
// without a text of their own. When it throws, `out` is as it was.
void AppendValueText(std::string& out, TFieldType type, const TFieldValue& value, const TRegionalSettings& regional);

// General form of a floating-point number: the shortest digits that read
// back as the same double, plain notation for exponents -3..15 (digit
// positions) within 18 digits, else "1E-5" style.
std::string FormatFloatGeneral(double value, const std::string& decimalSeparator);
// Appends FormatFloatGeneral(value, decimalSeparator) to `out`; when it
// throws, `out` is as it was.
void AppendFloatGeneral(std::string& out, double value, const std::string& decimalSeparator);

// A decimal text in plain notation with every stored digit, trailing zeros
// of the fraction dropped. Throws EConvertError for a text that is no decimal.
std::string FormatBcd(const TBcdValue& value, const std::string& decimalSeparator);
// Appends FormatBcd(value, decimalSeparator) to `out`; when it throws, `out`
// is as it was.
void AppendBcd(std::string& out, const TBcdValue& value, const std::string& decimalSeparator);

} // namespace tabscribe
