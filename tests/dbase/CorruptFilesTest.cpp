// Damaged and hostile files: copies of the samples cut short or patched in
// a temporary folder, and the inputs the fuzzer once tripped over. Each
// must end in EDatabaseError naming the damaged file, never in a crash.

#include "DbaseTestSupport.h"

#include "demo/legacy/DbfBuilder.h"
#include "platform/bytes/Endian.h"
#include "platform/Errors.h"
#include "platform/bytes/FileBundle.h"
#include "platform/dbase/DbaseBundle.h"

#include <functional>
#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

namespace fs = std::filesystem;

using TMutation = std::function<void(const TempDir&)>;

// Drives a list of damaged dBase tables through opening, reading and index lookup, and checks the
// error each one gives. A case names the samples to copy into a fresh folder, a mutation to run
// there, and two texts the message must contain. Truncate, Patch, Write and ShortHeaderLength only
// prepare the mutation; it runs after the copying, so it can change copied files or create a table
// from nothing. A separate test feeds bundles from memory, where a clean read and an
// EDatabaseError are equally acceptable.
struct TCorruptCase {
    std::string Label;
    std::vector<std::string> Copy; // sample files copied into the folder
    std::string Table;             // the table opened, in the folder
    TMutation Mutate;
    // Differs from Table when the damage is in a memo or index file: the message has to point to
    // that file and not to the table that was opened.
    std::string DamagedFile; // named in the message
    std::string Detail;      // also in the message
};

// Keeps the first bytes of the file and drops the rest. The arguments are captured by value
// because the mutation runs long after this call has returned. A length beyond the file's size
// would leave it unchanged.
TMutation Truncate(const std::string& file, size_t keep)
{
    return [=](const TempDir& dir) { WriteFile(dir / file, ReadFile(dir / file).substr(0, keep)); };
}

// Overwrites bytes in place, so the file keeps its size as long as the patch lies within it. Byte
// strings that contain a zero need an explicit length in the call, since a plain literal would end
// at the zero. An offset beyond the end throws std::out_of_range.
TMutation Patch(const std::string& file, size_t offset, const std::string& bytes)
{
    return [=](const TempDir& dir) {
        std::string content = ReadFile(dir / file);
        content.replace(offset, bytes.size(), bytes);
        WriteFile(dir / file, content);
    };
}

// The table is turned into bytes at once, and the mutation holds only those. It therefore does not
// depend on the builder, which is often a temporary.
TMutation Write(const std::string& file, const TDbfBuilder& table)
{
    const std::string bytes = table.Bytes();
    return [=](const TempDir& dir) { WriteFile(dir / file, bytes); };
}

// A dBase III table of 31 one-byte fields and one record: header length
// 32 + 31 * 32 + 1 = 1,025, written over with a shorter one.
TMutation ShortHeaderLength(const std::string& file, uint16_t headerLength)
{
    TDbfBuilder table(0x03);
    std::vector<std::string> record;
    for (int i = 0; i < 31; ++i) {
        table.Field("F" + std::to_string(i), 'C', 1);
        record.push_back("x");
    }
    std::string bytes = table.Record(record).Bytes();
    // Makes sure the builder really wrote 1,025 at offset 8 before it is replaced; otherwise the
    // case would test something other than a shortened length.
    EXPECT_EQ(bytes.substr(8, 2), bytes::LittleEndianBytes(1025, 2));
    // Only the stated length changes; all 31 descriptors are still in the file. With 255, six
    // descriptors fit (32 + 6 * 32 = 224) and the seventh would end at 256, one byte too far. With
    // 33 not even the first fits, as it would end at 64.
    bytes.replace(8, 2, bytes::LittleEndianBytes(headerLength, 2));
    return [=](const TempDir& dir) { WriteFile(dir / file, bytes); };
}

