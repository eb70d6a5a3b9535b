// Value texts of ftBCD: exact plain notation, trailing fraction zeros dropped.

#include "format/ValueText.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace tabscribe {
namespace {

// Checks that FormatBcd turns a stored decimal text into plain notation without going through a
// rounded number. Each TBcdCase pairs a stored text with the output wanted, and the suites feed
// these pairs to one shared test body that always uses "." as separator. Two tests stand apart
// from the pairs: one passes a comma as separator, the other expects EConvertError for texts that
// are no plain decimal.
struct TBcdCase {
    const char* Text;
    const char* Expected;
};

class BcdForm : public ::testing::TestWithParam<TBcdCase> {};

TEST_P(BcdForm, WritesExpectedText)
{
    EXPECT_EQ(FormatBcd(TBcdValue{GetParam().Text}, "."), GetParam().Expected) << GetParam().Text;
}

// Both ends are normalised: "007.50" loses two leading zeros and one trailing zero, ".5" gains a
// zero before the point, "12." loses its point, and "-0" loses its sign.
INSTANTIATE_TEST_SUITE_P(Plain, BcdForm,
                         ::testing::Values(TBcdCase{"1234.5678", "1234.5678"}, TBcdCase{"100", "100"},
                                           TBcdCase{"0", "0"}, TBcdCase{"-0", "0"}, TBcdCase{"007.50", "7.5"},
                                           TBcdCase{".5", "0.5"}, TBcdCase{"12.", "12"},
                                           TBcdCase{"000000000000000000000000001", "1"}));

// Zeros are dropped only behind the point, so "100.0000" keeps the two of its whole part, and the
// inner zero of "2.0100" stays.
INSTANTIATE_TEST_SUITE_P(TrailingZeros, BcdForm,
                         ::testing::Values(TBcdCase{"1.50000", "1.5"}, TBcdCase{"100.0000", "100"},
                                           TBcdCase{"2.0100", "2.01"}, TBcdCase{"-40.000", "-40"}));

// Every stored digit reaches the script: nothing is rounded away, and
// values beyond a 64-bit count of ten-thousandths are written as stored.
INSTANTIATE_TEST_SUITE_P(
    EveryDigitKept, BcdForm,
    ::testing::Values(TBcdCase{"1234.56785", "1234.56785"}, TBcdCase{"-1234.567849999", "-1234.567849999"},
                      TBcdCase{"0.00001", "0.00001"}, TBcdCase{"-0.00001", "-0.00001"}, TBcdCase{"-0.000000", "0"},
                      TBcdCase{"3.14159265358979323846264338327950", "3.1415926535897932384626433832795"},
                      TBcdCase{"922337203685477.5807", "922337203685477.5807"},
                      TBcdCase{"-922337203685477.5808", "-922337203685477.5808"},
                      TBcdCase{"922337203685477.5808", "922337203685477.5808"},
                      TBcdCase{"99999999999999999999999999999999", "99999999999999999999999999999999"}));

TEST(BcdFormTest, UsesRegionalSeparator)
{
    // The stored text has a point whatever the separator is; the separator replaces it in the
    // output, and a whole number shows none.
    EXPECT_EQ(FormatBcd(TBcdValue{"-12.5"}, ","), "-12,5");
    EXPECT_EQ(FormatBcd(TBcdValue{"12"}, ","), "12");
}

TEST(BcdFormTest, MalformedTextsThrow)
{
    // An optional minus, at least one digit and at most one point are accepted. Blanks, a plus
    // sign, exponents and a comma are refused rather than skipped.
    for (const char* text : {"", "-", ".", "1.2.3", "1e5", " 1", "+1", "abc", "1,5", "--1"})
        EXPECT_THROW(FormatBcd(TBcdValue{text}, "."), EConvertError) << '"' << text << '"';
}

} // namespace
} // namespace tabscribe
