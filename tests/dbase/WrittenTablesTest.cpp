// Tables written byte by byte for the values the samples do not hold:
// every number, date and logical form, NULL flags of Visual FoxPro, the
// binary types of dBase 7 and code pages.

#include "DbaseTestSupport.h"

#include "demo/legacy/DbfBuilder.h"
#include "platform/bytes/Endian.h"
#include "platform/bytes/TextSample.h"
#include "platform/Errors.h"

#include <bit>
#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

// Builds tables in memory, writes them to a temporary folder and reads them back through the same
// OpenTable path the sample tests use, so header parsing, decoding and code page choice are all
// exercised. Single-value cases go through ReadOne; tests about several fields or records build
// their own table and compare the rows from ReadAll. The stored bytes are spelled out by hand next
// to the expected value, independently of the reader. A TempDir is declared before the cursor that
// reads from it, so the cursor is destroyed first.
std::unique_ptr<TTableCursor> OpenWritten(const TempDir& dir, const TDbfBuilder& table,
                                          const std::string& codePage = {})
{
    // The name is fixed, so a second call with the same folder replaces the first table; a cursor
    // on the earlier one should be gone by then. Error texts are checked against this name too.
    WriteFile(dir / "T.DBF", table.Bytes());
    return OpenTable(dir / "T.DBF", codePage);
}

// The value one stored field gives.
TFieldValue ReadOne(char type, int length, int decimals, const std::string& stored)
{
    // The value is returned as a copy because the cursor, and the folder with its file, end with
    // this function. Stored text shorter than the field is padded with blanks by the builder, so
    // an empty string stands for a blank field.
    TempDir dir;
    const auto cursor = OpenWritten(dir, TDbfBuilder(0x03).Field("F", type, length, decimals).Record({stored}));
    cursor->First();
    return cursor->Value(0);
}

// Without a time the result is midnight, which is how a D field's date compares.
TDateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return TDateTime{year, month, day, hour, minute, second, ms};
}

// One field of one record: how it is declared, its raw bytes and the value they should give. The
// refusal test leaves Expected empty and does not look at it.
struct TStoredCase {
    char Type;
    int Length;
    int Decimals;
    std::string Stored;
    TFieldValue Expected;
};

TEST(DbaseWrittenValues, StoredTextBecomesTheExactValue)
{
    // Without decimals, 18 digits still fit an int64, while the 20-digit number exceeds its
    // maximum of about 9.22e18 and stays decimal text. Decimals keep the digits as stored, not
    // padded to the field's count: "12." gives "12", though the field has 2 decimals. An exponent
    // moves the point: -2.5e-3 becomes -0.0025. Leading blanks of a C field belong to the text,
    // trailing blanks and NULs do not; the NUL case passes its length because a plain literal
    // would end at the first NUL.
    const std::vector<TStoredCase> cases = {
        {'N', 5, 0, "  123", int64_t{123}},
        {'N', 5, 0, "  -42", int64_t{-42}},
        {'N', 5, 0, "     ", TFieldValue()},
        {'N', 5, 0, "*****", TFieldValue()}, // overflow marks
        {'N', 18, 0, "999999999999999999", int64_t{999999999999999999}},
        {'N', 20, 0, "12345678901234567890", TBcdValue{"12345678901234567890"}},
        {'N', 8, 2, "   12.50", TBcdValue{"12.50"}},
        {'N', 8, 2, "   -0.50", TBcdValue{"-0.50"}},
        {'N', 8, 2, "    -.00", TBcdValue{"0.00"}},
        {'N', 8, 2, "     .5 ", TBcdValue{"0.5"}},
        {'N', 8, 2, "   1,25 ", TBcdValue{"1.25"}},
        {'N', 8, 2, "00012.30", TBcdValue{"12.30"}},
        {'N', 8, 2, "   -0.00", TBcdValue{"0.00"}}, // zero has no sign
        {'N', 8, 2, "    0.50", TBcdValue{"0.50"}},
        {'N', 8, 2, "     12.", TBcdValue{"12"}},
        {'N', 8, 2, "  +12.50", TBcdValue{"12.50"}},
        {'N', 5, 0, "   -0", int64_t{0}},
        {'N', 5, 0, "-0012", int64_t{-12}},
        {'N', 5, 0, " +12 ", int64_t{12}},
        {'N', 8, 2, "    .   ", TFieldValue()},
        {'F', 20, 18, "1.234567890123460000", TBcdValue{"1.234567890123460000"}},
        {'F', 12, 2, "   1.5E+03", TBcdValue{"1500"}},
        {'F', 12, 4, "  -2.5e-3  ", TBcdValue{"-0.0025"}},
        {'F', 10, 0, "    1.0E+2", int64_t{100}},
        {'D', 8, 0, "20240229", Date(2024, 2, 29)},
        {'D', 8, 0, "        ", TFieldValue()},
        {'D', 8, 0, "00000000", TFieldValue()},
        {'L', 1, 0, "T", true},
        {'L', 1, 0, "y", true},
        {'L', 1, 0, "F", false},
        {'L', 1, 0, "n", false},
        {'L', 1, 0, "?", TFieldValue()},
        {'L', 1, 0, " ", TFieldValue()},
        {'C', 10, 0, "  lead", std::string("  lead")},
        {'C', 10, 0, std::string("tail\0\0  ", 8), std::string("tail")},
        {'C', 10, 0, "", std::string()},
    };
    for (const TStoredCase& c : cases) {
        // The letter and the stored text name the failing row, since all rows share one assertion.
        SCOPED_TRACE(std::string(1, c.Type) + " \"" + c.Stored + "\"");
        EXPECT_EQ(ReadOne(c.Type, c.Length, c.Decimals, c.Stored), c.Expected);
    }
}

