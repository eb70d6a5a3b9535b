// Value texts (AsString) of every data type.

#include "format/ValueText.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tabscribe {
namespace {

// Checks the text ValueText gives for a field value, which depends on the field type, on the kind
// of value held and on the regional settings. The cases share the settings built here, whose comma
// and dot differ from the usual separators, so a text that ignored them would fail. Parameterized
// suites cover the values that have a text; the plain tests at the end cover those that must raise
// EConvertError: non-finite floats, malformed decimals, impossible dates and values of a kind the
// type does not accept.
TRegionalSettings CommaRegion()
{
    TRegionalSettings r;
    r.DecimalSeparator = ",";
    r.ShortDateFormat = "d/m/yyyy";
    r.LongTimeFormat = "hh:nn:ss";
    r.DateSeparator = ".";
    r.TimeSeparator = ":";
    return r;
}

struct TValueCase {
    TFieldType Type;
    // The literal decides which kind is stored, so the cases spell out int64_t or std::string
    // where it matters; a value of the wrong kind would throw instead of being converted.
    TFieldValue Value;
    // A std::string rather than a C string, because the byte cases contain zero bytes.
    std::string Expected;
};

// GoogleTest finds this function through the namespace of TValueCase and uses it to print a case;
// otherwise it would dump the struct's raw bytes.
void PrintTo(const TValueCase& c, std::ostream* out)
{
    *out << FieldTypeName(c.Type);
}

class ValueTextOf : public ::testing::TestWithParam<TValueCase> {};

TEST_P(ValueTextOf, WritesExpectedText)
{
    const TValueCase& c = GetParam();
    EXPECT_EQ(ValueText(c.Type, c.Value, CommaRegion()), c.Expected) << FieldTypeName(c.Type);
}

// The smallest value has no positive counterpart in 64 bits, so writing it as a minus sign and a
// negated number would overflow.
constexpr int64_t kMinInt64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();
// The 123 milliseconds must not show up in a text, since the time pattern has no field for them.
const TDateTime kMorning{2024, 3, 5, 9, 7, 4, 123};
const TDateTime kMidnight{2005, 1, 2, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Integers, ValueTextOf,
    ::testing::Values(TValueCase{ftSmallint, int64_t{-5}, "-5"}, TValueCase{ftInteger, int64_t{0}, "0"},
                      TValueCase{ftInteger, int64_t{1234567}, "1234567"}, TValueCase{ftWord, int64_t{65535}, "65535"},
                      TValueCase{ftAutoInc, int64_t{1}, "1"}, TValueCase{ftLargeint, kMinInt64, "-9223372036854775808"},
                      TValueCase{ftLargeint, kMaxInt64, "9223372036854775807"}));

// Currency accepts a double as well as a decimal text. Trailing zeros of a decimal are dropped,
// and the separator goes too when no fraction is left: 5800 shortens to 58, and -7.00 becomes -7.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ValueTextOf,
    ::testing::Values(TValueCase{ftFloat, 1234.5, "1234,5"}, TValueCase{ftFloat, 2.5e-7, "2,5E-7"},
                      TValueCase{ftCurrency, 0.00001, "1E-5"}, TValueCase{ftCurrency, -12.25, "-12,25"},
                      TValueCase{ftCurrency, TBcdValue{"-922337203685477.5800"}, "-922337203685477,58"},
                      TValueCase{ftBCD, TBcdValue{"12.34565"}, "12,34565"},
                      TValueCase{ftBCD, TBcdValue{"-7.00"}, "-7"}));

// A date with time leaves the time out at midnight, so kMidnight gives 2.1.2005 alone. An unparsed
// value is returned exactly as it was stored, even when it is no possible date or time.
INSTANTIATE_TEST_SUITE_P(DatesAndTimes, ValueTextOf,
                         ::testing::Values(TValueCase{ftDate, kMorning, "5.3.2024"},
                                           TValueCase{ftTime, kMorning, "09:07:04"},
                                           TValueCase{ftDateTime, kMorning, "5.3.2024 09:07:04"},
                                           TValueCase{ftDateTime, kMidnight, "2.1.2005"},
                                           TValueCase{ftDate, TUnparsedDateTime{"2024-02-30"}, "2024-02-30"},
                                           TValueCase{ftTime, TUnparsedDateTime{"25:61"}, "25:61"},
                                           TValueCase{ftDateTime, TUnparsedDateTime{"not a date"}, "not a date"}));

