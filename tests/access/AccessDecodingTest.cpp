// Decoding of the values Access stores: Date/Time doubles across the whole
// range Access allows (years 100 to 9999, negative day numbers before
// 1899-12-30), Decimal, Currency and Single bytes, Replication IDs, the
// results of calculated columns, column descriptors, and the type table.

#include "platform/Errors.h"
#include "platform/access/AccessColumnDescriptor.h"
#include "platform/access/AccessDate.h"
#include "platform/access/AccessTypeMap.h"
#include "platform/access/AccessValue.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace tabscribe {
namespace {

// Writes all parts at fixed width, so one string comparison checks date, time and milliseconds
// together and a failure shows both in readable form.
std::string Text(const TDateTime& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second, t.Millisecond);
    return text;
}

// Stored counts days from 1899-12-30, with the time of day as the fraction; Expected is in the
// form Text() writes.
struct DateCase {
    double Stored;
    const char* Expected;
};

// googletest finds this operator and prints a failing parameter with it instead of dumping the
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DateCase& c)
{
    return out << c.Stored << " -> " << c.Expected;
}

class AccessDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(AccessDate, DecodesTheStoredDouble)
{
    EXPECT_EQ(Text(DecodeAccessDateTime(GetParam().Stored)), GetParam().Expected) << GetParam().Stored;
}

// The fraction of a day at 23:59:59, one second short of the 86400 that make a day.
constexpr double kLastSecond = 86399.0 / 86400.0;

// The whole part picks the day and the size of the fraction gives the time: 45000.75 is 0.75 * 24
// = 18:00. For -1.25 the day is -1, 1899-12-29, and 0.25 is added forward to 06:00, so -0.5 means
// noon of day 0 just as 0.5 would. Hence -657434.5 still lies in the first day allowed, although
// it is the smaller number. For -1.9999999999 the fraction rounds to a full day, which leads from
// the 29th forward to the 30th.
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
    // Day -657435 would be 0099-12-31 and day 2958466 would be 10000-01-01. Doubles of that size
    // are about 4.7e-10 apart, so 2958465.0 + 0.9999999999 already comes out as 2958466. Day
    // -693593 is 0001-01-01, a real date that must be refused all the same. NaN is listed because
    // it compares false with both limits, so a check that asks only for "too low" or "too high"
    // would let it through.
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
    // Word w starts at byte 1 + 4 * w, its lowest byte first. For 12345, which is 0x3039, in the
    // last word, byte 13 becomes 0x39 and byte 14 becomes 0x30.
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
    // The scale places the point and its zeros are kept: 5 with scale 4 is "0.0005" and zero with
    // scale 3 is "0.000". A zero with the sign set loses the sign. The row with 1 in the third
    // word gives 2^32, which fails if the words are taken in the wrong order.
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

// The stored form is a signed 64-bit count of ten-thousandths, so 140000 is 14.0000, always with
// four decimals. 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold.
// INT64_MIN has a magnitude one above INT64_MAX, so a decoder that negates it as a signed number
// overflows.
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
        // Lowest byte first: 140000 is 0x222E0 and becomes E0 22 02 followed by zeros, while -1
        // becomes eight bytes of FF.
        for (size_t b = 0; b < 8; ++b)
            bytes[b] = static_cast<unsigned char>(static_cast<uint64_t>(c.Stored) >> (8 * b));
        EXPECT_EQ(DecodeAccessCurrency(bytes.data()).Text, c.Expected) << c.Stored;
    }
}

