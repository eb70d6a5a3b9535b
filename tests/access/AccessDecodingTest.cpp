// Decoding of the values Access stores: Date/Time doubles across the whole
// range Access allows (years 100 to 9999, negative day numbers before
// 1899-12-30), Decimal and Currency bytes, Replication IDs, and the type
// table.

#include "platform/Errors.h"
#include "platform/access/AccessDate.h"
#include "platform/access/AccessTypeMap.h"
#include "platform/access/AccessValue.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

namespace tabscribe {
namespace {

std::string Text(const TDateTime& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second, t.Millisecond);
    return text;
}

struct DateCase {
    double Stored;
    const char* Expected;
};

std::ostream& operator<<(std::ostream& out, const DateCase& c)
{
    return out << c.Stored << " -> " << c.Expected;
}

class AccessDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(AccessDate, DecodesTheStoredDouble)
{
    EXPECT_EQ(Text(DecodeAccessDateTime(GetParam().Stored)), GetParam().Expected) << GetParam().Stored;
}

constexpr double kLastSecond = 86399.0 / 86400.0;

INSTANTIATE_TEST_SUITE_P(
    Range, AccessDate,
    ::testing::Values(
        DateCase{0.0, "1899-12-30 00:00:00.000"}, DateCase{1.0, "1899-12-31 00:00:00.000"},
        DateCase{2.5, "1900-01-01 12:00:00.000"},
        // Access has no 29 February 1900 (unlike spreadsheets).
        DateCase{60.0, "1900-02-28 00:00:00.000"}, DateCase{61.0, "1900-03-01 00:00:00.000"},
        DateCase{36526.0, "2000-01-01 00:00:00.000"}, DateCase{45000.75, "2023-03-15 18:00:00.000"},
        // Before 1899-12-30 the day counts back, the time still forward.
        DateCase{-0.5, "1899-12-30 12:00:00.000"}, DateCase{-1.0, "1899-12-29 00:00:00.000"},
        DateCase{-1.25, "1899-12-29 06:00:00.000"}, DateCase{-1.75, "1899-12-29 18:00:00.000"},
        DateCase{-36522.0, "1800-01-01 00:00:00.000"}, DateCase{-657434.0, "0100-01-01 00:00:00.000"},
        DateCase{-657434.5, "0100-01-01 12:00:00.000"}, DateCase{-657434.0 - kLastSecond, "0100-01-01 23:59:59.000"},
        DateCase{2958465.0, "9999-12-31 00:00:00.000"}, DateCase{2958465.0 + kLastSecond, "9999-12-31 23:59:59.000"},
        DateCase{2958465.0 + 86399999.0 / 86400000.0, "9999-12-31 23:59:59.999"},
        // Milliseconds, and a fraction that rounds up to the next midnight.
        DateCase{1.0 + 5.0 / 86400000.0, "1899-12-31 00:00:00.005"}, DateCase{1.9999999999, "1900-01-01 00:00:00.000"},
        DateCase{-1.9999999999, "1899-12-30 00:00:00.000"}));

TEST(AccessDateRange, RefusesValuesOutsideTheYears100To9999)
{
    for (double stored : {-657435.0, -657435.5, 2958466.0, 2958465.0 + 0.9999999999, -693593.0, 1e300,
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(DecodeAccessDateTime(stored), EConvertError) << stored;
    }
}

// Decimal: sign byte, then four little-endian 32-bit words, most significant first.
std::array<unsigned char, 17> DecimalBytes(bool negative, std::array<uint32_t, 4> wordsHighFirst)
{
    std::array<unsigned char, 17> bytes{};
    bytes[0] = negative ? 0x80 : 0x00;
    for (size_t w = 0; w < 4; ++w)
        for (size_t b = 0; b < 4; ++b)
            bytes[1 + 4 * w + b] = static_cast<unsigned char>(wordsHighFirst[w] >> (8 * b));
    return bytes;
}

TEST(AccessDecimal, PlacesSignScaleAndWords)
{
    struct Case {
        bool Negative;
        std::array<uint32_t, 4> Words;
        int Scale;
        const char* Expected;
    };
    const Case cases[] = {
        {false, {0, 0, 0, 12345}, 2, "123.45"},
        {true, {0, 0, 0, 12345}, 2, "-123.45"},
        {false, {0, 0, 0, 5}, 4, "0.0005"},
        {false, {0, 0, 0, 0}, 3, "0.000"},
        {true, {0, 0, 0, 0}, 0, "0"},
        {false, {0, 0, 1, 0}, 0, "4294967296"},
        // 10^28 - 1, the largest Decimal(28): 0x204FCE5E 3E250261 0FFFFFFF
        {false, {0, 0x204FCE5E, 0x3E250261, 0x0FFFFFFF}, 0, "9999999999999999999999999999"},
        {true, {0, 0x204FCE5E, 0x3E250261, 0x0FFFFFFF}, 28, "-0.9999999999999999999999999999"},
    };
    for (const auto& c : cases) {
        const auto bytes = DecimalBytes(c.Negative, c.Words);
        EXPECT_EQ(DecodeAccessDecimal(bytes.data(), c.Scale).Text, c.Expected);
    }
}

TEST(AccessCurrency, ReadsTenThousandthsExactly)
{
    struct Case {
        int64_t Stored;
        const char* Expected;
    };
    // The last three are beyond what a double holds to the ten-thousandth.
    const Case cases[] = {{0, "0.0000"},
                          {140000, "14.0000"},
                          {98000, "9.8000"},
                          {-1, "-0.0001"},
                          {-127500, "-12.7500"},
                          {INT64_C(9007199254740993), "900719925474.0993"},
                          {INT64_MAX, "922337203685477.5807"},
                          {INT64_MIN, "-922337203685477.5808"}};
    for (const auto& c : cases) {
        std::array<unsigned char, 8> bytes{};
        for (size_t b = 0; b < 8; ++b)
            bytes[b] = static_cast<unsigned char>(static_cast<uint64_t>(c.Stored) >> (8 * b));
        EXPECT_EQ(DecodeAccessCurrency(bytes.data()).Text, c.Expected) << c.Stored;
    }
}

TEST(AccessGuid, WritesTheFirstThreeGroupsLittleEndian)
{
    const unsigned char bytes[16]
        = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(DecodeAccessGuid(bytes), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
}

struct TypeCase {
    TAccessColumn Column;
    TFieldType Type;
    int Size;
    int Precision;
};

TEST(AccessTypeMap, FollowsTheTypeTable)
{
    const TypeCase cases[] = {
        {{"c", MDB_BOOL, 1}, ftBoolean, 0, 0},
        {{"c", MDB_BYTE, 1}, ftSmallint, 0, 0},
        {{"c", MDB_INT, 2}, ftSmallint, 0, 0},
        {{"c", MDB_LONGINT, 4}, ftInteger, 0, 0},
        {{"c", MDB_LONGINT, 4, 0, 0, true}, ftAutoInc, 0, 0},
        {{"c", MDB_MONEY, 8}, ftCurrency, 0, 0},
        {{"c", MDB_FLOAT, 4}, ftFloat, 0, 0},
        {{"c", MDB_DOUBLE, 8}, ftFloat, 0, 0},
        {{"c", MDB_NUMERIC, 17, 18, 4}, ftBCD, 4, 18},
        {{"c", MDB_DATETIME, 8}, ftDateTime, 0, 0},
        {{"c", MDB_TEXT, 80}, ftString, 40, 0},                    // Jet 4: two bytes a character
        {{"c", MDB_TEXT, 40, 0, 0, false, true}, ftString, 40, 0}, // Jet 3: one
        {{"c", MDB_MEMO, 0}, ftMemo, 0, 0},
        {{"c", MDB_BINARY, 255}, ftVarBytes, 255, 0},
        {{"c", MDB_OLE, 0}, ftBlob, 0, 0},
        {{"c", MDB_REPID, 16}, ftString, 38, 0},
        {{"c", MDB_COMPLEX, 4}, ftUnknown, 0, 0},
        {{"c", 0x42, 4}, ftUnknown, 0, 0},
    };
    for (const auto& c : cases) {
        const TFieldDef def = MapAccessColumn(c.Column);
        EXPECT_EQ(FieldTypeName(def.DataType), FieldTypeName(c.Type)) << c.Column.Type;
        EXPECT_EQ(def.Size, c.Size) << c.Column.Type;
        EXPECT_EQ(def.Precision, c.Precision) << c.Column.Type;
        EXPECT_EQ(def.Name, "c");
    }
}

} // namespace
} // namespace tabscribe