// Texts and bytes pass through unchanged: trailing blanks, line ends and the comma in "1,5" are
// kept. The binary strings carry an explicit length because construction from a bare literal stops
// at the first zero byte; the first one would be empty.
INSTANTIATE_TEST_SUITE_P(
    TextsAndBytes, ValueTextOf,
    ::testing::Values(TValueCase{ftString, std::string("Rock'n'Roll  "), "Rock'n'Roll  "},
                      TValueCase{ftFixedChar, std::string("AB   "), "AB   "},
                      TValueCase{ftWideString,
                                 std::string("Gr\xc3\xbc\xc3\x9f"
                                             "e, 1,5"),
                                 "Gr\xc3\xbc\xc3\x9f"
                                 "e, 1,5"},
                      TValueCase{ftBytes, std::string("\x00\xff\x01", 3), std::string("\x00\xff\x01", 3)},
                      TValueCase{ftVarBytes, std::string("\x7f\x80", 2), std::string("\x7f\x80", 2)},
                      TValueCase{ftMemo, std::string("line 1\r\nline 2\n"), "line 1\r\nline 2\n"},
                      TValueCase{ftBlob, std::string("\x89PNG\r\n\x1a\n\x00", 9),
                                 std::string("\x89PNG\r\n\x1a\n\x00", 9)},
                      TValueCase{ftTypedBinary, std::string(""), ""}));

// For the open types the stored value decides the form: ftArray holding 0.5 is written like a
// float, with the regional comma, and ftReference holding a midnight like a date with time.
INSTANTIATE_TEST_SUITE_P(FlagsAndOpenTypes, ValueTextOf,
                         ::testing::Values(TValueCase{ftBoolean, true, "True"}, TValueCase{ftBoolean, false, "False"},
                                           TValueCase{ftUnknown, std::string("raw"), "raw"},
                                           TValueCase{ftADT, int64_t{42}, "42"}, TValueCase{ftArray, 0.5, "0,5"},
                                           TValueCase{ftReference, kMidnight, "2.1.2005"},
                                           TValueCase{ftDataSet, false, "False"}));

// An empty variant stands for null and gives an empty text whatever the type, so the text alone
// cannot tell null from an empty string.
INSTANTIATE_TEST_SUITE_P(Null, ValueTextOf,
                         ::testing::Values(TValueCase{ftInteger, std::monostate{}, ""},
                                           TValueCase{ftDate, std::monostate{}, ""},
                                           TValueCase{ftString, std::monostate{}, ""}));

TEST(ValueTextTest, NonFiniteFloatsThrow)
{
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        // Both types take a double, so both must refuse it when it is not finite.
        for (TFieldType type : {ftFloat, ftCurrency}) {
            try {
                ValueText(type, value, CommaRegion());
                ADD_FAILURE() << "no exception for " << value;
            } catch (const EConvertError& error) {
                EXPECT_NE(std::string(error.what()).find("has no SQL literal"), std::string::npos);
            }
        }
    }
}

TEST(ValueTextTest, BcdThatIsNoNumberThrows)
{
    // The decimal is stored as text and can hold a stray letter, so it has to be checked when it
    // is written.
    EXPECT_THROW(ValueText(ftBCD, TBcdValue{"12a"}, CommaRegion()), EConvertError);
}

TEST(ValueTextTest, InvalidDateThrows)
{
    // 2023 is no leap year. A date held as numbers is validated, unlike the unparsed text
    // "2024-02-30" above, which is passed on.
    EXPECT_THROW(ValueText(ftDate, TDateTime{2023, 2, 29}, CommaRegion()), EConvertError);
}

TEST(ValueTextTest, ValueOfAnotherKindThrows)
{
    // Kinds are matched strictly, without conversion even where one would lose nothing: the
    // integer 3 is refused for ftFloat and the integer 1 for ftBoolean.
    const std::pair<TFieldType, TFieldValue> mismatches[] = {
        {ftInteger, 1.5},
        {ftLargeint, std::string("12")},
        {ftFloat, int64_t{3}},
        {ftCurrency, std::string("1.5")},
        {ftBCD, 1.5},
        {ftBoolean, int64_t{1}},
        {ftDate, std::string("2024-01-01")},
        {ftDateTime, int64_t{0}},
        {ftString, int64_t{7}},
        {ftMemo, TDateTime{}},
        {ftBytes, true},
    };
    for (const auto& [type, value] : mismatches) {
        try {
            ValueText(type, value, CommaRegion());
            ADD_FAILURE() << "no exception for " << FieldTypeName(type);
        } catch (const EConvertError& error) {
            // The message names the type as a user knows it, never by its enumerator.
            std::string described(FieldTypeDescription(type).substr(2));
            // Only the description from its third character on has to appear in the message, so
            // the wording in front of it is left open.
            EXPECT_NE(std::string(error.what()).find(described), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).find(FieldTypeName(type)), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace tabscribe
