// Tables written with pxlib (an independent writer) and read back: every
// scalar type with negative values and NULLs, code page conversion of data
// and field names, and a data block chain that is not in file order.

#include "tests/paradox/ParadoxTestSupport.h"

#include "platform/paradox/ParadoxTable.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

extern "C" {
#include <paradox.h>
}

namespace tabscribe::test {
namespace {

namespace fs = std::filesystem;

// pxlib writes small tables into a temporary directory and the reader under test reads them back,
// so two independent implementations have to agree on the format. TPxWriter wraps the pxlib
// document, and its scope has to end before the table is read, because its destructor closes the
// file. Where pxlib cannot produce a case, the closed file is patched in place: the code page in
// the header, text bytes of equal length, or the links between data blocks. The tests then check
// the values together with the code page the cursor says it used.
constexpr long kSdnOfDayZero = 1721425; // pxlib's day number of 0000-12-31

// Length is the number of bytes the field takes in a record, so the lengths in order also give the
// offset of each field. Decimals is nonzero only for BCD here.
struct TFieldSpec {
    const char* Name;
    char Type;
    int Length;
    int Decimals;
};

// A table file being written by pxlib; closed by the destructor.
class TPxWriter {
public:
    TPxWriter(const fs::path& file, const std::vector<TFieldSpec>& fields, int fileType = pxfFileTypNonIndexDB)
        : FDoc(PX_new())
    {
        // pxlib takes ownership of the field array and the names.
        auto* defs = static_cast<pxfield_t*>(std::malloc(fields.size() * sizeof(pxfield_t)));
        for (size_t i = 0; i < fields.size(); ++i) {
            // A string literal could not be handed over for pxlib to free, so each name is copied
            // into memory of its own.
            defs[i].px_fname = strdup(fields[i].Name);
            defs[i].px_ftype = fields[i].Type;
            defs[i].px_flen = fields[i].Length;
            defs[i].px_fdc = fields[i].Decimals;
            // The sum is the size of a record; for kAllTypes it comes to 74 bytes.
            FRecordSize += fields[i].Length;
        }
        if (PX_create_file(FDoc, defs, static_cast<int>(fields.size()), file.c_str(), fileType) < 0)
            throw std::runtime_error("pxlib cannot create " + file.string());
        // Text passed to PX_put_data_alpha is UTF-8 and is stored as CP1252: the two bytes C3 BC
        // become the single byte FC, which later tests search for in the file.
        PX_set_parameter(FDoc, "targetencoding", "CP1252");
        PX_set_parameter(FDoc, "inputencoding", "UTF-8");
        // Sets the code page named in the table header, the two bytes at 0x6A that some tests
        // clear again.
        PX_set_value(FDoc, "codepage", 1252);
    }
    ~TPxWriter()
    {
        // Closing finishes the file and needs the document, so it comes before the document is
        // freed.
        PX_close(FDoc);
        PX_delete(FDoc);
    }
    // A copy would close and free the same document a second time.
    TPxWriter(const TPxWriter&) = delete;
    TPxWriter& operator=(const TPxWriter&) = delete;