// Each record's values are decoded into the last record's: a longer text
// must not leave its tail, a NULL must not keep the old value.
TEST(DbaseWrittenValues, EachRecordHasItsOwnValues)
{
    TempDir dir;
    TDbfBuilder table(0x03, 0x03);
    table.Field("NAME", 'C', 20).Field("AMOUNT", 'N', 8, 2);
    // The order matters: a long name comes before a short one, an amount before a blank one. The
    // fourth name also grows on decoding, as the single byte E9 becomes the two bytes C3 A9.
    table.Record({"a rather long name", "   12.50"})
        .Record({"short", ""})
        .Record({"", "  -0.00"})
        .Record({"caf\xE9", "  007.5"})
        .Record({"plain", "    1.25"});
    const auto cursor = OpenWritten(dir, table);
    // ReadAll copies the values before moving on, so a record that changed an earlier one's values
    // would show up here.
    const auto records = ReadAll(*cursor);
    const std::vector<std::vector<TFieldValue>> expected = {
        {std::string("a rather long name"), TBcdValue{"12.50"}},
        {std::string("short"), TFieldValue()},
        {std::string(), TBcdValue{"0.00"}},
        {std::string("caf\xC3\xA9"), TBcdValue{"7.5"}},
        {std::string("plain"), TBcdValue{"1.25"}},
    };
    EXPECT_EQ(records, expected);
}

TEST(DbaseWrittenValues, TextThatIsNoValueIsRefusedWithItsPlace)
{
    // The whole-number rule looks at the value, not at the notation: "12.5" is refused in a field
    // without decimals, whereas "1.0E+2" in the test above is accepted as 100. 20230229 fails
    // because 2023 is no leap year, 20231345 because there is no month 13.
    const std::vector<TStoredCase> cases = {
        {'N', 5, 0, "  1x3", {}},
        {'N', 6, 0, "  12.5", {}}, // no whole number in a field without decimals
        {'N', 8, 2, "1.2.3   ", {}},
        {'L', 1, 0, "X", {}},
        // Dates that no calendar has are no values a DATE column takes.
        {'D', 8, 0, "20230229", {}},
        {'D', 8, 0, "20230231", {}},
        {'D', 8, 0, "20231345", {}},
        {'D', 8, 0, "abcdefgh", {}},
        {'D', 8, 0, "1999123 ", {}},
    };
    for (const TStoredCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        try {
            ReadOne(c.Type, c.Length, c.Decimals, c.Stored);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& error) {
            // The message must lead a user to the bad value, so it has to name the file, the
            // record counted from 1, and the field.
            const std::string message = error.what();
            EXPECT_NE(message.find("T.DBF"), std::string::npos) << message;
            EXPECT_NE(message.find("record 1"), std::string::npos) << message;
            EXPECT_NE(message.find("field F"), std::string::npos) << message;
        }
    }
}

