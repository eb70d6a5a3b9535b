// The reader against Paradox tables written by Paradox and the BDE (the
// shared samples): field definitions, values, NULLs, memos and blobs, index
// definitions and password-protected tables.

#include "tests/paradox/ParadoxTestSupport.h"

#include "platform/Errors.h"
#include "platform/paradox/ParadoxTable.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

// Sample tables are opened read-only, and what the cursor reports (field definitions, records,
// index definitions, error texts) is compared with literals written out here. Most tests go
// through ReadAllRecords, which gives whole records as vectors of variants, so one comparison
// covers type, value and NULL together. Tests over many tables loop through a list of cases and
// name the file in the failure. The BCD test alone changes bytes, and does so in a copy inside a
// temporary directory. The tests share no state and can run in any order.
struct TFieldCase {
    std::string File;
    std::vector<TFieldDef> Fields;
};

// Compares name, type, size and precision alone; other members of a definition, such as limits or
// defaults, do not count here. The size check has to come first, as the loop indexes b by the
// length of a.
bool SameDefs(const std::vector<TFieldDef>& a, const std::vector<TFieldDef>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Name != b[i].Name || a[i].DataType != b[i].DataType || a[i].Size != b[i].Size
            || a[i].Precision != b[i].Precision)
            return false;
    return true;
}

// Text for the failure message, one "name:type(size,precision) " for each field, so the first
// field of bcd.db ends in "(2,32) ".
std::string Describe(const std::vector<TFieldDef>& defs)
{
    std::string text;
    for (const TFieldDef& def : defs)
        text += def.Name + ":" + std::string(FieldTypeName(def.DataType)) + "(" + std::to_string(def.Size) + ","
            + std::to_string(def.Precision) + ") ";
    return text;
}

// Each literal gives name, type, size and precision in that order. For BCD fields the size is the
// number of decimals: field A of bcd.db has size 2 and reads as "1.23" further down, B has size 0
// and reads as "1".
TEST(ParadoxSamples, FieldDefinitionsOfEveryType)
{
    const std::vector<TFieldCase> cases = {
        {"fields/bcd.db", {{"A", ftBCD, 2, 32}, {"B", ftBCD, 0, 32}, {"C", ftBCD, 32, 32}}},
        {"fields/bytes.db", {{"BYTES", ftBytes, 255, 0}}},
        {"fields/date35.db", {{"DATE", ftDate, 0, 0}}},
        {"fields/date7.db", {{"DATE", ftDate, 0, 0}, {"TIME", ftTime, 0, 0}}},
        {"fields/fmemo.db", {{"Id", ftAutoInc, 0, 0}, {"FMEMO", ftFmtMemo, 0, 0}}},
        {"fields/graphic.db", {{"Id", ftAutoInc, 0, 0}, {"Graphic", ftGraphic, 0, 0}, {"Type", ftString, 3, 0}}},
        {"fields/graphic240.db", {{"Id", ftAutoInc, 0, 0}, {"Graph", ftGraphic, 240, 0}}},
        {"fields/logical.db", {{"BOOL", ftBoolean, 0, 0}}},
        {"fields/long.db", {{"Id", ftAutoInc, 0, 0}, {"LONG", ftInteger, 0, 0}}},
        {"fields/memo.db", {{"Id", ftAutoInc, 0, 0}, {"MEMO", ftMemo, 240, 0}}},
        {"fields/ole.db", {{"Id", ftAutoInc, 0, 0}, {"OLE", ftParadoxOle, 0, 0}}},
        {"fields/time.db", {{"Time", ftTime, 0, 0}}},
        {"fields/timestamp.db", {{"Timestamp", ftDateTime, 0, 0}}},
        {"joins/joina.db", {{"ID", ftSmallint, 0, 0}}},
        {"areacodes/AREACODES.DB", {{"AC", ftString, 5, 0}, {"State", ftString, 3, 0}, {"Cities", ftString, 157, 0}}},
    };
    for (const TFieldCase& c : cases) {
        // EXPECT instead of ASSERT lets the remaining files be checked after a mismatch.
        const auto cursor = OpenParadoxTable(ParadoxSample(c.File), {});
        EXPECT_TRUE(SameDefs(cursor->FieldDefs(), c.Fields)) << c.File << ": " << Describe(cursor->FieldDefs());
    }
}

