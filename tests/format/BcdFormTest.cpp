// Value texts of ftBCD: four decimal places, plain notation, 64-bit range.

#include "format/ValueText.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace tabscribe {
namespace {

struct TBcdCase {
    const char* Text;
    const char* Expected;
};

class BcdForm : public ::testing::TestWithParam<TBcdCase> {};

TEST_P(BcdForm, WritesExpectedText)
{
    EXPECT_EQ(FormatBcd(TBcdValue{GetParam().Text}, "."), GetParam().Expected) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(Plain, BcdForm, ::testing::Values(
    TBcdCase{"1234.5678", "1234.5678"},
    TBcdCase{"100", "100"},
    TBcdCase{"0", "0"},
    TBcdCase{"-0", "0"},
    TBcdCase{"007.50", "7.5"},
    TBcdCase{".5", "0.5"},
    TBcdCase{"12.", "12"},
    TBcdCase{"000000000000000000000000001", "1"}));

INSTANTIATE_TEST_SUITE_P(TrailingZeros, BcdForm, ::testing::Values(
    TBcdCase{"1.50000", "1.5"},
    TBcdCase{"100.0000", "100"},
    TBcdCase{"2.0100", "2.01"},
    TBcdCase{"-40.000", "-40"}));

INSTANTIATE_TEST_SUITE_P(RoundHalfAwayFromZero, BcdForm, ::testing::Values(
    TBcdCase{"1234.56785", "1234.5679"},
    TBcdCase{"1234.567849999", "1234.5678"},
    TBcdCase{"-1234.56785", "-1234.5679"},
    TBcdCase{"-1234.56784", "-1234.5678"},
    TBcdCase{"0.99995", "1"},
    TBcdCase{"9.99995", "10"},
    TBcdCase{"-9.99995", "-10"},
    TBcdCase{"0.00004", "0"},
    TBcdCase{"-0.00001", "0"},
    TBcdCase{"-0.00005", "-0.0001"},
    TBcdCase{"0.00015", "0.0002"},
    TBcdCase{"0.00025", "0.0003"}));

INSTANTIATE_TEST_SUITE_P(RangeLimits, BcdForm, ::testing::Values(
    TBcdCase{"922337203685477.5807", "922337203685477.5807"},
    TBcdCase{"922337203685477.58074999", "922337203685477.5807"},
    TBcdCase{"-922337203685477.5808", "-922337203685477.5808"},
    TBcdCase{"-922337203685477.58084", "-922337203685477.5808"}));

TEST(BcdFormTest, UsesRegionalSeparator)
{
    EXPECT_EQ(FormatBcd(TBcdValue{"-12.5"}, ","), "-12,5");
    EXPECT_EQ(FormatBcd(TBcdValue{"12"}, ","), "12");
}

TEST(BcdFormTest, ValuesBeyondRangeThrow)
{
    for (const char* text : {"922337203685477.5808", "922337203685477.58075", "-922337203685477.5809",
                             "-922337203685477.58085", "10000000000000000000", "999999999999999999999.5"}) {
        try {
            FormatBcd(TBcdValue{text}, ".");
            ADD_FAILURE() << "no exception for " << text;
        } catch (const EConvertError& error) {
            EXPECT_NE(std::string(error.what()).find("out of range"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(text), std::string::npos) << error.what();
        }
    }
}

TEST(BcdFormTest, MalformedTextsThrow)
{
    for (const char* text : {"", "-", ".", "1.2.3", "1e5", " 1", "+1", "abc", "1,5", "--1"})
        EXPECT_THROW(FormatBcd(TBcdValue{text}, "."), EConvertError) << '"' << text << '"';
}

} // namespace
} // namespace tabscribe
