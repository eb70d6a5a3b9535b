// The validity checks of Paradox tables (.VAL files): the real files of the
// mtdemo sample (pictures, ranges, table lookups), entries written byte by
// byte for what the samples do not hold (Required, defaults), and damaged
// files, which leave the checks out with a remark but never the table.

#include "tests/paradox/ParadoxTestSupport.h"

#include "platform/Errors.h"
#include "platform/bytes/CodePage.h"
#include "platform/paradox/ParadoxCursor.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/ValidityChecks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tabscribe::test {
namespace {

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Truncating replaces a .VAL file that CopySampleTable may have brought along with the table. The
// stream is a temporary, so the file is closed and complete when the function returns.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The header is read first because the validity reader takes it to interpret the entries. Both
// byte strings are named variables, which keeps them alive while the readers work on views of
// them.
paradox::TParadoxValidity SampleChecks(const std::string& table)
{
    const std::filesystem::path db = ParadoxSample("mtdemo/" + table + ".DB");
    const std::string dbBytes = FileBytes(db), valBytes = FileBytes(db.parent_path() / (table + ".VAL"));
    paradox::TParadoxHeader header = paradox::ReadParadoxHeader(bytes::TByteView(dbBytes, db.string()));
    return paradox::ReadValidityChecks(bytes::TByteView(valBytes, table + ".VAL"), header,
                                       bytes::TCodePageDecoder("CP437"));
}

TEST(ParadoxValidityChecks, RangesOfTheSampleBecomeFieldLimits)
{
    const auto cursor = OpenParadoxTable(ParadoxSample("mtdemo/FILMS.DB"), {});
    const std::vector<TFieldDef> defs = cursor->FieldDefs();
    ASSERT_EQ(defs.size(), 9u);
    EXPECT_EQ(defs[5].Name, "Year");
    // Limits of number fields arrive as double, so the expected values are written 1900.0 and not
    // 1900.
    EXPECT_EQ(defs[5].MinValue, TFieldValue(1900.0));
    EXPECT_EQ(defs[5].MaxValue, TFieldValue(1999.0));
    EXPECT_EQ(defs[7].Name, "Rental Fee");
    EXPECT_EQ(defs[7].MinValue, TFieldValue(0.0));
    // A missing bound is NULL and not 0; the minimum of 0.0 above is a real limit.
    EXPECT_TRUE(IsNullValue(defs[7].MaxValue));
    for (size_t i : {0u, 1u, 2u, 6u, 8u})
        EXPECT_TRUE(IsNullValue(defs[i].MinValue) && IsNullValue(defs[i].MaxValue)) << defs[i].Name;
    EXPECT_TRUE(cursor->SchemaRemarks().empty());
    EXPECT_EQ(ReadAllRecords(*cursor).size(), 36u); // the records as before
}

TEST(ParadoxValidityChecks, PicturesOfEveryEntryOfTheSamples)
{
    const paradox::TParadoxValidity films = SampleChecks("FILMS");
    std::vector<std::pair<size_t, std::string>> pictures;
    for (const auto& check : films.Fields)
        pictures.emplace_back(check.Field, check.Picture);
    // Pairs of field index and picture, one for each entry of the file. Field 4 has no entry and
    // is absent, while field 7 has one for its minimum of 0 and so appears with an empty picture.
    const std::vector<std::pair<size_t, std::string>> expected = {{0, "*!"},   {1, "!*[{ ,.,(,;,}*{ ,.,(,;,}!,@]"},
                                                                  {2, ""},     {3, "!*[{ ,.,(,;,}*{ ,.,(,;,}!,@]"},
                                                                  {5, "####"}, {6, "G,PG,R,X"},
                                                                  {7, ""},     {8, ""}};
    EXPECT_EQ(pictures, expected);
    // at(6) counts entries, not fields; the two drift apart as soon as a field has no entry.
    EXPECT_EQ(SampleChecks("CUSTOMER").Fields.at(6).Picture, "#####[-####]");
    EXPECT_EQ(SampleChecks("PAYMENT").Fields.at(1).Picture, "C{ash,heck},Visa,MC,AmerExpr");
}

TEST(ParadoxValidityChecks, TableLookupsAreReferencesToTheFirstFieldOfTheirTable)
{
    struct TCase {
        std::string Table;
        std::vector<std::pair<std::string, std::string>> References; // child field, parent table
    };
    const std::vector<TCase> cases = {
        {"KRENTAL", {{"Customer #", "CUSTOMER"}, {"Film #", "FILMS"}}},
        {"RENTAL", {{"Customer #", "CUSTOMER"}, {"Film #", "FILMS"}}},
        {"PAYMENT", {{"Customer #", "CUSTOMER"}}},
        {"EMPLOYEE", {{"Store #", "STORE"}}},
        {"VIDORDER", {{"Customer #", "CUSTOMER"}, {"Store #", "STORE"}}},
        {"CUSTOMER", {}},
        {"TAXRATE", {}},
    };
    for (const TCase& c : cases) {
        const auto cursor = OpenParadoxTable(ParadoxSample("mtdemo/" + c.Table + ".DB"), {});
        // References belongs to the concrete cursor class. The static_cast is not checked at run
        // time and relies on OpenParadoxTable having created a TParadoxCursor.
        const auto& references = static_cast<paradox::TParadoxCursor&>(*cursor).References();
        std::vector<std::pair<std::string, std::string>> found;
        for (const paradox::TParadoxReference& reference : references) {
            // Must stop the test, as ChildFields[0] is read below.
            ASSERT_EQ(reference.ChildFields.size(), 1u);
            // A lookup names only its parent table: ParentFields stays empty, which stands for the
            // first field of that table.
            EXPECT_TRUE(reference.ParentFields.empty() && reference.Lookup);
            EXPECT_EQ(reference.OnDelete, paradox::TParadoxReference::TRule::Restrict);
            found.emplace_back(reference.ChildFields[0], reference.ParentTable);
        }
        EXPECT_EQ(found, c.References) << c.Table;
    }
}

// A Paradox number as a record stores it: big-endian, sign bit set.
std::string StoredNumber(uint64_t bits)
{
    // Flipping the top bit suits zero and positive numbers, the only ones passed in. 6.5 turns
    // from 0x401A... into 0xC01A..., and 0 becomes 0x80 followed by zero bytes, which keeps it
    // apart from the all-zero NULL.
    bits ^= 0x8000000000000000ull;
    std::string out;
    // From shift 56 down to 0, the highest byte goes out first, eight bytes in all.
    for (int shift = 56; shift >= 0; shift -= 8)
        out += static_cast<char>((bits >> shift) & 0xFF);
    return out;
}

// An entry of the Paradox 3 layout: field, picture length, Required, then
// the six pointers, each only nonzero or zero.
std::string Entry(int field, bool required, bool minimum, bool maximum, bool hasDefault, size_t pictureLength)
{
    // Three single bytes, a spare one, then six pointers of 4 bytes from offset 4 on: 4 + 6 * 4 =
    // 28. The pointer at 4 is the table lookup; minimum, maximum, default and picture are at 12,
    // 16, 20 and 24. The caller appends the values themselves after the entry, in that same order.
    std::string entry(28, '\0');
    // Counted from 0, while the reader's messages count from 1: index 2 is "field 3".
    entry[0] = static_cast<char>(field);
    entry[1] = static_cast<char>(pictureLength);
    entry[2] = required ? 1 : 0;
    entry[12] = minimum ? 8 : 0;
    entry[16] = maximum ? 8 : 0;
    entry[20] = hasDefault ? 8 : 0;
    entry[24] = pictureLength > 0 ? 8 : 0;
    return entry;
}

std::string ValHeader()
{
    // Entries start right behind these 0x35 bytes.
    std::string header(0x35, '\0');
    header[0] = 0x2A; // the family's stamp, not checked
    header[1] = 0x01; // the Paradox 3 layout
    return header;
}

// TAXRATE: Store State A2, Customer State A2, Sales Tax Rate N.
const uint64_t k6_5 = 0x401A000000000000ull, k0 = 0, k12 = 0x4028000000000000ull;

TEST(ParadoxValidityChecks, RequiredAndDefaultsWrittenByteByByte)
{
    TempDir dir;
    const std::filesystem::path db = CopySampleTable("mtdemo/TAXRATE.DB", dir);
    // The first entry has a default and a picture of length 3: "CA" fills the two bytes of an A2
    // value without a terminator, then "!!" and its NUL make the three. The second has no picture,
    // so just three numbers of 8 bytes follow: minimum 0, maximum 12, default 6.5.
    WriteBytes(dir.Path() / "TAXRATE.VAL",
               ValHeader() + Entry(0, false, false, false, true, 3) + "CA" + "!!" + '\0'
                   + Entry(2, true, true, true, true, 0) + StoredNumber(k0) + StoredNumber(k12) + StoredNumber(k6_5));
    const auto cursor = OpenParadoxTable(db, {});
    const std::vector<TFieldDef> defs = cursor->FieldDefs();
    EXPECT_TRUE(cursor->SchemaRemarks().empty());
    EXPECT_FALSE(defs[0].Required);
    EXPECT_EQ(defs[0].Default.Kind, TFieldDefault::TKind::Constant);
    EXPECT_EQ(defs[0].Default.Value, TFieldValue(std::string("CA")));
    // A field without an entry has no default at all, which is not the same as an empty constant.
    EXPECT_EQ(defs[1].Default.Kind, TFieldDefault::TKind::None);
    EXPECT_TRUE(defs[2].Required);
    EXPECT_EQ(defs[2].MinValue, TFieldValue(0.0));
    EXPECT_EQ(defs[2].MaxValue, TFieldValue(12.0));
    EXPECT_EQ(defs[2].Default.Value, TFieldValue(6.5));
}

TEST(ParadoxValidityChecks, ADamagedFileLeavesTheChecksOutWithARemark)
{
    // Complete and valid by itself: field 3 is required and has a minimum of 6.5. Several cases
    // below cut it or add to it.
    const std::string good = ValHeader() + Entry(2, true, true, false, false, 0) + StoredNumber(k6_5);
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Reason;
    };
    std::string otherLayout = good;
    otherLayout[1] = 0x0B;
    // The picture length of 3 has to include the closing NUL, but all three bytes are "!".
    std::string badPicture = ValHeader() + Entry(0, false, false, false, false, 3) + "!!!";
    // Each case spoils one thing. Cutting at 0x35 + 20 ends the file 20 bytes into an entry of 28;
    // dropping the last byte leaves 7 of the minimum's 8. Index 3 is the fourth field of a table
    // with three. The last case sets the lookup pointer at offset 4 and follows it with zeros
    // where a table name would be.
    const std::vector<TCase> cases = {
        {"cut in an entry", good.substr(0, 0x35 + 20), "offset"},
        {"cut in a value", good.substr(0, good.size() - 1), "minimum"},
        {"too short", std::string(10, '\0'), "too short"},
        {"other layout", otherLayout, "layout not known (byte 1 holds 11)"},
        {"field beyond the table", ValHeader() + Entry(3, true, false, false, false, 0), "field 4 of a table of 3"},
        {"field twice", good + Entry(2, true, false, false, false, 0), "a second validity check of field 3"},
        {"picture without its end", badPicture, "a picture that does not end"},
        {"lookup without a name",
         ValHeader() + Entry(0, false, false, false, false, 0).replace(4, 1, "\x08") + std::string(80, '\0'),
         "a table lookup without a table name"},
    };
    for (const TCase& c : cases) {
        TempDir dir;
        const std::filesystem::path db = CopySampleTable("mtdemo/TAXRATE.DB", dir);
        WriteBytes(dir.Path() / "TAXRATE.VAL", c.Bytes);
        const auto cursor = OpenParadoxTable(db, {});
        const std::vector<TFieldDef> defs = cursor->FieldDefs();
        // The checks are dropped as a whole. In "field twice" the first entry is valid, yet its
        // Required and its minimum of 6.5 must not survive either.
        for (const TFieldDef& def : defs)
            EXPECT_TRUE(!def.Required && IsNullValue(def.MinValue) && def.Default.Kind == TFieldDefault::TKind::None)
                << c.Name;
        const std::vector<std::string> remarks = cursor->SchemaRemarks();
        // Exactly one remark for each damaged file; the test must stop otherwise, as remarks[0] is
        // read next.
        ASSERT_EQ(remarks.size(), 1u) << c.Name;
        EXPECT_TRUE(Contains(remarks[0], "TAXRATE.VAL")) << c.Name;
        EXPECT_TRUE(Contains(remarks[0], c.Reason)) << c.Name;
        EXPECT_TRUE(Contains(remarks[0], "its validity checks are left out")) << c.Name;
        // The damage must not cost any records.
        EXPECT_EQ(ReadAllRecords(*cursor).size(), static_cast<size_t>(cursor->RecordCount())) << c.Name;
    }
}

} // namespace
} // namespace tabscribe::test