TEST(DbaseWrittenValues, DeletedRecordsAreSkippedAndTheEndMarkEndsTheTable)
{
    TempDir dir;
    TDbfBuilder table(0x03);
    // The flag byte decides what happens to a record: '*' skips one and reading goes on, 0x1A
    // stops there. So 1 and 3 are read, and the fourth is not, although its bytes are present.
    table.Field("N", 'N', 3).Record({"  1"}).Record({"  2"}, '*').Record({"  3"}).Record({"  4"}, '\x1A');
    const auto cursor = OpenWritten(dir, table);
    // The count covers the deleted record and the one behind the end mark as well, so it is no
    // measure of how many records a loop will see.
    EXPECT_EQ(cursor->RecordCount(), 4);
    const auto records = ReadAll(*cursor);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][0], TFieldValue(int64_t{1}));
    EXPECT_EQ(records[1][0], TFieldValue(int64_t{3}));
}

TEST(DbaseWrittenValues, VisualFoxProNullFlagsAndVarchar)
{
    // Bits of _NullFlags: NAME's length bit 0, NAME's NULL bit 1, QTY's NULL bit 2.
    TempDir dir;
    // NAME takes two bits because a Varchar needs one for its length and one for NULL. PRICE, WHEN
    // and RATIO are not declared with 0x02 and take none, so QTY's bit follows directly.
    TDbfBuilder table(0x30, 0x03);
    table.Field("NAME", 'V', 10, 0, 0x02)
        .Field("QTY", 'I', 4, 0, 0x02)
        .Field("PRICE", 'Y', 8, 4)
        .Field("WHEN", 'T', 8)
        .Field("RATIO", 'B', 8)
        .Field("_NullFlags", '0', 1, 0, 0x05);
    // The first four bytes are the Julian day, the next four the milliseconds since midnight: 12 h
    // = 43200000, 34 min = 2040000 and 56.789 s = 56789 add up to 45296789.
    const std::string when
        = bytes::LittleEndianBytes(2451545, 4) + bytes::LittleEndianBytes(45296789, 4); // 2000-01-01 12:34:56.789
    // Flags 0x01 set only NAME's length bit, so its last byte, 3, is the length and the text is
    // "abc". PRICE is an integer scaled by 10000: 123456 reads as 12.3456.
    table.Record({std::string("abc\0\0\0\0\0\0\x03", 10), bytes::LittleEndianBytes(7, 4),
                  bytes::LittleEndianBytes(123456, 8), when, bytes::LittleEndianBytes(std::bit_cast<uint64_t>(0.25), 8),
                  "\x01"});
    // Flags 0x06 set bits 1 and 2, so NAME and QTY are NULL whatever bytes they hold; real-looking
    // contents prove that the flags win. Eight zero bytes make WHEN NULL without a flag, but RATIO
    // a plain 0.0.
    table.Record({"full value", bytes::LittleEndianBytes(0xFFFFFFFF, 4),
                  bytes::LittleEndianBytes(static_cast<uint64_t>(-5), 8), std::string(8, '\0'),
                  bytes::LittleEndianBytes(0, 8), "\x06"});
    const auto cursor = OpenWritten(dir, table);
    const std::vector<TFieldDef> fields = cursor->FieldDefs();
    ASSERT_EQ(fields.size(), 5u); // _NullFlags is hidden
    EXPECT_EQ(fields[0].DataType, ftString);
    EXPECT_EQ(fields[2].DataType, ftBCD);
    const auto records = ReadAll(*cursor);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0],
              (std::vector<TFieldValue>{std::string("abc"), int64_t{7}, TBcdValue{"12.3456"},
                                        Date(2000, 1, 1, 12, 34, 56, 789), 0.25}));
    EXPECT_EQ(records[1],
              (std::vector<TFieldValue>{TFieldValue(), TFieldValue(), TBcdValue{"-0.0005"}, TFieldValue(), 0.0}));
}