    pxdoc_t* Doc() const { return FDoc; }
    // All bytes zero means NULL in every field, so a field that is not filled in afterwards reads
    // as NULL.
    std::string NewRecord() const { return std::string(static_cast<size_t>(FRecordSize), '\0'); }
    void Put(std::string& record) { PX_put_record(FDoc, record.data()); }

private:
    pxdoc_t* FDoc;
    int FRecordSize = 0;
};

long ParadoxDay(int year, int month, int day)
{
    // Paradox counts days from 0001-01-01 as day 1. 1999-12-31 has the day number 2451544, which
    // gives 2451544 - 1721425 = 730119.
    return PX_GregorianToSdn(year, month, day) - kSdnOfDayZero;
}

// The order and lengths here determine the offsets written out in PutAllTypes, so a change to one
// needs the same change in the other.
const std::vector<TFieldSpec> kAllTypes = {
    {"Name", pxfAlpha, 10, 0},    {"Small", pxfShort, 2, 0}, {"Big", pxfLong, 4, 0},   {"Real", pxfNumber, 8, 0},
    {"Price", pxfCurrency, 8, 0}, {"Day", pxfDate, 4, 0},    {"Clock", pxfTime, 4, 0}, {"Stamp", pxfTimestamp, 8, 0},
    {"Flag", pxfLogical, 1, 0},   {"Exact", pxfBCD, 17, 3},  {"Raw", pxfBytes, 4, 0},  {"Counter", pxfAutoInc, 4, 0},
};

// Fills one record field by field at fixed offsets. The sign turns the numbers negative and also
// picks the second name, BCD value and counter; dates, times and raw bytes are the same in both
// records.
void PutAllTypes(TPxWriter& writer, int sign, bool flag)
{
    pxdoc_t* doc = writer.Doc();
    std::string record = writer.NewRecord();
    char* p = record.data();
    PX_put_data_alpha(doc, p, 10, const_cast<char*>(sign > 0 ? "M\xC3\xBCller" : "Ost"));
    PX_put_data_short(doc, p + 10, 2, static_cast<short>(sign * 12345));
    // 2000000000 is close to the limit of 2147483647 and fits into 32 bits with either sign.
    PX_put_data_long(doc, p + 12, 4, sign * 2000000000);
    PX_put_data_double(doc, p + 16, 8, sign * 3.25);
    PX_put_data_double(doc, p + 24, 8, sign * 1234.5);
    PX_put_data_long(doc, p + 32, 4, static_cast<int>(ParadoxDay(1999, 12, 31)));
    // Milliseconds since midnight: 13:14:15.160 is 47655 * 1000 + 160 = 47655160.
    PX_put_data_long(doc, p + 36, 4, (13 * 3600 + 14 * 60 + 15) * 1000 + 160);
    // Days and time of day as one count of milliseconds. It stays far below 2^53, so the double
    // holds it exactly.
    PX_put_data_double(doc, p + 40, 8, ParadoxDay(2004, 2, 29) * 86400000.0 + 23 * 3600000.0 + 59 * 60000.0);
    PX_put_data_byte(doc, p + 48, 1, flag ? 1 : 0);
    // The 3 is the number of decimals, not the size: the field takes 17 bytes, from 49 to 65, and
    // the next starts at 66.
    PX_put_data_bcd(doc, p + 49, 3, const_cast<char*>(sign > 0 ? "98765.432" : "-0.5"));
    // The value starts with a NUL, so its length of 4 has to be given.
    PX_put_data_bytes(doc, p + 66, 4, const_cast<char*>("\x00\x01\xFE\xFF"));
    PX_put_data_long(doc, p + 70, 4, sign > 0 ? 1 : 2);
    writer.Put(record);
}

TEST(ParadoxWrittenTables, EveryScalarTypeWithNegativesAndNulls)
{
    TempDir dir;
    const fs::path db = dir / "types.db";
    {
        // The inner block ends the writer's life, and so closes the file, before ReadAllRecords
        // opens it.
        TPxWriter writer(db, kAllTypes);
        PutAllTypes(writer, +1, true);
        PutAllTypes(writer, -1, false);
        std::string blank = writer.NewRecord();
        writer.Put(blank);
    }
    const auto records = ReadAllRecords(db);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0],
              (TRecord{std::string("M\xC3\xBCller"), int64_t{12345}, int64_t{2000000000}, 3.25, 1234.5,
                       Date(1999, 12, 31), Time(13, 14, 15, 160), Date(2004, 2, 29, 23, 59, 0), true,
                       TBcdValue{"98765.432"}, std::string("\x00\x01\xFE\xFF", 4), int64_t{1}}));
    // "-0.5" was written, but the field has three decimals and the reader returns all of them:
    // "-0.500".
    EXPECT_EQ(records[1],
              (TRecord{std::string("Ost"), int64_t{-12345}, int64_t{-2000000000}, -3.25, -1234.5, Date(1999, 12, 31),
                       Time(13, 14, 15, 160), Date(2004, 2, 29, 23, 59, 0), false, TBcdValue{"-0.500"},
                       std::string("\x00\x01\xFE\xFF", 4), int64_t{2}}));
    // The parentheses build one NULL for each of the 12 fields; every type must take zero bytes as
    // NULL, Logical and the counter included.
    EXPECT_EQ(records[2], TRecord(kAllTypes.size(), std::monostate{}));
}

// One field and one record, both with letters outside ASCII. The writer is destroyed on return, so
// the caller gets the path of a closed file. The name literal is in pieces because the "e" is a
// hex digit and would be taken into the escape \xDF.
fs::path WriteNameTable(const TempDir& dir)
{
    const fs::path db = dir / "names.db";
    // pxlib converts data but writes field names as given: CP1252 bytes.
    TPxWriter writer(db,
                     {{"Gr\xF6\xDF"
                       "e",
                       pxfAlpha, 10, 0}});
    std::string record = writer.NewRecord();
    PX_put_data_alpha(writer.Doc(), record.data(), 10, const_cast<char*>("M\xC3\xBCller"));
    writer.Put(record);
    return db;
}