// A NULL is std::monostate. Variants are equal only when they hold the same alternative, so the
// literals spell out int64_t: both the counter and the integer field must arrive as that type.
TEST(ParadoxSamples, NumbersDatesTimesAndNulls)
{
    EXPECT_EQ(
        ReadAllRecords(ParadoxSample("fields/long.db")),
        (std::vector<TRecord>{{int64_t{1}, int64_t{1}}, {int64_t{2}, int64_t{2}}, {int64_t{3}, std::monostate{}}}));
    EXPECT_EQ(ReadAllRecords(ParadoxSample("fields/logical.db")),
              (std::vector<TRecord>{{true}, {false}, {true}, {true}}));
    EXPECT_EQ(ReadAllRecords(ParadoxSample("fields/time.db")),
              (std::vector<TRecord>{{Time(1, 0, 1)}, {std::monostate{}}, {Time(3, 0, 3)}}));
    EXPECT_EQ(ReadAllRecords(ParadoxSample("fields/timestamp.db")),
              (std::vector<TRecord>{{std::monostate{}}, {Date(2020, 2, 1, 1, 0, 1)}}));
    // A NULL must not spill over to its neighbour: the fourth record has a time without a date,
    // the fifth a date without a time.
    EXPECT_EQ(ReadAllRecords(ParadoxSample("fields/date7.db")),
              (std::vector<TRecord>{{Date(2018, 1, 1), Time(10, 0, 0)},
                                    {Date(2018, 2, 1), Time(10, 30, 0)},
                                    {Date(2018, 1, 2), Time(9, 25, 25)},
                                    {std::monostate{}, Time(10, 0, 0)},
                                    {Date(2018, 1, 1), std::monostate{}}}));
}

// The same three dates are expected from four files. The first two are compared whole; the other
// two are first cut down to what they have in common with them.
TEST(ParadoxSamples, DatesReadAlikeInEveryVersion)
{
    const std::vector<TRecord> expected = {{Date(2018, 1, 1)}, {Date(2018, 2, 1)}, {Date(2018, 1, 2)}};
    for (const char* file : {"fields/date35.db", "fields/date4.db"})
        EXPECT_EQ(ReadAllRecords(ParadoxSample(file)), expected) << file;
    for (const char* file : {"fields/date5.db", "fields/date7.db"}) {
        // Keeps field 0 of each record as a record of its own, since date7.db also has a TIME
        // field.
        std::vector<TRecord> dates;
        for (const TRecord& record : ReadAllRecords(ParadoxSample(file)))
            dates.push_back({record[0]});
        // Drops what follows the third record; date7.db has five. A file with fewer than three
        // would be padded with empty records here, and the comparison below would then fail.
        dates.resize(3);
        EXPECT_EQ(dates, expected) << file;
    }
}

TEST(ParadoxSamples, BytesKeepTheirWholeLength)
{
    const auto records = ReadAllRecords(ParadoxSample("fields/bytes.db"));
    // Has to stop the test, as records[0] is read next.
    ASSERT_EQ(records.size(), 1u);
    const std::string& bytes = std::get<std::string>(records[0][0]);
    // The full declared length is expected, so zero bytes are part of the value and must not end
    // it.
    EXPECT_EQ(bytes.size(), 255u);
    // The length 6 is passed because a plain C string would end at the first NUL. The literal is
    // in pieces because "\0" directly before "2" would be read as the single octal escape "\02".
    EXPECT_EQ(bytes.substr(0, 6),
              std::string("1\0"
                          "2\0"
                          "3\0",
                          6));
}

// Lengths in record order. A NULL in the field makes std::get throw, and a missing field makes
// at() throw, so neither can pass as a length of 0.
std::vector<size_t> BlobLengths(const std::string& file, size_t field)
{
    std::vector<size_t> lengths;
    for (const TRecord& record : ReadAllRecords(ParadoxSample(file)))
        lengths.push_back(std::get<std::string>(record.at(field)).size());
    return lengths;
}

TEST(ParadoxSamples, MemosAndBlobsFromTheBlobFile)
{
    // Lengths as the records' blob pointers state them: single-blob blocks
    // (graphic, OLE), suballocated blocks (memo 1, formatted memos) and a
    // memo held whole in its record (memo 2).
    EXPECT_EQ(BlobLengths("fields/memo.db", 1), (std::vector<size_t>{555, 12}));
    EXPECT_EQ(BlobLengths("fields/fmemo.db", 1), (std::vector<size_t>{169, 726}));
    EXPECT_EQ(BlobLengths("fields/ole.db", 1), (std::vector<size_t>{365928}));
    EXPECT_EQ(BlobLengths("fields/graphic240.db", 1), (std::vector<size_t>{20086}));
    const auto graphics = ReadAllRecords(ParadoxSample("fields/graphic.db"));
    // The indexes up to 2 used below depend on this count.
    ASSERT_EQ(graphics.size(), 3u);
    const char* kinds[] = {"GIF", "BMP"};
    const size_t lengths[] = {20086, 9626, 2074686};
    for (size_t i = 0; i < 3; ++i) {
        const std::string& image = std::get<std::string>(graphics[i][1]);
        EXPECT_EQ(image.size(), lengths[i]);
        // The first 8 bytes are the stored header and the bitmap's own "BM" starts at offset 8, so
        // the lengths above include those 8 bytes.
        EXPECT_EQ(image.substr(8, 2), "BM") << "the stored graphic header comes first";
        // The third record has no kind: its Type is NULL and is checked after the loop, which
        // keeps i inside the two entries of kinds.
        if (i < 2) {
            EXPECT_EQ(graphics[i][2], TFieldValue(std::string(kinds[i])));
        }
    }
    EXPECT_TRUE(IsNullValue(graphics[2][2]));
}