TEST(DbaseWrittenValues, DBase7BinaryTypes)
{
    TempDir dir;
    TDbfBuilder table(0x04);
    table.LanguageDriverName("DBWINUS0")
        .Field("ID", '+', 4)
        .Field("COUNT", 'I', 4)
        .Field("SIZE", 'O', 8)
        .Field("STAMP", '@', 8)
        .Field("NAME", 'C', 4);
    // Sortable forms: integers with the sign bit flipped, doubles with the
    // sign bit set (positive) or all bits inverted (negative).
    const uint64_t plus = std::bit_cast<uint64_t>(2.5) ^ 0x8000000000000000u;
    // Positive 2.5 is 0x4004000000000000 and is stored as 0xC004000000000000; -2.5 is
    // 0xC004000000000000 and is stored as 0x3FFBFFFFFFFFFFFF. Compared byte by byte, the negative
    // number now sorts first. The reader tells the two forms apart by the top bit.
    const uint64_t minus = ~std::bit_cast<uint64_t>(-2.5);
    // Flipping the sign bit back turns 0x80000001 into 1 and 0x7FFFFFFE into 0xFFFFFFFE, which is
    // -2.
    table.Record({bytes::BigEndianBytes(0x80000001, 4), bytes::BigEndianBytes(0x7FFFFFFE, 4),
                  bytes::BigEndianBytes(plus, 8), bytes::BigEndianBytes(0x42CCB20E0340DF00, 8),
                  "\xE9t\xE9"}); // 2000-08-16 17:21:41.310
    // Zero bytes mean NULL here, for COUNT and for STAMP. A stored integer 0 would be 0x80000000,
    // so the two do not collide.
    table.Record({bytes::BigEndianBytes(0x80000002, 4), std::string(4, '\0'), bytes::BigEndianBytes(minus, 8),
                  std::string(8, '\0'), ""});
    const auto cursor = OpenWritten(dir, table);
    EXPECT_EQ(cursor->FieldDefs()[0].DataType, ftAutoInc);
    EXPECT_EQ(cursor->FieldDefs()[2].DataType, ftFloat);
    const auto records = ReadAll(*cursor);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0],
              (std::vector<TFieldValue>{int64_t{1}, int64_t{-2}, 2.5, Date(2000, 8, 16, 17, 21, 41, 310),
                                        std::string("été")}));
    EXPECT_EQ(records[1], (std::vector<TFieldValue>{int64_t{2}, TFieldValue(), -2.5, TFieldValue(), std::string()}));
}

TEST(DbaseWrittenValues, LanguageDriverOrAliasDefaultChoosesTheCodePage)
{
    struct TCase {
        uint8_t LanguageDriver;
        std::string AliasCodePage;
        std::string Expected; // of the stored bytes 0x82 0xE9 0xA4
    };
    // The same three bytes are read in every case, so a difference in the result comes from the
    // code page alone. The header is asked first, then the alias, then the fallback.
    const std::vector<TCase> cases = {
        {0x03, "", "‚é¤"},      // Windows ANSI from the header
        {0x01, "", "éΘñ"},      // DOS 437 from the header
        {0xC9, "CP437", "‚й¤"}, // Windows-1251 from the header wins over the alias
        {0x00, "CP866", "Вщд"}, // no code page in the header: the alias's
        {0x00, "", "‚é¤"},      // nothing anywhere: Windows ANSI
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        TempDir dir;
        const auto cursor = OpenWritten(
            dir, TDbfBuilder(0x03, c.LanguageDriver).Field("T", 'C', 3).Record({"\x82\xE9\xA4"}), c.AliasCodePage);
        cursor->First();
        EXPECT_EQ(cursor->Value(0), TFieldValue(c.Expected));
    }
}