TEST(ParadoxWrittenTables, CodePageOfTheHeaderOrTheDefault)
{
    struct TCase {
        bool ClearHeaderCodePage;
        std::string DefaultCodePage;
        std::string Value;
        std::string FieldName;
        TTextSource Source;
    };
    // The file holds the same bytes in each case, and the expected text shows which code page read
    // them. FC is "ü" in CP1252 but "³" in CP850; F6 and DF are "ö" and "ß" in CP1252 but "÷" and
    // "▀" in CP850. A default without "!" gives way to the header, one with "!" overrides it.
    const std::vector<TCase> cases = {
        {false,
         "",
         "M\xC3\xBCller",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         {"CP1252", true, false, 0}}, // from the header
        {false,
         "CP850",
         "M\xC3\xBCller",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         {"CP1252", true, false, 0}}, // the header wins
        {true,
         "",
         "M\xC3\xBCller",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         {"CP1252", false, true, 0}}, // no code page: CP1252, as CP437 reads "Mⁿller"
        {false,
         "CP850!",
         "M\xC2\xB3ller",
         "Gr\xC3\xB7\xE2\x96\x80"
         "e",
         {"CP850", true, false, 0, "forced by the alias"}}, // the alias forces its own
        {true,
         "CP850",
         "M\xC2\xB3ller",
         "Gr\xC3\xB7\xE2\x96\x80"
         "e",
         {"CP850", true, false, 0}}, // the caller's
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.DefaultCodePage);
        TempDir dir;
        const fs::path db = WriteNameTable(dir);
        // Zero in these two bytes means that the header names no code page. It has to be in place
        // before the table is opened.
        if (c.ClearHeaderCodePage)
            PatchFile(db, 0x6A, std::string(2, '\0'));
        TTableFileOptions options;
        SetAliasCodePage(options, c.DefaultCodePage);
        const auto cursor = OpenParadoxTable(db, options);
        // Field names and values must both follow the chosen code page.
        EXPECT_EQ(cursor->FieldDefs().at(0).Name, c.FieldName);
        cursor->First();
        EXPECT_EQ(cursor->Value(0), TFieldValue(c.Value));
        const TTextSource source = cursor->TextSource();
        EXPECT_EQ(source.CodePage, c.Source.CodePage);
        EXPECT_EQ(source.Named, c.Source.Named);
        EXPECT_EQ(source.Detected, c.Source.Detected);
        if (!c.Source.Detected) { // a detected one's reason is the count of misread bytes
            EXPECT_EQ(source.Reason, c.Source.Reason);
        }
    }
}

// A table whose header names no code page and whose Alpha values are UTF-8
// (the bytes pxlib wrote patched in place): read as UTF-8, and said so.
TEST(ParadoxWrittenTables, UnnamedCodePageWithUtf8TextIsDetected)
{
    TempDir dir;
    const fs::path db = dir / "utf8.db";
    {
        // pxlib would turn a real "ü" into one CP1252 byte. "Mxxller" is ASCII, passes through
        // unchanged and has the 7 bytes that "Müller" takes in UTF-8, so the later patch fits
        // exactly.
        TPxWriter writer(db, {{"Name", pxfAlpha, 10, 0}});
        std::string record = writer.NewRecord();
        PX_put_data_alpha(writer.Doc(), record.data(), 10, const_cast<char*>("Mxxller"));
        writer.Put(record);
    }
    PatchFile(db, 0x6A, std::string(2, '\0'));
    // The position found in the content is also the offset in the file for PatchFile.
    const std::string content = ReadFile(db);
    PatchFile(db, content.find("Mxxller"), "M\xC3\xBCller");
    const auto cursor = OpenParadoxTable(db, {});
    cursor->First();
    EXPECT_EQ(cursor->Value(0), TFieldValue(std::string("Müller")));
    const TTextSource source = cursor->TextSource();
    EXPECT_EQ(source.CodePage, "UTF-8");
    // Named and Detected keep apart a code page that was stated and one inferred from the text.
    EXPECT_FALSE(source.Named);
    EXPECT_TRUE(source.Detected);
    EXPECT_EQ(source.UndefinedBytes, 0u);
}

