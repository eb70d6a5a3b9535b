// The foreign keys of a folder of Paradox tables: each table lookup of a
// .VAL file refers to the first field of its lookup table. Paradox checks a
// lookup only as a value is entered, so records may break it; such a key
// comes with the reason the script cannot add it.

#include "tests/paradox/ParadoxTestSupport.h"

#include "platform/folder/FolderDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <iterator>

namespace tabscribe::test {
namespace {

TFolderDatabase OpenFolder(const std::filesystem::path& folder)
{
    TAliasDefinition alias;
    alias.Name = "SRC";
    alias.Driver = "STANDARD";
    alias.Path = folder.string();
    return TFolderDatabase(alias);
}

// child field -> parent table (parent field)
std::vector<std::string> KeyTexts(const std::vector<TForeignKeyDef>& keys)
{
    std::vector<std::string> texts;
    for (const TForeignKeyDef& key : keys) {
        std::string text;
        for (const std::string& field : key.Fields)
            text += field + ";";
        text += " -> " + key.ParentTable + " (";
        for (const std::string& field : key.ParentFields)
            text += field + ";";
        texts.push_back(text + ")");
    }
    return texts;
}

TEST(ParadoxForeignKeys, EveryLookupOfTheSampleToTheFirstFieldOfItsTable)
{
    TFolderDatabase folder = OpenFolder(ParadoxSample("mtdemo"));
    const std::map<std::string, std::vector<std::string>> expected = {
        {"AMOUNT", {}},
        {"CUSTOMER", {}},
        {"EMPLOYEE", {"Store #; -> STORE (Store #;)"}},
        {"FILMS", {}},
        {"KRENTAL", {"Customer #; -> CUSTOMER (Customer #;)", "Film #; -> FILMS (Film #;)"}},
        {"PAYMENT", {"Customer #; -> CUSTOMER (Customer #;)"}},
        {"RENTAL", {"Customer #; -> CUSTOMER (Customer #;)", "Film #; -> FILMS (Film #;)"}},
        {"STORE", {}},
        {"TAXRATE", {}},
        {"VIDORDER", {"Customer #; -> CUSTOMER (Customer #;)", "Store #; -> STORE (Store #;)"}},
    };
    ASSERT_EQ(folder.TableNames().size(), expected.size());
    for (const auto& [table, texts] : expected) {
        const std::vector<TForeignKeyDef> keys = folder.ForeignKeys(table);
        EXPECT_EQ(KeyTexts(keys), texts) << table;
        for (const TForeignKeyDef& key : keys) {
            // A lookup has no rules, and the sample's records keep every one.
            EXPECT_EQ(key.OnDelete, TKeyRule::NoAction);
            EXPECT_EQ(key.OnUpdate, TKeyRule::NoAction);
            EXPECT_EQ(key.LeftOut, "") << table;
        }
    }
}

TEST(ParadoxForeignKeys, RecordsThatBreakALookupLeaveItsKeyOut)
{
    TempDir dir;
    CopySampleTable("mtdemo/PAYMENT.DB", dir);
    const std::filesystem::path customer = CopySampleTable("mtdemo/CUSTOMER.DB", dir);
    // Customer 1030, whom three payments name, becomes 1031.
    std::ifstream in(customer, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const size_t at = bytes.find("1030");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find("1030", at + 1), std::string::npos);
    PatchFile(customer, at, "1031");

    TFolderDatabase folder = OpenFolder(dir.Path());
    const std::vector<TForeignKeyDef> keys = folder.ForeignKeys("PAYMENT");
    ASSERT_EQ(KeyTexts(keys), std::vector<std::string>{"Customer #; -> CUSTOMER (Customer #;)"});
    EXPECT_EQ(keys[0].LeftOut,
              "3 records hold values of Customer # that CUSTOMER lacks (Paradox checks a lookup "
              "only as a value is entered)");
}

TEST(ParadoxForeignKeys, ALookupTableMissingOrOfAnotherTypeLeavesTheKeyOut)
{
    struct TCase {
        const char* LookupTable; // copied as STORE.DB; nullptr: none
        std::string LeftOut;
    };
    const std::vector<TCase> cases = {
        {nullptr, "its lookup table STORE.DB is not in the folder"},
        // AMOUNT's first field is a date, EMPLOYEE's Store # a text.
        {"AMOUNT.DB", "its field Store # and the field Date of STORE differ in type"},
    };
    for (const TCase& c : cases) {
        TempDir dir;
        CopySampleTable("mtdemo/EMPLOYEE.DB", dir);
        if (c.LookupTable)
            std::filesystem::copy_file(ParadoxSample(std::string("mtdemo/") + c.LookupTable), dir.Path() / "STORE.DB");
        TFolderDatabase folder = OpenFolder(dir.Path());
        const std::vector<TForeignKeyDef> keys = folder.ForeignKeys("EMPLOYEE");
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].ParentTable, "STORE");
        EXPECT_EQ(keys[0].LeftOut, c.LeftOut);
    }
}

} // namespace
} // namespace tabscribe::test