// A table that names no code page: UTF-8 when its texts are, else the
// fallback or the DOS code page its words show (platform/bytes/CodePageGuess.h),
// and the cursor says which it assumed.
TEST(DbaseWrittenValues, TableWithoutCodePageIsReadInTheCodePageItsTextsShow)
{
    struct TCase {
        std::string Name;
        uint8_t LanguageDriver;
        std::string AliasCodePage;
        std::vector<std::string> Stored;
        std::string FirstValue;
        // In order: the code page used, whether header or alias named it, whether it was detected
        // from the texts, and how many bytes had no meaning in it. A kept fallback is neither
        // named nor detected.
        TTextSource Source;
    };
    // One text that is not UTF-8 rules it out for the whole table: "M\xFCller" makes the earlier
    // "Grüße" come out as "GrÃ¼ÃŸe". With UTF-8 named by the alias there is no such way out: the
    // stray byte FF becomes U+F7FF, which keeps the byte in its low half, and is counted as
    // undefined. Literals are split before an "e" because a hex escape would swallow that letter
    // as another digit.
    const std::vector<TCase> cases = {
        {"UTF-8 text",
         0x00,
         "",
         {"Gr\xC3\xBC\xC3\x9F"
          "e",
          "\xD0\x9C\xD0\xB8\xD1\x80"},
         "Grüße",
         {"UTF-8", false, true, 0}},
        {"CP850 text, told from its words",
         0x00,
         "",
         {"Schl\x81ssel",
          "Stra\xE1"
          "e"},
         "Schlüssel",
         {"CP850", false, true, 0}},
        {"CP1252 text, the fallback kept",
         0x00,
         "",
         {"M\xFCller",
          "Gr\xF6\xDF"
          "e"},
         "Müller",
         {"CP1252", false, false, 0}},
        {"ASCII only", 0x00, "", {"Mueller"}, "Mueller", {"CP1252", false, false, 0}},
        {"UTF-8 first, then a CP1252 byte",
         0x00,
         "",
         {"Gr\xC3\xBC\xC3\x9F"
          "e",
          "M\xFCller"},
         "GrÃ¼ÃŸe",
         {"CP1252", false, false, 0}},
        {"CP850 named by the header", 0x02, "", {"Schl\x81ssel"}, "Schlüssel", {"CP850", true, false, 0}},
        {"CP850 named by the alias", 0x00, "CP850", {"Schl\x81ssel"}, "Schlüssel", {"CP850", true, false, 0}},
        {"UTF-8 named by the alias", 0x00, "UTF-8", {"A\xFF"}, "A\xEF\x9F\xBF", {"UTF-8", true, false, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        TDbfBuilder table(0x03, c.LanguageDriver);
        table.Field("T", 'C', 12);
        // The texts share one field, so later records can sway how the first one is read.
        for (const std::string& stored : c.Stored)
            table.Record({stored});
        const auto cursor = OpenWritten(dir, table, c.AliasCodePage);
        cursor->First();
        EXPECT_EQ(cursor->Value(0), TFieldValue(c.FirstValue));
        const TTextSource source = cursor->TextSource();
        EXPECT_EQ(source.CodePage, c.Source.CodePage);
        EXPECT_EQ(source.Named, c.Source.Named);
        EXPECT_EQ(source.Detected, c.Source.Detected);
        EXPECT_EQ(source.UndefinedBytes, c.Source.UndefinedBytes);
    }
}

// A UTF-8 field name is evidence too; the sample ends after the first records.
TEST(DbaseWrittenValues, CodePageSampleTakesNamesAndOnlyTheFirstRecords)
{
    TempDir dir;
    TDbfBuilder named(0x03);
    named
        .Field("GR\xC3\x96\xC3\x9F"
               "E",
               'C', 4)
        .Record({"abc"});
    // The only record is ASCII, so the detection can rest on nothing but the field name. Each
    // cursor here is a temporary, gone before T.DBF is written again.
    EXPECT_TRUE(OpenWritten(dir, named)->TextSource().Detected);
    EXPECT_EQ(OpenWritten(dir, named)->FieldDefs()[0].Name, "GRÖßE");

    TDbfBuilder late(0x03);
    late.Field("T", 'C', 4);
    // ASCII records fill the sample exactly, and the UTF-8 text comes one record later. Were the
    // sample one record longer, UTF-8 would be detected and the checks below would fail.
    for (size_t i = 0; i < bytes::TTextSample::MaxRecords; ++i)
        late.Record({"abc"});
    late.Record({"\xC3\xBC"});
    const auto cursor = OpenWritten(dir, late);
    EXPECT_EQ(cursor->TextSource().CodePage, "CP1252");
    EXPECT_FALSE(cursor->TextSource().Detected);
}

// Harbour writes its timestamp @ and modification time = as Julian day and
// milliseconds (as Visual FoxPro's T) and its row version ^ as an int64,
// also into dBase III tables; dBase 7's @ stays a double.
TEST(DbaseWrittenValues, HarbourTimestampsAndRowVersions)
{
    TempDir dir;
    TDbfBuilder table(0x03);
    table.Field("STAMP", '@', 8).Field("CHANGED", '=', 8).Field("VERSION", '^', 8);
    const auto stamp
        = [](uint32_t day, uint32_t ms) { return bytes::LittleEndianBytes(day, 4) + bytes::LittleEndianBytes(ms, 4); };
    // 2460607 is 9062 days after 2451545 (2000-01-01), hence 2024-10-23, and 86399999 is the last
    // millisecond of that day. The version 2^40 does not fit 32 bits, so a reader taking half the
    // field would be caught.
    table.Record({stamp(2451545, 45296789), stamp(2460607, 86399999), bytes::LittleEndianBytes(1ull << 40, 8)});
    // Zero means something different in each field: a timestamp of eight zero bytes is NULL, a
    // real day with 0 milliseconds is midnight, and row version 0 is the number 0.
    table.Record({std::string(8, '\0'), stamp(2451545, 0), bytes::LittleEndianBytes(0, 8)});
    const auto cursor = OpenWritten(dir, table);
    const std::vector<TFieldDef> fields = cursor->FieldDefs();
    EXPECT_EQ(fields[0].DataType, ftDateTime);
    EXPECT_EQ(fields[1].DataType, ftDateTime);
    EXPECT_EQ(fields[2].DataType, ftLargeint);
    const auto records = ReadAll(*cursor);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0],
              (std::vector<TFieldValue>{Date(2000, 1, 1, 12, 34, 56, 789), Date(2024, 10, 23, 23, 59, 59, 999),
                                        int64_t{1} << 40}));
    EXPECT_EQ(records[1], (std::vector<TFieldValue>{TFieldValue(), Date(2000, 1, 1), int64_t{0}}));
}