// A table whose header names no code page and whose texts are DOS text
// (patched in place): CP437 is kept, as CP1252 has no 0x81 and reads 0x94
// as a quote inside a word.
TEST(ParadoxWrittenTables, UnnamedCodePageWithDosTextStaysCp437)
{
    TempDir dir;
    const fs::path db = WriteNameTable(dir);
    PatchFile(db, 0x6A, std::string(2, '\0'));
    const std::string content = ReadFile(db);
    // Each patch replaces bytes one for one, so the offsets found in content stay valid for both.
    // In CP437, 81 is "ü", 94 is "ö" and E1 is "ß".
    PatchFile(db, content.find("M\xFCller"), "M\x81ller");
    PatchFile(db, content.find("Gr\xF6\xDF"), "Gr\x94\xE1");
    const auto cursor = OpenParadoxTable(db, {});
    EXPECT_EQ(cursor->FieldDefs().at(0).Name, "Größe");
    cursor->First();
    EXPECT_EQ(cursor->Value(0), TFieldValue(std::string("Müller")));
    const TTextSource source = cursor->TextSource();
    EXPECT_EQ(source.CodePage, "CP437");
    // Neither named nor detected: CP437 is what remains when nothing states a code page and the
    // text does not speak for another.
    EXPECT_FALSE(source.Named);
    EXPECT_FALSE(source.Detected);
    EXPECT_EQ(source.UndefinedBytes, 0u);
}

// An undefined byte of the header's code page is kept and counted.
TEST(ParadoxWrittenTables, UndefinedBytesAreKeptAndCounted)
{
    TempDir dir;
    const fs::path db = WriteNameTable(dir);
    const std::string content = ReadFile(db);
    // The header still names CP1252 here, so the reader has to use it although it defines no
    // character for 81. The byte comes through as U+0081, in UTF-8 C2 81.
    PatchFile(db, content.find("M\xFCller"), "M\x81ller");
    const auto cursor = OpenParadoxTable(db, {});
    cursor->First();
    EXPECT_EQ(cursor->Value(0), TFieldValue(std::string("M\xC2\x81ller")));
    EXPECT_EQ(cursor->TextSource().UndefinedBytes, 1u);
}

// The first field of each record in the order read; a NULL would make std::get throw.
std::vector<int64_t> Longs(const fs::path& db)
{
    std::vector<int64_t> values;
    for (const TRecord& record : ReadAllRecords(db))
        values.push_back(std::get<int64_t>(record.at(0)));
    return values;
}

TEST(ParadoxWrittenTables, RecordsFollowTheBlockChainNotTheFileOrder)
{
    TempDir dir;
    const fs::path db = dir / "chain.db";
    {
        TPxWriter writer(db, {{"N", pxfLong, 4, 0}});
        // The values run from 1 to 1200, so each one tells its place in the file. A block of 2048
        // bytes has a 6-byte header and holds 510 records of 4 bytes, which puts 510, 510 and 180
        // records into three blocks.
        for (int i = 1; i <= 1200; ++i) {
            std::string record = writer.NewRecord();
            PX_put_data_long(writer.Doc(), record.data(), 4, i);
            writer.Put(record);
        }
    }
    std::vector<int64_t> inFileOrder = Longs(db);
    // Confirms the starting point before any patching: as written, chain order and file order
    // agree, and index i holds i + 1.
    ASSERT_EQ(inFileOrder.size(), 1200u);
    for (size_t i = 0; i < inFileOrder.size(); ++i)
        ASSERT_EQ(inFileOrder[i], static_cast<int64_t>(i + 1));

    // Relink the three blocks as 1 -> 3 -> 2.
    const size_t headerSize = ReadU16(db, 0x02);
    // The byte at 0x05 gives the block size in units of 1024 bytes.
    const size_t blockSize = ReadFile(db).at(0x05) * size_t{1024};
    // Blocks are numbered from 1, and block 1 starts right behind the header.
    const auto blockStart = [&](size_t n) { return headerSize + (n - 1) * blockSize; };
    ASSERT_EQ(ReadU16(db, 0x0C), 3u) << "the table should take three blocks";
    // The word at offset 4 of a block is the offset of its last record from its first. With 510
    // records of 4 bytes it is 2036, and 2036 / 4 + 1 = 510.
    const size_t first = ReadU16(db, blockStart(1) + 4) / 4 + 1;
    const size_t second = ReadU16(db, blockStart(2) + 4) / 4 + 1;
    // The first word of a block is the number of the next one, low byte first, and 0 ends the
    // chain. The length 2 is given because the strings contain NUL bytes.
    PatchFile(db, blockStart(1), std::string("\x03\x00", 2));
    PatchFile(db, blockStart(3), std::string("\x02\x00", 2));
    PatchFile(db, blockStart(2), std::string("\x00\x00", 2));

    // Block 1, then block 3, then block 2: 1 to 510, 1021 to 1200, 511 to 1020. The third block's
    // count is not needed, as it runs to the end of the list.
    std::vector<int64_t> expected(inFileOrder.begin(), inFileOrder.begin() + first);
    expected.insert(expected.end(), inFileOrder.begin() + first + second, inFileOrder.end());
    expected.insert(expected.end(), inFileOrder.begin() + first, inFileOrder.begin() + first + second);
    EXPECT_EQ(Longs(db), expected);
}

} // namespace
} // namespace tabscribe::test