TEST(ParadoxSamples, MemoTextKeepsLineBreaks)
{
    const auto records = ReadAllRecords(ParadoxSample("fields/memo.db"));
    ASSERT_EQ(records.size(), 2u);
    // Eleven digits and one line feed make the 12 bytes that the length test expects for this
    // memo.
    EXPECT_EQ(records[1][1], TFieldValue(std::string("01234567890\n")));
    const std::string& first = std::get<std::string>(records[0][1]);
    EXPECT_EQ(first.substr(0, 20), "01234567890012345678");
    EXPECT_EQ(first.back(), '\n');
}

// A Paradox 5 table of the old engine, whose memo lengths count a closing
// NUL: the text ends before it.
TEST(ParadoxSamples, MemoTextLosesTheClosingNulItsLengthCounts)
{
    const std::filesystem::path table = SamplesDir() / "hunt" / "paradox" / "nulmemo" / "Test.DB";
    const auto cursor = OpenParadoxTable(table, {});
    const std::vector<TFieldDef> fields = cursor->FieldDefs();
    std::vector<std::string> memos;
    // Memo fields are found by their type, not by position, and NULL memos are skipped, since
    // std::get would throw on them.
    for (const TRecord& record : ReadAllRecords(*cursor))
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].DataType == ftMemo && std::holds_alternative<std::string>(record[i]))
                memos.push_back(std::get<std::string>(record[i]));
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(memos.empty());
    for (const std::string& memo : memos)
        EXPECT_EQ(memo.find('\0'), std::string::npos) << memo;
}

TEST(ParadoxSamples, RecordsFollowTheBlockChainOfLargeBlocks)
{
    const auto cursor = OpenParadoxTable(ParadoxSample("areacodes/AREACODES.DB"), {});
    const auto records = ReadAllRecords(*cursor);
    // The count the cursor reports and the number of records reached by reading are checked
    // separately, so a chain that ends too early shows up even when the reported count is right.
    EXPECT_EQ(cursor->RecordCount(), 370);
    ASSERT_EQ(records.size(), 370u);
    EXPECT_EQ(
        records[0],
        (TRecord{std::string("201"), std::string("NJ"), std::string("Hackensack, Jersey City (201/551 overlay)")}));
    EXPECT_EQ(records[1][0], TFieldValue(std::string("202")));
}

TEST(ParadoxSamples, InvalidBcdDigitsNameFileRecordAndField)
{
    // FAIL returns from the test if reading gets through. An exception of another type is not
    // caught here and fails the test as well.
    try {
        ReadAllRecords(ParadoxSample("fields/bcd.db"));
        FAIL() << "bcd.db holds invalid BCD digits in field C";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(Contains(error.what(), "bcd.db"));
        EXPECT_TRUE(Contains(error.what(), "record 1"));
        EXPECT_TRUE(Contains(error.what(), "field \"C\""));
        EXPECT_TRUE(Contains(error.what(), "BCD"));
    }
}

TEST(ParadoxSamples, BcdValuesAreExactDecimals)
{
    // Field C of bcd.db holds invalid digits: blank it (all zero: NULL) in a
    // copy and read fields A (2 decimals) and B (none).
    TempDir dir;
    // The patching below must not reach the shared sample, hence the copy.
    const auto db = CopySampleTable("fields/bcd.db", dir);
    // Three BCD fields of 17 bytes make a record of 51, and field C starts at 34. The first record
    // starts at 0x806, so C of the second is at 0x806 + 51 + 34 = 0x85B. The 17 bytes written end
    // exactly with the record and leave field A of the next one alone.
    for (size_t record = 0; record < 3; ++record)
        PatchFile(db, 0x806 + record * 51 + 34, std::string(17, '\0'));
    // Zero and NULL differ: the third record has "0.00" in A, with the two decimals of its field,
    // but NULL in B.
    EXPECT_EQ(ReadAllRecords(db),
              (std::vector<TRecord>{{TBcdValue{"1.23"}, TBcdValue{"1"}, std::monostate{}},
                                    {TBcdValue{"-1.23"}, TBcdValue{"-1"}, std::monostate{}},
                                    {TBcdValue{"0.00"}, std::monostate{}, std::monostate{}}}));
}