// A text memo loses the NULs its writer counted into its length, not one
// inside it; a binary memo keeps every byte.
TEST(DbaseWrittenValues, TextMemosLoseTrailingNulsBinaryMemosKeepThem)
{
    TempDir dir;
    // The length 9 is given because the literal holds NULs: three letters, one NUL, three letters,
    // two NULs.
    const std::string stored("one\0two\0\0", 9);
    // Memos are addressed by 512-byte block. Block 0 is the file's header, so the text starts at
    // byte 512 as block 1, ends with two 0x1A bytes and is filled up to a whole block.
    std::string memo(512, '\0');
    memo += stored + "\x1A\x1A";
    memo.resize(1024, '\0');
    WriteFile(dir / "T.DBT", memo);
    // NOTE and OLE point to the same block 1, so the differing results come from the field types
    // alone: 7 bytes for M, with the inner NUL kept, and all 9 for G.
    const auto cursor = OpenWritten(
        dir, TDbfBuilder(0x83).Field("NOTE", 'M', 10).Field("OLE", 'G', 10).Record({Right("1", 10), Right("1", 10)}));
    cursor->First();
    EXPECT_EQ(cursor->Value(0), TFieldValue(std::string("one\0two", 7)));
    EXPECT_EQ(cursor->Value(1), TFieldValue(stored));
}

// The header of a Clipper index: signature, key expression at 22, unique
// flag at 278, descending flag at 280.
std::string NtxHeader(const std::string& key, bool unique = false, bool descending = false, uint16_t signature = 6)
{
    // The buffer starts out zeroed, which also ends the key expression with a NUL. Each
    // replacement has the length of what it replaces, so the later offsets stay put. The key has
    // to end before the unique flag at 278, which leaves room for 255 characters and the NUL.
    // There are no index pages behind the header.
    std::string header(1024, '\0');
    header.replace(0, 2, bytes::LittleEndianBytes(signature, 2));
    header.replace(4, 4, bytes::LittleEndianBytes(1024, 4));
    header.replace(22, key.size(), key);
    header[278] = unique ? 1 : 0;
    header[280] = descending ? 1 : 0;
    return header;
}