std::vector<TCorruptCase> Cases()
{
    const std::string s83 = "infused/dbase_83", s30 = "infused/dbase_30", fox = "infused/foxprodb/calls";
    // Nine nullable fields need nine flag bits, but the _NullFlags field is one byte long and has
    // eight. The table has no records, so the error cannot depend on reading one.
    const TDbfBuilder nineNullable = [] {
        TDbfBuilder table(0x30);
        for (int i = 0; i < 9; ++i)
            table.Field("F" + std::to_string(i), 'I', 4, 0, 0x02);
        return table.Field("_NullFlags", '0', 1, 0, 0x05);
    }();
    // The memo pointer offset in dbase_83 adds the 513-byte header, the deletion mark and the
    // widths of the fields ahead of the memo: 1,293 in all. The leaf loop writes 0x400 in
    // little-endian order at 0x408, inside the node that starts at 0x400, so the node leads back
    // to itself. The time case stores 90,000,000 milliseconds, more than the 86,400,000 of a day.
    // The varchar case puts a length of 9 in the last byte of a field only 4 bytes wide.
    return {
        {"tiny", {"infused/dbase_03.dbf"}, "dbase_03.dbf", Truncate("dbase_03.dbf", 10), "dbase_03.dbf", "too short"},
        {"in descriptors",
         {"infused/dbase_03.dbf"},
         "dbase_03.dbf",
         Truncate("dbase_03.dbf", 500),
         "dbase_03.dbf",
         "truncated"},
        {"in records",
         {s30 + ".dbf", s30 + ".fpt"},
         "dbase_30.dbf",
         Truncate("dbase_30.dbf", 100000),
         "dbase_30.dbf",
         "truncated"},
        {"huge count",
         {"infused/dbase_03.dbf"},
         "dbase_03.dbf",
         Patch("dbase_03.dbf", 4, "\xFF\xFF\xFF\xFF"),
         "dbase_03.dbf",
         "4294967295 records"},
        {"record length 0",
         {"infused/dbase_03.dbf"},
         "dbase_03.dbf",
         Patch("dbase_03.dbf", 10, std::string(2, '\0')),
         "dbase_03.dbf",
         "record length of 0"},
        {"unknown version",
         {"infused/dbase_03.dbf"},
         "dbase_03.dbf",
         Patch("dbase_03.dbf", 0, "\x99"),
         "dbase_03.dbf",
         "0x99"},
        {"unknown type",
         {"infused/dbase_03.dbf"},
         "dbase_03.dbf",
         Patch("dbase_03.dbf", 32 + 11, "?"),
         "dbase_03.dbf",
         "'?'"},
        {"fields too long",
         {"infused/dbase_03.dbf"},
         "dbase_03.dbf",
         Patch("dbase_03.dbf", 32 + 16, "\xFF"),
         "dbase_03.dbf",
         "bytes per record"},
        {"memo cut short",
         {s83 + ".dbf", s83 + ".dbt"},
         "dbase_83.dbf",
         Truncate("dbase_83.dbt", 700),
         "dbase_83.dbt",
         "beyond the end"},
        {"memo pointer into nowhere",
         {s83 + ".dbf", s83 + ".dbt"},
         "dbase_83.dbf",
         Patch("dbase_83.dbf", 513 + 1 + 19 * 5 + 50 + 100 + 254 * 2 + 26, "0999999999"),
         "dbase_83.dbt",
         "record 1"},
        {"memo pointer no number",
         {s83 + ".dbf", s83 + ".dbt"},
         "dbase_83.dbf",
         Patch("dbase_83.dbf", 513 + 1 + 19 * 5 + 50 + 100 + 254 * 2 + 26, "12x4567890"),
         "dbase_83.dbf",
         "no block number"},
        {"FoxPro memo cut short",
         {s30 + ".dbf", s30 + ".fpt"},
         "dbase_30.dbf",
         Truncate("dbase_30.fpt", 600),
         "dbase_30.fpt",
         "bytes"},
        {"FoxPro block size 0",
         {s30 + ".dbf", s30 + ".fpt"},
         "dbase_30.dbf",
         Patch("dbase_30.fpt", 6, std::string(2, '\0')),
         "dbase_30.fpt",
         "block size of 0"},
        {"dBase IV block size 1",
         {"infused/dbase_8b.dbf", "infused/dbase_8b.dbt"},
         "dbase_8b.dbf",
         Patch("dbase_8b.dbt", 20, std::string("\x01\x00", 2)),
         "dbase_8b.dbt",
         "block size of 1 bytes"},
        {"MDX cut short", {"mdx/TEST.DBF", "mdx/TEST.MDX"}, "TEST.DBF", Truncate("TEST.MDX", 600), "TEST.MDX", "tag"},
        {"MDX tag count",
         {"mdx/TEST.DBF", "mdx/TEST.MDX"},
         "TEST.DBF",
         Patch("TEST.MDX", 28, "\xFF\x7F"),
         "TEST.MDX",
         "index tags"},
        {"CDX cut short",
         {fox + ".dbf", fox + ".FPT", fox + ".CDX"},
         "calls.dbf",
         Truncate("calls.CDX", 1100),
         "calls.CDX",
         "index node"},
        {"CDX leaf loop",
         {fox + ".dbf", fox + ".FPT", fox + ".CDX"},
         "calls.dbf",
         Patch("calls.CDX", 0x408, std::string("\x00\x04\x00\x00", 4)),
         "calls.CDX",
         "loop"},
        {"CDX key layout",
         {fox + ".dbf", fox + ".FPT", fox + ".CDX"},
         "calls.dbf",
         Patch("calls.CDX", 0x417, "\x09"),
         "calls.CDX",
         "key layout"},
        {"null flags too short", {}, "T.DBF", Write("T.DBF", nineNullable), "T.DBF", "_NullFlags"},
        {"time out of range",
         {},
         "T.DBF",
         Write("T.DBF",
               TDbfBuilder(0x30)
                   .Field("T", 'T', 8)
                   .Record({bytes::LittleEndianBytes(2451545, 4) + bytes::LittleEndianBytes(90000000, 4)})),
         "T.DBF",
         "out of range"},
        {"varchar length",
         {},
         "T.DBF",
         Write("T.DBF",
               TDbfBuilder(0x32).Field("V", 'V', 4).Field("_NullFlags", '0', 1, 0, 5).Record({"abc\x09", "\x01"})),
         "T.DBF",
         "length 9"},
        {"header length ends in the descriptors",
         {},
         "T.DBF",
         ShortHeaderLength("T.DBF", 255),
         "T.DBF",
         "the header length 255 ends inside the field descriptors (no end mark 0x0D by offset 224, after 6 fields)"},
        {"header length before any descriptor",
         {},
         "T.DBF",
         ShortHeaderLength("T.DBF", 33),
         "T.DBF",
         "the header length 33 ends inside the field descriptors (no end mark 0x0D by offset 32, after 0 fields)"},
        {"integer length",
         {},
         "T.DBF",
         Write("T.DBF", TDbfBuilder(0x30).Field("I", 'I', 3).Record({"abc"})),
         "T.DBF",
         "impossible length"},
    };
}

