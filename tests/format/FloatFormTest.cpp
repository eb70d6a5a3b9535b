// General form of floating-point numbers (ftFloat, ftCurrency value texts).

#include "format/ValueText.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <limits>

namespace tabscribe {
namespace {

// Pins down the text that FormatFloatGeneral gives for a double: the shortest digits that still
// identify the value, in plain or scientific notation, with the caller's decimal separator. Tables
// of cases feed one parameterized test that compares whole strings, and the suites group the cases
// by the aspect they cover. Two separate tests complete the tables: a seeded random sweep parses
// each text back with strtod, and NaN and the infinities must raise EConvertError.
struct TFloatCase {
    double Value;
    // May be longer than one byte: the last regional case passes the two-byte UTF-8 sequence D9
    // AB.
    const char* Separator;
    const char* Expected;
};

class FloatGeneralForm : public ::testing::TestWithParam<TFloatCase> {};

TEST_P(FloatGeneralForm, WritesExpectedText)
{
    const TFloatCase& c = GetParam();
    EXPECT_EQ(FormatFloatGeneral(c.Value, c.Separator), c.Expected) << "value " << c.Value;
}

// Values just inside the limits of plain notation: 1e14 is still written out in full and so is
// 0.0001, while the next powers of ten, 1e15 and 0.00001, appear in the scientific suite.
INSTANTIATE_TEST_SUITE_P(PlainNotation, FloatGeneralForm,
                         ::testing::Values(TFloatCase{1234.5, ".", "1234.5"}, TFloatCase{100, ".", "100"},
                                           TFloatCase{0.05, ".", "0.05"}, TFloatCase{0.1, ".", "0.1"},
                                           TFloatCase{0.0001, ".", "0.0001"}, TFloatCase{0.00012345, ".", "0.00012345"},
                                           TFloatCase{123.456, ".", "123.456"},
                                           TFloatCase{1e14, ".", "100000000000000"},
                                           TFloatCase{123456789012345.0, ".", "123456789012345"},
                                           TFloatCase{999999999999999.0, ".", "999999999999999"},
                                           TFloatCase{12345678901234.5, ".", "12345678901234.5"},
                                           TFloatCase{0.00012345678901234, ".", "0.00012345678901234"}));

// One case here stays plain on purpose: 999999999999999.9 is still below 1e15, so its 16 digits
// are written without an exponent, whereas 1234567890123456 lies above it and gets E15.
INSTANTIATE_TEST_SUITE_P(ScientificNotation, FloatGeneralForm,
                         ::testing::Values(TFloatCase{0.00001, ".", "1E-5"}, TFloatCase{0.000099999, ".", "9.9999E-5"},
                                           TFloatCase{2.5e-7, ".", "2.5E-7"}, TFloatCase{1e15, ".", "1E15"},
                                           TFloatCase{999999999999999.9, ".", "999999999999999.9"},
                                           TFloatCase{1234567890123456.0, ".", "1.234567890123456E15"},
                                           TFloatCase{1e100, ".", "1E100"},
                                           TFloatCase{1.7976931348623157e308, ".", "1.7976931348623157E308"},
                                           TFloatCase{-1.7976931348623157e308, ".", "-1.7976931348623157E308"},
                                           TFloatCase{1.79769313486231e308, ".", "1.79769313486231E308"},
                                           TFloatCase{5e-324, ".", "5E-324"},
                                           TFloatCase{0.0009999999999999998, ".", "9.999999999999998E-4"}));

// Every digit the double needs, and none more: plain notation up to 18
// digits (0.0009999999999999998 would take 19), scientific beyond.
INSTANTIATE_TEST_SUITE_P(ShortestRoundTrip, FloatGeneralForm,
                         ::testing::Values(TFloatCase{0.1 + 0.2, ".", "0.30000000000000004"},
                                           TFloatCase{1.0 / 3, ".", "0.3333333333333333"},
                                           TFloatCase{2.0 / 3, ".", "0.6666666666666666"},
                                           TFloatCase{1234567.8901234567, ".", "1234567.8901234567"},
                                           TFloatCase{static_cast<double>(0.15f), ".", "0.15000000596046448"},
                                           TFloatCase{9.9999999999999995, ".", "10"}));

// Negative zero loses its sign and is written as "0"; the other negative values differ from their
// positive forms by the leading minus alone.
INSTANTIATE_TEST_SUITE_P(SignsAndZero, FloatGeneralForm,
                         ::testing::Values(TFloatCase{0.0, ".", "0"}, TFloatCase{-0.0, ".", "0"},
                                           TFloatCase{-1234.5, ".", "-1234.5"}, TFloatCase{-0.00001, ".", "-1E-5"},
                                           TFloatCase{-1e15, ".", "-1E15"}, TFloatCase{-0.0001, ".", "-0.0001"}));

// The separator takes the place of the decimal point and appears nowhere else, so 100 and 1E-5
// come out unchanged. The last literals are split because a hex escape swallows following hex
// digits: "\xab25" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(RegionalSeparator, FloatGeneralForm,
                         ::testing::Values(TFloatCase{1234.5, ",", "1234,5"}, TFloatCase{0.0001, ",", "0,0001"},
                                           TFloatCase{2.5e-7, ",", "2,5E-7"}, TFloatCase{1e-5, ",", "1E-5"},
                                           TFloatCase{100, ",", "100"},
                                           TFloatCase{-3.25, "\xd9\xab",
                                                      "-3\xd9\xab"
                                                      "25"}));

// Whatever the double, its text reads back as that very double.
TEST(FloatGeneralFormTest, EveryTextReadsBackAsTheSameDouble)
{
    // The fixed seed yields the same doubles on every run, so a failure can be repeated.
    std::mt19937_64 bits(20260115);
    for (int i = 0; i < 200000; ++i) {
        double value;
        const uint64_t word = bits();
        std::memcpy(&value, &word, sizeof value);
        // Random bits with an exponent field of all ones are NaN or infinity, which have no text
        // to read back.
        if (!std::isfinite(value))
            continue;
        // Half of them near ordinary magnitudes, where plain notation is used.
        int exponent = 0;
        // frexp leaves a magnitude from 0.5 up to 1 and its own exponent is discarded; word % 80 -
        // 40 gives -40 to 39, so the results stay below 2^39.
        if (i % 2 == 0)
            value = std::ldexp(std::frexp(value, &exponent), static_cast<int>(word % 80) - 40);
        const std::string text = FormatFloatGeneral(value, ".");
        // strtod takes its decimal point from the current locale, so this comparison needs one
        // that uses a dot.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        // Stops at the first mismatch instead of reporting up to 200000 of them.
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(FloatGeneralFormTest, NonFiniteValuesHaveNoLiteral)
{
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        try {
            FormatFloatGeneral(value, ".");
            // Reached when nothing was thrown. The failure is not fatal, so the remaining values
            // are still tried.
            ADD_FAILURE() << "no exception for " << value;
        } catch (const EConvertError& error) {
            EXPECT_NE(std::string(error.what()).find("has no SQL literal"), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace tabscribe