TEST(DbaseWrittenIndexes, ClipperIndexesOfFieldsAreReadOthersLeftOutWithTheReason)
{
    TempDir dir;
    WriteFile(dir / "EMP.DBF",
              TDbfBuilder(0x03)
                  .Field("LAST", 'C', 10)
                  .Field("FIRST", 'C', 10)
                  .Field("AGE", 'N', 3)
                  .Field("PAY", 'N', 8, 2)
                  .Record({"Doe", "Jane", " 42", "  100.00"})
                  .Bytes());
    // EMPLOYEE.DBF owns the indexes whose names start with its longer stem.
    WriteFile(dir / "EMPLOYEE.DBF", TDbfBuilder(0x03).Field("NAME", 'C', 10).Bytes());
    // File names differ in case from the table's on purpose: emp_last.ntx still belongs to
    // EMP.DBF.
    WriteFile(dir / "emp_last.ntx", NtxHeader("LAST"));
    // The prefixes Emp-> and FIELD-> both mean this table and are dropped, and field names match
    // in either case, which gives LAST;FIRST.
    WriteFile(dir / "EMP_NAME.NTX", NtxHeader("Emp->Last + FIELD->first", true));
    WriteFile(dir / "emp_age.ntx", NtxHeader(" AGE ", false, true));
    WriteFile(dir / "emp_up.ntx", NtxHeader("UPPER(LAST)"));
    // Between numbers + adds instead of joining: 42 + 100.00 is one sum, not a list of two fields.
    WriteFile(dir / "emp_sum.ntx", NtxHeader("AGE+PAY"));
    // LAST exists in EMP, but the prefix names another table, so the key is not taken for that
    // field.
    WriteFile(dir / "emp_oth.ntx", NtxHeader("OTHER->LAST"));
    WriteFile(dir / "emp_tags.ntx", NtxHeader("LAST", false, false, 0x8006));
    // This name starts with EMP as well, but EMPLOYEE is the longer matching stem, so it must be
    // absent from EMP's list.
    WriteFile(dir / "employee.ntx", NtxHeader("NAME"));
    WriteFile(dir / "EMP.NTX", NtxHeader("FIRST"));
    // Sorted by name in byte order, capitals before small letters, not in the order of writing. An
    // index that is left out is still listed, with no fields, ixExpression and the reason.
    const std::vector<TIndexDef> expected = {
        {"EMP", "FIRST", 0, ""},
        {"EMP_NAME", "LAST;FIRST", ixUnique, ""},
        {"emp_age", "AGE", ixDescending, ""},
        {"emp_last", "LAST", 0, ""},
        {"emp_oth", "", ixExpression, "its key OTHER->LAST is no field and no fields joined by +"},
        {"emp_sum", "", ixExpression,
         "its key AGE+PAY adds to the field AGE, which is no character field, so it is no list of fields"},
        {"emp_tags", "", ixExpression, "the file holds several tags, which this reader does not read"},
        {"emp_up", "", ixExpression, "its key UPPER(LAST) is no field and no fields joined by +"},
    };
    const std::vector<TIndexDef> actual = OpenTable(dir / "EMP.DBF")->IndexDefs();
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(actual[i].Name, expected[i].Name);
        EXPECT_EQ(actual[i].Fields, expected[i].Fields);
        EXPECT_EQ(actual[i].Options, expected[i].Options);
        EXPECT_EQ(actual[i].LeftOut, expected[i].LeftOut);
    }
    const std::vector<TIndexDef> longer = OpenTable(dir / "EMPLOYEE.DBF")->IndexDefs();
    ASSERT_EQ(longer.size(), 1u);
    EXPECT_EQ(longer[0].Fields, "NAME");

    // This comes last because it makes the folder's EMP.DBF unopenable. An index with a readable
    // header but an unsupported key is merely left out; one whose header makes no sense fails the
    // opening of the table itself.
    WriteFile(dir / "emp_bad.ntx", std::string(1024, '\x55'));
    EXPECT_THROW(OpenTable(dir / "EMP.DBF"), EDatabaseError);
}

TEST(DbaseWrittenValues, LongCharacterFieldKeepsItsLength)
{
    // 300 does not fit one byte: the low byte alone would give 300 - 256 = 44, and a text cut to
    // 44 characters.
    TempDir dir;
    const std::string text(300, 'x');
    const auto cursor = OpenWritten(dir, TDbfBuilder(0x30).Field("LONG", 'C', 300).Record({text}));
    EXPECT_EQ(cursor->FieldDefs()[0].Size, 300);
    cursor->First();
    EXPECT_EQ(cursor->Value(0), TFieldValue(text));
}

} // namespace
} // namespace tabscribe::test