TEST(DbaseCorruptFiles, EndInAClearError)
{
    for (const TCorruptCase& c : Cases()) {
        SCOPED_TRACE(c.Label);
        // A new folder for each case, so no memo or index file from an earlier one can be picked
        // up beside the table.
        TempDir dir;
        for (const std::string& file : c.Copy)
            WriteFile(dir / fs::path(file).filename().string(), ReadFile(DbaseSample(file)));
        // Has to come after the copying, because Truncate and Patch read the copied file and write
        // it back.
        c.Mutate(dir);
        try {
            const auto cursor = OpenTable(dir / c.Table);
            // Opening alone is not enough: a bad memo pointer or record value may show only when
            // the records are read, and damaged index files may show only when the indexes are
            // asked for.
            ReadAll(*cursor);
            cursor->IndexDefs();
            // Records the failure without leaving the function, so the remaining cases still run.
            // An exception of another type is not caught and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.DamagedFile), std::string::npos) << message;
            EXPECT_NE(message.find(c.Detail), std::string::npos) << message;
        }
    }
}

TEST(DbaseCorruptFiles, MissingTableFileIsAnError)
{
    // The folder itself exists and is empty, so the missing file is the only thing wrong.
    TempDir dir;
    EXPECT_THROW(OpenTable(dir / "NOTHERE.DBF"), EDatabaseError);
}

// Inputs the fuzzer found (tests/dbase/fixtures/*.bundle, packed as
// platform/bytes/FileBundle.h describes), and every sample packed the same
// way: each is read to its end or refused with EDatabaseError.
TEST(DbaseCorruptFiles, FuzzBundlesAreReadOrRefused)
{
    std::vector<std::string> bundles;
    for (const auto& entry : fs::directory_iterator(SourceDir() / "tests/dbase/fixtures"))
        if (entry.path().extension() == ".bundle")
            bundles.push_back(ReadFile(entry.path()));
    const std::string dbf = ReadFile(DbaseSample("infused/dbase_83.dbf"));
    const std::string dbt = ReadFile(DbaseSample("infused/dbase_83.dbt"));
    // The uncut table with its memo file goes in separately, because the loop below stops short of
    // the full length.
    bundles.push_back(bytes::MakeBundle(dbf, dbt, std::nullopt));
    // Cuts the table after 0, 97, 194 and so on bytes, which starts with an empty file and then
    // ends within the header, the descriptors and the records. The memo file stays whole
    // throughout.
    for (size_t cut = 0; cut < dbf.size(); cut += 97)
        bundles.push_back(bytes::MakeBundle(std::string_view(dbf).substr(0, cut), dbt, std::nullopt));
    // Counts the bundles read to the end. Without it the test would also pass if every input were
    // refused.
    size_t read = 0;
    for (const std::string& bundle : bundles) {
        try {
            const auto cursor = dbase::OpenDbaseSources(dbase::SourcesFromBundle(bundle), TTableFileOptions{});
            ReadEverything(*cursor);
            ++read;
        } catch (const EDatabaseError&) {
        }
    }
    EXPECT_GE(read, 1u); // at least the whole dbase_83 bundle reads
}

} // namespace
} // namespace tabscribe::test