struct TIndexCase {
    std::string File;
    std::vector<TIndexDef> Indexes;
};

// The quotes keep the empty name of a primary index visible; the options are printed as the number
// their flags add up to.
std::string Describe(const std::vector<TIndexDef>& defs)
{
    std::string text;
    for (const TIndexDef& def : defs)
        text += "'" + def.Name + "' (" + def.Fields + ") " + std::to_string(def.Options) + "; ";
    return text;
}

// Indexes are compared in order, the primary one first with an empty name. Fields of a composite
// index are joined by ";" in key order, as in "ID1;ID2", and a table without indexes gives an
// empty list.
TEST(ParadoxSamples, IndexDefinitions)
{
    const TIndexOptions primary = ixPrimary | ixUnique;
    const std::vector<TIndexCase> cases = {
        {"joins/A.db", {{"", "A", primary}}},
        {"joins/two.db", {{"", "ID1;ID2", primary}}},
        {"joins/joina.db", {}},
        {"joins/C.DB", {{"", "C", primary}, {"A", "A", 0}, {"B", "B", 0}}},
        {"joins/multiple.db", {{"", "ID", primary}, {"FK", "FK", 0}, {"FK2", "FK2", 0}}},
        {"joins/fk3.db", {{"", "ID", primary}, {"FK2", "FK2", 0}}},
        {"joins/fk4.db", {{"", "ID", primary}, {"reference", "FK1;FK", ixCaseInsensitive}}},
        {"joins/indexed.db", {{"Descending", "Indexed", ixDescending | ixCaseInsensitive | ixNonMaintained}}},
        {"joins/case.db", {{"C", "C", ixCaseInsensitive | ixNonMaintained}}},
        {"areacodes/AREACODES.DB", {{"", "AC", primary}, {"ste", "State", ixCaseInsensitive}}},
    };
    for (const TIndexCase& c : cases) {
        // The cursor is a temporary that dies with this statement; defs is a copy and outlives it.
        const auto defs = OpenParadoxTable(ParadoxSample(c.File), {})->IndexDefs();
        // Starts from the comparison of the counts, and the loop runs only while same holds, so
        // c.Indexes is not indexed past its end when the counts differ.
        bool same = defs.size() == c.Indexes.size();
        for (size_t i = 0; same && i < defs.size(); ++i)
            same = defs[i].Name == c.Indexes[i].Name && defs[i].Fields == c.Indexes[i].Fields
                && defs[i].Options == c.Indexes[i].Options;
        EXPECT_TRUE(same) << c.File << ": " << Describe(defs);
    }
}

// The refusal has to come from opening itself, before there is a cursor to read from.
TEST(ParadoxSamples, PasswordProtectedTablesAreRefused)
{
    for (const char* file : {"encrypt/encrypted.db", "encrypt/encrypted35.db", "encrypt/encryptedmemo.db"}) {
        try {
            OpenParadoxTable(ParadoxSample(file), {});
            // Unlike FAIL, this does not return, so the remaining files are still tried.
            ADD_FAILURE() << file << " opened";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(Contains(error.what(), "password-protected")) << file;
            EXPECT_TRUE(Contains(error.what(), ParadoxSample(file).filename().string())) << file;
        }
    }
}

TEST(ParadoxSamples, CursorStartsBeforeTheFirstRecordAndStaysAtEof)
{
    const auto cursor = OpenParadoxTable(ParadoxSample("fields/long.db"), {});
    // Before First there is no current record: the cursor reports the end and Value throws.
    EXPECT_TRUE(cursor->Eof());
    EXPECT_THROW(cursor->Value(0), EDatabaseError);
    cursor->First();
    // First stands on record 1 of 3, so two steps reach the last one.
    cursor->Next();
    cursor->Next();
    EXPECT_EQ(cursor->Value(0), TFieldValue(int64_t{3}));
    cursor->Next();
    EXPECT_TRUE(cursor->Eof());
    // A step past the end changes nothing, and First still rewinds from there.
    cursor->Next();
    EXPECT_TRUE(cursor->Eof());
    cursor->First();
    EXPECT_EQ(cursor->Value(0), TFieldValue(int64_t{1}));
}

// First on a table without records must neither throw nor leave the cursor on a record.
TEST(ParadoxSamples, EmptyTablesHaveNoRecords)
{
    for (const char* file : {"joins/fk1.db", "joins/primary.db", "joins/indexed.db"}) {
        const auto cursor = OpenParadoxTable(ParadoxSample(file), {});
        cursor->First();
        EXPECT_TRUE(cursor->Eof()) << file;
        EXPECT_EQ(cursor->RecordCount(), 0) << file;
    }
}

} // namespace
} // namespace tabscribe::test