TEST(AccessGuid, WritesTheFirstThreeGroupsLittleEndian)
{
    // The groups of 4, 2 and 2 bytes are reversed, so 33 22 11 00 reads 00112233, and the last
    // eight bytes stay in order. No byte value occurs twice, so a swapped pair shows in the
    // result.
    const unsigned char bytes[16]
        = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(DecodeAccessGuid(bytes), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
}

// Plain widening would turn 0.1f into 0.10000000149011612. The expected double is instead the one
// nearest to the shortest decimal that still names the float, so a third gives 0.33333334 and the
// smallest denormal gives 1e-45.
TEST(AccessSingle, GivesTheShortestDecimalThatReadsBackAsTheFloat)
{
    struct Case {
        float Stored;
        double Expected;
    };
    const Case cases[] = {
        {0.15f, 0.15},
        {0.1f, 0.1},
        {-0.05f, -0.05},
        {2583.2092f, 2583.2092},
        {1.27413e-10f, 1.27413e-10},
        {1.0f / 3.0f, 0.33333334},
        {16777216.0f, 16777216.0},
        {std::numeric_limits<float>::max(), 3.4028235e38},
        {std::numeric_limits<float>::denorm_min(), 1e-45},
        {0.0f, 0.0},
    };
    for (const auto& c : cases) {
        unsigned char bytes[4];
        std::memcpy(bytes, &c.Stored, sizeof bytes);
        // Exact equality is meant here; a tolerance would also accept the plainly widened value.
        EXPECT_EQ(DecodeAccessSingle(bytes), c.Expected) << c.Stored;
        EXPECT_EQ(static_cast<float>(DecodeAccessSingle(bytes)), c.Stored); // still the same float
    }
    // Compared by bits because -0.0 == 0.0 holds, so an ordinary comparison would miss a lost
    // sign.
    const float special[] = {-0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float stored : special) {
        unsigned char bytes[4];
        std::memcpy(bytes, &stored, sizeof bytes);
        EXPECT_EQ(std::bit_cast<uint64_t>(DecodeAccessSingle(bytes)), std::bit_cast<uint64_t>(double{stored}));
    }
    // NaN is unequal even to itself, so it can only be checked with isnan.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    unsigned char bytes[4];
    std::memcpy(bytes, &nan, sizeof bytes);
    EXPECT_TRUE(std::isnan(DecodeAccessSingle(bytes)));
}

// A calculated value as Access stores it: 16 bytes, the result's length,
// the result, 3 more bytes.
std::string Calculated(const std::string& result)
{
    // The length takes bytes 16 to 19, lowest byte first, and the result starts at byte 20. For
    // "abc" that makes 16 + 4 + 3 + 3 = 26 bytes, so the wrapping adds 23 to a result.
    std::string stored(16, '\0');
    for (size_t b = 0; b < 4; ++b)
        stored += static_cast<char>(result.size() >> (8 * b));
    return stored + result + std::string(3, '\0');
}

// Turns pairs of hex digits into bytes, with or without a single space between pairs. Zero bytes
// are kept, since the result is a std::string with its own length. At the last pair p[2] is the
// terminator, so the step of 2 ends the loop; an empty text gives no bytes.
std::string Hex(const char* text)
{
    std::string bytes;
    for (const char* p = text; p[0] && p[1]; p += (p[2] == ' ' ? 3 : 2))
        bytes += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return bytes;
}

TEST(AccessCalculated, UnwrapsTheResultByItsLength)
{
    const auto view = [](const std::string& stored) {
        return std::string(
            AccessCalculatedResult(reinterpret_cast<const unsigned char*>(stored.data()), stored.size()));
    };
    // The two leading marker bytes come back too: unwrapping cuts by length and does not interpret
    // the text.
    EXPECT_EQ(view(Calculated("\xff\xfeWayne, Bruce")), "\xff\xfeWayne, Bruce");
    EXPECT_EQ(view(Calculated("")), "");
    // The length stands at byte 16, not byte 0.
    std::string stored = Calculated("abc");
    stored[0] = 0x7f;
    EXPECT_EQ(view(stored), "abc");
    // Damaged: shorter than the header, or shorter than the length it gives.
    EXPECT_THROW(view(std::string(19, '\0')), EConvertError);
    // Whole, this value has 27 bytes. Cut to 23 it keeps the header and its length of 4, but just
    // three bytes of the result follow. The 19 bytes above are one short of the header itself.
    std::string cut = Calculated("abcd");
    cut.resize(20 + 3);
    EXPECT_THROW(view(cut), EConvertError);
}

// The result begins with a two-byte total length, a scale byte and a sign byte, 0x80 for negative.
// The length counts scale and sign as well: 14 is 2 + 12 bytes of number, 18 is 2 + 16. That is
// why a length of 1 is among the damaged ones, as it does not even cover scale and sign.
TEST(AccessCalculated, DecodesDecimalResults)
{
    struct Case {
        const char* Result; // hex, as calcFieldTestV2010.accdb stores them
        const char* Expected;
    };
    // In the first row the four zero bytes are the high part, and ec 04 b0 1f e7 ae 00 00, read
    // lowest byte first, is 192307692307692; scale 10 gives 19230.7692307692. The second row has
    // the same number with scale 16 and the sign set, so a zero follows the point. The last row is
    // 2^128 - 2: its first piece, all FF, is the high half.
    const Case cases[] = {
        // total length 14: a 4-byte piece, then an 8-byte one; scale 10
        {"0e 00 0a 00 00 00 00 00 ec 04 b0 1f e7 ae 00 00", "19230.7692307692"},
        {"0e 00 10 80 00 00 00 00 ec 04 b0 1f e7 ae 00 00", "-0.0192307692307692"},
        // total length 0: all the bytes; scale 6
        {"00 00 06 00 00 00 00 00 08 e6 ff 02 00 00 00 00", "50.325000"},
        {"00 00 06 80 00 00 00 00 f8 b4 28 02 00 00 00 00", "-36.222200"},
        // 96 bits, the high word first; scale 18
        {"0e 00 12 00 58 e9 93 b6 74 4d ea c8 f7 aa 52 18", "56505085819.424791296572280180"},
        {"0e 00 1c 00 97 00 00 00 5e 9d e7 85 d5 8d a9 15", "0.0000002787019289824216980830"},
        {"0e 00 08 00 00 00 00 00 00 00 00 00 00 00 00 00", "0.00000000"},
        // total length 18: two 8-byte pieces, 128 bits
        {"12 00 00 00 ff ff ff ff ff ff ff ff fe ff ff ff ff ff ff ff", "340282366920938463463374607431768211454"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeAccessCalculatedDecimal(Hex(c.Result)).Text, c.Expected) << c.Result;
    // A scale beyond 28, a length beyond the bytes, and too few bytes.
    for (const char* damaged : {"0e 00 1d 00 00 00 00 00 ec 04 b0 1f e7 ae 00 00",
                                "12 00 00 00 00 00 00 00 01 00 00 00", "0e 00 0a", "01 00 00 00"})
        EXPECT_THROW(DecodeAccessCalculatedDecimal(Hex(damaged)), EConvertError) << damaged;
}

TEST(AccessCalculated, DecodesResultsByTheirType)
{
    struct Case {
        int Type;
        const char* Result; // hex
        TFieldValue Expected;
    };
    // The same bits read differently by type: fe is 254 as an unsigned byte, but fe ff is -2 as a
    // signed integer. Money is in ten-thousandths: 55 a8 ab 31 is 833333333, hence 83333.3333. The
    // float row expects the short decimal 2583.2092, as for a plain Single column.
    const Case cases[] = {
        {MDB_BOOL, "ff", true},
        {MDB_BOOL, "00", false},
        {MDB_BYTE, "fe", int64_t{254}},
        {MDB_INT, "fe ff", int64_t{-2}},
        {MDB_LONGINT, "0c 00 00 00", int64_t{12}},
        {MDB_MONEY, "55 a8 ab 31 00 00 00 00", TBcdValue{"83333.3333"}},
        {MDB_MONEY, "bf fc ff ff ff ff ff ff", TBcdValue{"-0.0833"}},
        {MDB_FLOAT, "59 73 21 45", 2583.2092},
        {MDB_DOUBLE, "00 00 00 00 00 00 f8 3f", 1.5},
        {MDB_DATETIME, "00 00 00 00 00 00 e0 40", TDateTime{1989, 9, 17}}, // day 32768
        {MDB_REPID, "33 22 11 00 55 44 77 66 88 99 aa bb cc dd ee ff",
         std::string("{00112233-4455-6677-8899-AABBCCDDEEFF}")},
        {MDB_NUMERIC, "0e 00 0a 00 00 00 00 00 ec 04 b0 1f e7 ae 00 00", TBcdValue{"19230.7692307692"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeAccessCalculated(c.Type, Calculated(Hex(c.Result))), c.Expected) << c.Type << " " << c.Result;

    // A result shorter than its type is damaged.
    for (const auto& [type, result] : {std::pair{MDB_BOOL, ""}, {MDB_LONGINT, "0c 00 00"}, {MDB_DOUBLE, "00 00"}})
        EXPECT_THROW(DecodeAccessCalculated(type, Calculated(Hex(result))), EConvertError) << type;

    // A result type there is no reading for fails with the stored bytes.
    const int unreadable[] = {MDB_BINARY, MDB_OLE, MDB_COMPLEX, 0x42};
    for (int type : unreadable) {
        const std::string stored = Calculated("\x01\x02\x03\x04");
        // Written out instead of EXPECT_THROW because the contents of the exception are checked
        // too; ADD_FAILURE reports the case where nothing is thrown.
        try {
            DecodeAccessCalculated(type, stored);
            ADD_FAILURE() << "result type " << type << " was read";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.HasRawBytes()) << type;
            // The raw bytes must be the whole stored value, wrapping included, and not just the
            // four bytes of the result.
            EXPECT_EQ(e.RawBytes(), stored) << type;
            // The message has to name the type in decimal, so 0x42 must appear as 66.
            EXPECT_NE(std::string(e.what()).find(std::to_string(type)), std::string::npos) << e.what();
        }
    }
}

TEST(AccessColumnDescriptor, ReadsPrecisionScaleAndTheCalculatedFlag)
{
    // Only col_num_offset is filled in and the other constants are zero. A parser that comes to
    // need another one needs it set here as well.
    MdbFormatConstants jet4{};
    jet4.col_num_offset = 5;
    MdbFormatConstants jet3{};
    jet3.col_num_offset = 1;
    struct Case {
        const char* Bytes; // descriptors of the sample files
        const MdbFormatConstants& Format;
        bool Jet3;
        TAccessColumnDescriptor Expected;
    };
    // Counting bytes from 0, the column number stands at col_num_offset, the precision at byte 11
    // and the scale at byte 12. In the first row these are 02, 0c and 03, giving column 2 with
    // Numeric(12,3). The two name columns from the same file differ at byte 16, c0 for the
    // calculated one and 01 for the stored one. Text columns report whatever bytes 11 and 12 hold,
    // such as 228 and 4 in the last row, so both numbers mean something for Numeric columns alone.
    const Case cases[] = {
        // functionsV2003.mdb t_funcs.num, Numeric(12,3)
        {"10 59 06 00 00 02 00 00 00 02 00 0c 03 00 00 02 00 00 00 00 00 00 00 11 00", jet4, false, {2, 12, 3, false}},
        // SBTest.mdb CUSTOMER.SALARY, Numeric(9,2)
        {"10 59 06 00 00 09 00 06 00 09 00 09 02 10 40 02 00 00 00 00 00 10 40 05 00", jet4, false, {9, 9, 2, false}},
        // calcFieldTestV2010.accdb Table1.LastFirst, calculated, and FirstName, stored
        {"0a 59 06 00 00 03 00 02 00 03 00 09 04 00 00 02 c0 00 00 00 00 50 88 fd 01", jet4, false, {3, 9, 4, true}},
        {"0a 59 06 00 00 01 00 00 00 01 00 09 04 00 00 02 01 00 00 00 00 97 91 fe 01", jet4, false, {1, 9, 4, false}},
        // nwind.mdb Orders.ShipName: Jet 3 descriptors have no extra flags
        {"0a 08 00 01 00 08 00 00 00 09 04 e4 04 42 72 6f 28 00", jet3, true, {8, 228, 4, false}},
    };
    for (const auto& c : cases) {
        const auto d = ParseAccessColumnDescriptor(Hex(c.Bytes), c.Format, c.Jet3);
        EXPECT_EQ(d.Number, c.Expected.Number) << c.Bytes;
        EXPECT_EQ(d.Precision, c.Expected.Precision) << c.Bytes;
        EXPECT_EQ(d.Scale, c.Expected.Scale) << c.Bytes;
        EXPECT_EQ(d.Calculated, c.Expected.Calculated) << c.Bytes;
    }
}

// Column is the input, the rest is what the mapping must give. For ftBCD, Size carries the scale:
// Numeric with precision 18 and scale 4 expects Size 4 and Precision 18.
struct TypeCase {
    TAccessColumn Column;
    TFieldType Type;
    int Size;
    int Precision;
};

TEST(AccessTypeMap, FollowsTheTypeTable)
{
    // Columns are filled by position: name, type, size, precision, scale, auto-increment, one byte
    // per character, calculated, result type. A member added in between would shift the values
    // after it. The calculated Text of 509 bytes holds 509 - 23 = 486 bytes of text, 243
    // characters at two bytes. A Replication ID needs 38 characters: 32 digits, 4 hyphens and 2
    // braces. A calculated Numeric states no precision of its own and gets 57 with scale 28.
    // Binary and OLE have a type as plain columns but not as calculated results.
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
        // Calculated columns take their result type; a Text result's bytes
        // hold 23 of the calculated value's own.
        {{"c", MDB_TEXT, 509, 0, 0, false, false, true, MDB_TEXT}, ftString, 243, 0},
        {{"c", MDB_TEXT, 0, 0, 0, false, false, true, MDB_MEMO}, ftMemo, 0, 0},
        {{"c", MDB_DOUBLE, 39, 0, 0, false, false, true, MDB_MONEY}, ftCurrency, 0, 0},
        {{"c", MDB_INT, 39, 0, 0, false, false, true, MDB_BOOL}, ftBoolean, 0, 0},
        {{"c", MDB_NUMERIC, 39, 0, 0, false, false, true, MDB_FLOAT}, ftFloat, 0, 0},
        {{"c", MDB_LONGINT, 39, 0, 0, false, false, true, MDB_LONGINT}, ftInteger, 0, 0},
        {{"c", MDB_NUMERIC, 39, 0, 0, false, false, true, MDB_NUMERIC}, ftBCD, 28, 57},
        {{"c", MDB_DOUBLE, 39, 0, 0, false, false, true, MDB_DATETIME}, ftDateTime, 0, 0},
        {{"c", MDB_TEXT, 39, 0, 0, false, false, true, MDB_REPID}, ftString, 38, 0},
        {{"c", MDB_TEXT, 39, 0, 0, false, false, true, MDB_BINARY}, ftUnknown, 0, 0},
        {{"c", MDB_TEXT, 39, 0, 0, false, false, true, MDB_OLE}, ftUnknown, 0, 0},
        // no ResultType property: the column's own type
        {{"c", MDB_DOUBLE, 39, 0, 0, false, false, true, 0}, ftFloat, 0, 0},
    };
    for (const auto& c : cases) {
        const TFieldDef def = MapAccessColumn(c.Column);
        // Compared by name so that a failure prints the field types as words and not as enum
        // numbers.
        EXPECT_EQ(FieldTypeName(def.DataType), FieldTypeName(c.Type)) << c.Column.Type;
        EXPECT_EQ(def.Size, c.Size) << c.Column.Type;
        EXPECT_EQ(def.Precision, c.Precision) << c.Column.Type;
        EXPECT_EQ(def.Name, "c");
    }
}

} // namespace
} // namespace tabscribe
