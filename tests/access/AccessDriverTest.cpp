// The Access driver on the real sample files: the tables it lists, field
// definitions, keys and indexes from the file's index definitions, memos
// and OLE objects read in full, and errors that name alias, file and table.

#include "platform/Driver.h"
#include "platform/Errors.h"
#include "platform/session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

namespace tabscribe {
namespace {

const std::string kSamples = TABSCRIBE_SHARED_DIR "/samples/access/";

std::unique_ptr<TDatabaseDriver> OpenAccess(const std::string& file, const std::string& alias = "NWIND")
{
    TAliasDefinition definition;
    definition.Name = alias;
    definition.Driver = "MSACCESS";
    definition.Path = kSamples + file;
    return OpenAliasDatabase(definition);
}

const TFieldDef& Field(const std::vector<TFieldDef>& defs, const std::string& name)
{
    const auto found = std::find_if(defs.begin(), defs.end(), [&](const TFieldDef& d) { return d.Name == name; });
    if (found == defs.end())
        throw std::runtime_error("no field " + name);
    return *found;
}

size_t FieldIndex(TTableCursor& table, const std::string& name)
{
    const auto defs = table.FieldDefs();
    return static_cast<size_t>(&Field(defs, name) - defs.data());
}

TEST(AccessDriver, ListsTheUserTablesInCatalogOrder)
{
    auto db = OpenAccess("nwind.mdb");
    EXPECT_EQ(db->TableNames(),
              (std::vector<std::string>{"Order Details", "Orders", "Products", "Shippers", "Categories", "Customers",
                                        "Employees", "Suppliers", "Umsätze"}));
    EXPECT_EQ(OpenAccess("ASampleDatabase.accdb")->TableNames(), std::vector<std::string>{"Asset Items"});
}

TEST(AccessDriver, MapsTheColumnTypesOfJet3AndAce)
{
    auto orders = OpenAccess("nwind.mdb")->OpenTable("Orders");
    const auto defs = orders->FieldDefs();
    ASSERT_EQ(defs.size(), 14u);
    EXPECT_EQ(Field(defs, "OrderID").DataType, ftAutoInc);
    EXPECT_EQ(Field(defs, "EmployeeID").DataType, ftInteger);
    EXPECT_EQ(Field(defs, "CustomerID").DataType, ftString);
    EXPECT_EQ(Field(defs, "CustomerID").Size, 5);
    EXPECT_EQ(Field(defs, "OrderDate").DataType, ftDateTime);
    EXPECT_EQ(Field(defs, "Freight").DataType, ftCurrency);
    EXPECT_EQ(Field(defs, "ShipName").Size, 40);

    auto categories = OpenAccess("nwind.mdb")->OpenTable("Categories");
    EXPECT_EQ(Field(categories->FieldDefs(), "Description").DataType, ftMemo);
    EXPECT_EQ(Field(categories->FieldDefs(), "Picture").DataType, ftBlob);

    auto products = OpenAccess("nwind.mdb")->OpenTable("Products");
    EXPECT_EQ(Field(products->FieldDefs(), "Discontinued").DataType, ftBoolean);
    EXPECT_EQ(Field(products->FieldDefs(), "UnitsInStock").DataType, ftSmallint);

    // ACE stores texts as UCS-2: Text(5) takes ten bytes, and is still five characters.
    auto assets = OpenAccess("ASampleDatabase.accdb")->OpenTable("Asset Items");
    EXPECT_EQ(Field(assets->FieldDefs(), "Asset No").DataType, ftString);
    EXPECT_EQ(Field(assets->FieldDefs(), "Asset No").Size, 5);
    EXPECT_EQ(Field(assets->FieldDefs(), "Make").Size, 25);
    EXPECT_EQ(Field(assets->FieldDefs(), "Comments").DataType, ftMemo);
    EXPECT_EQ(Field(assets->FieldDefs(), "Cost").DataType, ftCurrency);
}

TEST(AccessDriver, ReadsPrimaryKeysAndIndexes)
{
    auto db = OpenAccess("nwind.mdb");
    const auto details = db->OpenTable("Order Details")->IndexDefs();
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(details.front().Fields, "OrderID;ProductID"); // the primary key comes first, in key order
    EXPECT_EQ(details.front().Options, ixPrimary | ixUnique);

    const auto categories = db->OpenTable("Categories")->IndexDefs();
    const auto name = std::find_if(categories.begin(), categories.end(),
                                   [](const TIndexDef& i) { return i.Fields == "CategoryName"; });
    ASSERT_NE(name, categories.end());
    EXPECT_EQ(name->Options, ixUnique);

    // Relationship entries (the far side of a foreign key) are no indexes of their own.
    for (const auto& table : db->TableNames())
        for (const auto& index : db->OpenTable(table)->IndexDefs())
            EXPECT_FALSE(index.Fields.empty()) << table << " " << index.Name;

    const auto assets = OpenAccess("ASampleDatabase.accdb")->OpenTable("Asset Items")->IndexDefs();
    ASSERT_FALSE(assets.empty());
    EXPECT_EQ(assets.front().Fields, "Asset No");
    EXPECT_TRUE(assets.front().Options & ixPrimary);
}

TEST(AccessDriver, ReadsMemosAndOleObjectsInFull)
{
    auto employees = OpenAccess("nwind.mdb")->OpenTable("Employees");
    const size_t photo = FieldIndex(*employees, "Photo");
    const size_t notes = FieldIndex(*employees, "Notes");
    const size_t address = FieldIndex(*employees, "Address");
    const size_t birth = FieldIndex(*employees, "BirthDate");
    employees->First();
    ASSERT_FALSE(employees->Eof());
    // A bitmap picture of 21,626 bytes on several long-value pages, NUL bytes kept.
    const auto& picture = std::get<std::string>(employees->Value(photo));
    EXPECT_EQ(picture.size(), 21626u);
    EXPECT_EQ(picture.substr(0, 2), "\x15\x1c");
    EXPECT_NE(picture.find(std::string("Bitmap Image\0Paint.Picture", 26)), std::string::npos);
    const auto& memo = std::get<std::string>(employees->Value(notes));
    EXPECT_EQ(memo.rfind("Education includes a BA in psychology", 0), 0u);
    EXPECT_EQ(std::get<std::string>(employees->Value(address)), "507 - 20th Ave. E.\r\nApt. 2A");
    EXPECT_EQ(std::get<TDateTime>(employees->Value(birth)), (TDateTime{1948, 12, 8}));
    int records = 1;
    for (employees->Next(); !employees->Eof(); employees->Next())
        ++records;
    EXPECT_EQ(records, 9);
    EXPECT_EQ(employees->RecordCount(), 9);
}

TEST(AccessDriver, TellsNullFromEmptyAndReadsNonAsciiNames)
{
    auto db = OpenAccess("nwind.mdb");
    auto sales = db->OpenTable("Umsätze");
    const size_t region = FieldIndex(*sales, "ShipRegion");
    int nulls = 0, records = 0;
    for (sales->First(); !sales->Eof(); sales->Next()) {
        ++records;
        nulls += IsNullValue(sales->Value(region));
    }
    EXPECT_EQ(records, 830);
    EXPECT_GT(nulls, 0);
    EXPECT_LT(nulls, records);
}

TEST(AccessDriver, OpenCursorsDoNotDisturbEachOther)
{
    auto db = OpenAccess("nwind.mdb");
    auto orders = db->OpenTable("Orders");
    auto details = db->OpenTable("Order Details");
    orders->First();
    details->First();
    const TFieldValue firstOrder = orders->Value(0);
    for (int i = 0; i < 500; ++i)
        details->Next();
    EXPECT_EQ(orders->Value(0), firstOrder);
    orders->Next();
    EXPECT_NE(orders->Value(0), firstOrder);
}

TEST(AccessDriver, ErrorsNameAliasFileAndTable)
{
    try {
        OpenAccess("missing.mdb", "LOST");
        FAIL() << "a missing file was opened";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("LOST"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("missing.mdb"), std::string::npos) << e.what();
    }
    try {
        OpenAccess("nwind.mdb")->OpenTable("MSysObjects");
        FAIL() << "a system table was opened";
    } catch (const EDatabaseError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("NWIND"), std::string::npos) << message;
        EXPECT_NE(message.find("nwind.mdb"), std::string::npos) << message;
        EXPECT_NE(message.find("MSysObjects"), std::string::npos) << message;
    }
    // A file that is no Access database.
    TAliasDefinition definition{"BAD", "MSACCESS", TABSCRIBE_SOURCE_DIR "/README.md", {}};
    EXPECT_THROW(OpenAliasDatabase(definition), EDatabaseError);
}

} // namespace
} // namespace tabscribe
