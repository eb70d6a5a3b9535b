#include "format/ValueText.h"

#include "format/DateTimeFormat.h"
#include "platform/Errors.h"

#include <cctype>
#include <charconv>
#include <string>
#include <variant>

namespace tabscribe {

namespace {

// The alternative that the value holds, by name, for messages.
const char* AlternativeName(const TFieldValue& value)
{
    static constexpr const char* names[]
        = {"no value",     "a flag",      "an integer",       "a floating-point number",
           "a BCD number", "a date-time", "a date-time text", "a text"};
    return names[value.index()];
}

[[noreturn]] void ThrowMismatch(TFieldType type, const TFieldValue& value)
{
    std::string column(FieldTypeDescription(type));
    column[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(column[0])));
    throw EConvertError(column + " cannot hold " + AlternativeName(value));
}

template <typename T> const T& Expect(TFieldType type, const TFieldValue& value)
{
    if (const T* held = std::get_if<T>(&value))
        return *held;
    ThrowMismatch(type, value);
}

// A date, time or date-time field: a valid value is formatted with the
// pattern, an unreadable one keeps its stored text.
std::string DateTimeText(TFieldType type, const TFieldValue& value, const std::string& pattern,
                         const TRegionalSettings& regional)
{
    if (const auto* unparsed = std::get_if<TUnparsedDateTime>(&value))
        return unparsed->Text;
    return FormatDateTime(pattern, Expect<TDateTime>(type, value), regional);
}

// Types whose value text the table of value texts leaves open
// (ftUnknown, ftCursor, ftADT, ftArray, ftReference, ftDataSet): the text of
// whatever the driver delivered.
std::string TextOfAlternative(const TFieldValue& value, const TRegionalSettings& regional)
{
    struct TVisitor {
        const TRegionalSettings& Regional;
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
        std::string operator()(int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const { return FormatFloatGeneral(number, Regional.DecimalSeparator); }
        std::string operator()(const TBcdValue& bcd) const { return FormatBcd(bcd, Regional.DecimalSeparator); }
        std::string operator()(const TDateTime& dateTime) const { return FormatDateTime("c", dateTime, Regional); }
        std::string operator()(const TUnparsedDateTime& text) const { return text.Text; }
        std::string operator()(const std::string& text) const { return text; }
    };
    return std::visit(TVisitor{regional}, value);
}

} // namespace

// AsString of one field value. The alternative must be the one that
// FieldValue.h assigns to the type; a null value has the empty text.
std::string ValueText(TFieldType type, const TFieldValue& value, const TRegionalSettings& regional)
{
    if (IsNullValue(value))
        return {};
    if (IsIntegerType(type))
        return std::to_string(Expect<int64_t>(type, value));
    if (IsTextType(type) || IsBinaryType(type))
        return Expect<std::string>(type, value);
    switch (type) {
    case ftBoolean:
        return Expect<bool>(type, value) ? "True" : "False";
    case ftCurrency:
        // Sources that store an amount exactly hand it on as a decimal.
        if (const auto* exact = std::get_if<TBcdValue>(&value))
            return FormatBcd(*exact, regional.DecimalSeparator);
        [[fallthrough]];
    case ftFloat:
        return FormatFloatGeneral(Expect<double>(type, value), regional.DecimalSeparator);
    case ftBCD:
        return FormatBcd(Expect<TBcdValue>(type, value), regional.DecimalSeparator);
    case ftDate:
        return DateTimeText(type, value, regional.ShortDateFormat, regional);
    case ftTime:
        return DateTimeText(type, value, regional.LongTimeFormat, regional);
    case ftDateTime:
        return DateTimeText(type, value, "c", regional);
    default:
        return TextOfAlternative(value, regional);
    }
}

void AppendValueText(std::string& out, TFieldType type, const TFieldValue& value, const TRegionalSettings& regional)
{
    if (IsIntegerType(type)) {
        if (const int64_t* number = std::get_if<int64_t>(&value)) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, *number).ptr;
            out.append(digits, static_cast<size_t>(end - digits));
            return;
        }
        out += ValueText(type, value, regional);
        return;
    }
    switch (type) {
    case ftBCD:
        if (const TBcdValue* bcd = std::get_if<TBcdValue>(&value))
            return AppendBcd(out, *bcd, regional.DecimalSeparator);
        break;
    case ftFloat:
    case ftCurrency:
        if (const double* number = std::get_if<double>(&value))
            return AppendFloatGeneral(out, *number, regional.DecimalSeparator);
        break;
    default:
        break;
    }
    out += ValueText(type, value, regional);
}

} // namespace tabscribe
