// The Access driver on the real sample files: the tables it lists, field
// definitions, keys and indexes from the file's index definitions, memos
// and OLE objects read in full, Decimal, Single and calculated values, and
// errors that name alias, file and table.

#include "platform/Driver.h"
#include "platform/Errors.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <variant>
#include <vector>

namespace tabscribe {
namespace {

// The directory macro must expand to a string literal, since it is joined to the text beside it.
// The closing slash lets callers append a bare file name.
const std::string kSamples = TABSCRIBE_SHARED_DIR "/samples/access/";

const std::string kHunt = TABSCRIBE_SHARED_DIR "/samples/hunt/access/";

// Builds an alias by hand and opens it through OpenAliasDatabase, so a test takes the route by
// driver name, here "MSACCESS", rather than constructing the driver itself. The caller owns the
// result.
std::unique_ptr<TDatabaseDriver> OpenAccessPath(const std::string& path, const std::string& alias)
{
    TAliasDefinition definition;
    definition.Name = alias;
    definition.Driver = "MSACCESS";
    definition.Path = path;
    return OpenAliasDatabase(definition);
}

// The default alias matters beyond brevity: ErrorsNameAliasFileAndTable opens nwind.mdb without
// naming one and then looks for "NWIND" in the message.
std::unique_ptr<TDatabaseDriver> OpenAccess(const std::string& file, const std::string& alias = "NWIND")
{
    return OpenAccessPath(kSamples + file, alias);
}

// Finds a definition by its exact, case-sensitive name. The result refers into defs and lasts no
// longer than that vector. A missing name throws, which fails the test with the name in the
// message instead of dereferencing the end iterator.
const TFieldDef& Field(const std::vector<TFieldDef>& defs, const std::string& name)
{
    const auto found = std::find_if(defs.begin(), defs.end(), [&](const TFieldDef& d) { return d.Name == name; });
    if (found == defs.end())
        throw std::runtime_error("no field " + name);
    return *found;
}

size_t FieldIndex(TTableCursor& table, const std::string& name)
{
    // The definitions stay in one local vector because the index is the distance from its first
    // element to the one found. A second call to FieldDefs could return another array, and the
    // subtraction would mean nothing.
    const auto defs = table.FieldDefs();
    return static_cast<size_t>(&Field(defs, name) - defs.data());
}

// The Description properties of nwind.mdb's tables and fields: mdb-schema
// writes 58 (9 tables, 49 fields) as COMMENT ON; these are some of them.
TEST(AccessDriver, DescriptionsOfTablesAndFields)
{
    auto db = OpenAccess("nwind.mdb");
    size_t tables = 0, fields = 0;
    for (const std::string& name : db->TableNames()) {
        auto table = db->OpenTable(name);
        // Adding a bool counts 1 for each table whose description is not empty; the fields are
        // counted the same way below.
        tables += !table->Description().empty();
        for (const TFieldDef& def : table->FieldDefs())
            fields += !def.Description.empty();
    }
    EXPECT_EQ(tables, 9u);
    EXPECT_EQ(fields, 49u);
    auto shippers = db->OpenTable("Shippers");
    EXPECT_EQ(shippers->Description(), "Shippers' names and phone numbers.");
    EXPECT_EQ(Field(shippers->FieldDefs(), "CompanyName").Description, "Name of shipping company.");
    auto customers = db->OpenTable("Customers");
    EXPECT_EQ(Field(customers->FieldDefs(), "CustomerID").Description,
              "Unique five-character code based on customer name.");
    // A field without a description must give an empty text, not an error.
    EXPECT_EQ(Field(customers->FieldDefs(), "ContactName").Description, "");
}

// The seven relationships mdb-schema writes for nwind.mdb, with their
// cascading updates and deletes.
TEST(AccessDriver, EnforcedRelationshipsAreForeignKeys)
{
    auto db = OpenAccess("nwind.mdb");
    // Any rule other than Cascade and NoAction shows as "?", which matches no expected line, so an
    // unexpected rule fails the comparison visibly.
    auto rule = [](TKeyRule r) { return r == TKeyRule::Cascade ? "cascade" : r == TKeyRule::NoAction ? "-" : "?"; };
    std::vector<std::string> keys;
    for (const std::string& table : db->TableNames())
        for (const TForeignKeyDef& key : db->ForeignKeys(table)) {
            // Both lists are checked before their first elements are read below. ASSERT leaves the
            // test on failure, where EXPECT would go on and index an empty vector.
            ASSERT_EQ(key.Fields.size(), 1u);
            ASSERT_EQ(key.ParentFields.size(), 1u);
            // One key becomes one line of text. The OrderID field of Order Details, for instance,
            // gives "Order Details.OrderID -> Orders.OrderID", then the key's name and its two
            // rules, so a mismatch prints readably.
            keys.push_back(table + "." + key.Fields[0] + " -> " + key.ParentTable + "." + key.ParentFields[0] + " "
                           + key.Name + " delete " + rule(key.OnDelete) + " update " + rule(key.OnUpdate));
        }
    // Sorting makes the comparison independent of the order in which tables and keys are
    // delivered.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys,
              (std::vector<std::string>{
                  "Order Details.OrderID -> Orders.OrderID OrdersOrder Details delete cascade update -",
                  "Order Details.ProductID -> Products.ProductID ProductsOrder Details delete - update -",
                  "Orders.CustomerID -> Customers.CustomerID CustomersOrders delete - update cascade",
                  "Orders.EmployeeID -> Employees.EmployeeID EmployeesOrders delete - update -",
                  "Orders.ShipVia -> Shippers.ShipperID ShippersOrders delete - update -",
                  "Products.CategoryID -> Categories.CategoryID CategoriesProducts delete - update -",
                  "Products.SupplierID -> Suppliers.SupplierID SuppliersProducts delete - update -",
              }));
    // A file without relationships has none.
    EXPECT_TRUE(OpenAccess("ASampleDatabase.accdb")->ForeignKeys("Asset Items").empty());
}

TEST(AccessDriver, ListsTheUserTablesInCatalogOrder)
{
    auto db = OpenAccess("nwind.mdb");
    // The list is compared unsorted, because its order is part of what is tested: "Order Details"
    // stands before "Categories", which no alphabetical listing would give.
    EXPECT_EQ(db->TableNames(),
              (std::vector<std::string>{"Order Details", "Orders", "Products", "Shippers", "Categories", "Customers",
                                        "Employees", "Suppliers", "Umsätze"}));
    EXPECT_EQ(OpenAccess("ASampleDatabase.accdb")->TableNames(), std::vector<std::string>{"Asset Items"});
}

TEST(AccessDriver, MapsTheColumnTypesOfJet3AndAce)
{
    // The driver is a temporary that is destroyed at the end of this statement, while the cursor
    // is used further on. A cursor must therefore keep alive whatever it needs of the open file.
    auto orders = OpenAccess("nwind.mdb")->OpenTable("Orders");
    const auto defs = orders->FieldDefs();
    // The exact count catches columns that are dropped or listed twice, which the lookups by name
    // below would not notice.
    ASSERT_EQ(defs.size(), 14u);
    EXPECT_EQ(Field(defs, "OrderID").DataType, ftAutoInc);
    EXPECT_EQ(Field(defs, "EmployeeID").DataType, ftInteger);
    EXPECT_EQ(Field(defs, "CustomerID").DataType, ftString);
    EXPECT_EQ(Field(defs, "CustomerID").Size, 5);
    EXPECT_EQ(Field(defs, "OrderDate").DataType, ftDateTime);
    EXPECT_EQ(Field(defs, "Freight").DataType, ftCurrency);
    EXPECT_EQ(Field(defs, "ShipName").Size, 40);

    auto categories = OpenAccess("nwind.mdb")->OpenTable("Categories");
    // A long text and an OLE column must be told apart, as ftMemo and ftBlob, although both hold
    // values of open length.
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

TEST(AccessDriver, DefaultValuesAreReadAsValuesOfTheFieldsType)
{
    using TKind = TFieldDefault::TKind;
    // One column and the default expected of it. Value is compared as a whole variant, so the type
    // it holds counts as much as the number.
    struct TCase {
        const char* Table;
        const char* Field;
        TKind Kind;
        TFieldValue Value;
    };
    // The constants are written in the type each field delivers: int64_t{1} for Quantity, 0.0 for
    // Discount, a decimal "0" for UnitPrice. An integer 0 for Discount would fail, since variants
    // holding different alternatives are unequal. Fields without a default expect kind None and a
    // default-constructed value.
    const TCase cases[] = {
        {"Order Details", "Quantity", TKind::Constant, int64_t{1}},
        {"Order Details", "Discount", TKind::Constant, 0.0},
        {"Order Details", "UnitPrice", TKind::Constant, TBcdValue{"0"}},
        {"Products", "Discontinued", TKind::Constant, false},
        {"Products", "ProductName", TKind::None, {}},
        {"Orders", "OrderID", TKind::None, {}},
    };
    auto db = OpenAccess("nwind.mdb");
    for (const TCase& c : cases) {
        // The definition is copied because the cursor it comes from is a temporary that ends with
        // this statement.
        const TFieldDef def = Field(db->OpenTable(c.Table)->FieldDefs(), c.Field);
        EXPECT_EQ(def.Default.Kind, c.Kind) << c.Table << "." << c.Field;
        EXPECT_EQ(def.Default.Value, c.Value) << c.Table << "." << c.Field;
    }
}

TEST(AccessDriver, ReadsPrimaryKeysAndIndexes)
{
    auto db = OpenAccess("nwind.mdb");
    const auto details = db->OpenTable("Order Details")->IndexDefs();
    // Calling front() on an empty vector is undefined behaviour, so the test stops here if no
    // index was read.
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(details.front().Fields, "OrderID;ProductID"); // the primary key comes first, in key order
    // Equality, not a bit test: the primary key must carry these two options and no others.
    EXPECT_EQ(details.front().Options, ixPrimary | ixUnique);

    const auto categories = db->OpenTable("Categories")->IndexDefs();
    // The index is looked up by its field list, so the test depends neither on its name nor on its
    // place among the others.
    const auto name = std::find_if(categories.begin(), categories.end(),
                                   [](const TIndexDef& i) { return i.Fields == "CategoryName"; });
    // The iterator is dereferenced next, which is only allowed when something was found.
    ASSERT_NE(name, categories.end());
    EXPECT_EQ(name->Options, ixUnique);

    // Relationship entries (the far side of a foreign key) are no indexes of their own.
    for (const auto& table : db->TableNames())
        for (const auto& index : db->OpenTable(table)->IndexDefs())
            EXPECT_FALSE(index.Fields.empty()) << table << " " << index.Name;

    const auto assets = OpenAccess("ASampleDatabase.accdb")->OpenTable("Asset Items")->IndexDefs();
    ASSERT_FALSE(assets.empty());
    EXPECT_EQ(assets.front().Fields, "Asset No");
    // Only the primary bit is tested here, so other options may be set beside it.
    EXPECT_TRUE(assets.front().Options & ixPrimary);
}

TEST(AccessDriver, ReadsMemosAndOleObjectsInFull)
{
    auto employees = OpenAccess("nwind.mdb")->OpenTable("Employees");
    // The field positions are looked up once, before the cursor moves; they hold for all records
    // of the table.
    const size_t photo = FieldIndex(*employees, "Photo");
    const size_t notes = FieldIndex(*employees, "Notes");
    const size_t address = FieldIndex(*employees, "Address");
    const size_t birth = FieldIndex(*employees, "BirthDate");
    employees->First();
    // Values may only be read while the cursor stands on a record.
    ASSERT_FALSE(employees->Eof());
    // A bitmap picture of 21,626 bytes on several long-value pages, NUL bytes kept.
    const auto& picture = std::get<std::string>(employees->Value(photo));
    // The exact size shows that no page of the object was lost or repeated and that no filling was
    // taken along.
    EXPECT_EQ(picture.size(), 21626u);
    EXPECT_EQ(picture.substr(0, 2), "\x15\x1c");
    // The length is passed because the text has a NUL inside: 12 characters, the NUL and 13 more
    // make 26. Without it the string would end after "Bitmap Image" and the search would prove
    // less.
    EXPECT_NE(picture.find(std::string("Bitmap Image\0Paint.Picture", 26)), std::string::npos);
    const auto& memo = std::get<std::string>(employees->Value(notes));
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the memo begins with this text.
    EXPECT_EQ(memo.rfind("Education includes a BA in psychology", 0), 0u);
    EXPECT_EQ(std::get<std::string>(employees->Value(address)), "507 - 20th Ave. E.\r\nApt. 2A");
    EXPECT_EQ(std::get<TDateTime>(employees->Value(birth)), (TDateTime{1948, 12, 8}));
    // Counting starts at 1 because the cursor already stands on the first record, and the loop
    // begins with Next.
    int records = 1;
    for (employees->Next(); !employees->Eof(); employees->Next())
        ++records;
    EXPECT_EQ(records, 9);
    // RecordCount must agree with the number of records met by walking the table.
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
        // Adds 1 for each record whose region is null.
        nulls += IsNullValue(sales->Value(region));
    }
    EXPECT_EQ(records, 830);
    // Together the two bounds demand some nulls and some values. A reader that took every region
    // for null, or none, would fail one of them.
    EXPECT_GT(nulls, 0);
    EXPECT_LT(nulls, records);
}

TEST(AccessDriver, OpenCursorsDoNotDisturbEachOther)
{
    // Both cursors come from the same driver object, so they would interfere if they shared a
    // position or a page buffer.
    auto db = OpenAccess("nwind.mdb");
    auto orders = db->OpenTable("Orders");
    auto details = db->OpenTable("Order Details");
    orders->First();
    details->First();
    // Kept as a copy, so that later moves of the cursor cannot change what is compared.
    const TFieldValue firstOrder = orders->Value(0);
    // Moves the second cursor 500 times while the first one rests.
    for (int i = 0; i < 500; ++i)
        details->Next();
    EXPECT_EQ(orders->Value(0), firstOrder);
    // The first cursor must also go on from its own place. This relies on the first two orders
    // differing in their first field.
    orders->Next();
    EXPECT_NE(orders->Value(0), firstOrder);
}

// A value as text, each alternative told apart: "'text'", "bcd 1.50",
// "float 0.15" (the shortest text that reads back as the double).
std::string Shown(const TFieldValue& value)
{
    // get_if yields a null pointer unless the variant holds exactly this type, so at most one of
    // these branches is taken.
    if (const auto* text = std::get_if<std::string>(&value))
        return "'" + *text + "'";
    if (const auto* bcd = std::get_if<TBcdValue>(&value))
        return "bcd " + bcd->Text;
    if (const auto* number = std::get_if<int64_t>(&value))
        return "int " + std::to_string(*number);
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? "true" : "false";
    if (const auto* real = std::get_if<double>(&value)) {
        // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars
        // writes no terminating NUL, which is why the string is built up to the end pointer it
        // returns.
        char digits[32];
        return "float " + std::string(digits, std::to_chars(digits, digits + sizeof digits, *real).ptr);
    }
    // What is left is null or a type these tests do not spell out, such as a date, which shows as
    // "other".
    return IsNullValue(value) ? "null" : "other";
}

// Shows the named fields of the first record, in the order asked for. An empty table gives "no
// record" for each field instead of reading past the end, so the caller's comparison fails with a
// readable text. The cursor is moved to its first record.
std::vector<std::string> FirstRecord(TTableCursor& table, const std::vector<std::string>& fields)
{
    table.First();
    std::vector<std::string> shown;
    for (const auto& name : fields)
        shown.push_back(table.Eof() ? "no record" : Shown(table.Value(FieldIndex(table, name))));
    return shown;
}

TEST(AccessDriver, ReadsDecimalPrecisionAndScaleFromTheColumnDefinition)
{
    // One decimal column with its declared precision and scale and the first value stored in it.
    struct Case {
        const char* File;
        const char* Table;
        const char* Field;
        int Precision;
        int Scale;
        const char* FirstValue; // as mdb-export prints it
    };
    // The values keep the zeros of their scale: with a scale of 2, SALARY reads "5900.00", not
    // "5900".
    const Case cases[] = {
        {"functionsV2003.mdb", "t_funcs", "num", 12, 3, "bcd -1110.554"},
        {"SBTest.mdb", "CUSTOMER", "SALARY", 9, 2, "bcd 5900.00"},
    };
    for (const auto& c : cases) {
        auto table = OpenAccessPath(kHunt + c.File, "HUNT")->OpenTable(c.Table);
        const TFieldDef& def = Field(table->FieldDefs(), c.Field);
        EXPECT_EQ(def.DataType, ftBCD) << c.Field;
        EXPECT_EQ(def.Precision, c.Precision) << c.Field;
        // For ftBCD the Size of a definition holds the scale, not a width: 3 for "num", which has
        // a precision of 12.
        EXPECT_EQ(def.Size, c.Scale) << c.Field;
        EXPECT_EQ(FirstRecord(*table, {c.Field}), std::vector<std::string>{c.FirstValue});
    }
}

TEST(AccessDriver, ReadsSingleValuesAsTheirShortestDecimal)
{
    // Order Details.Discount is a Single: 0.15f is 0.150000005960464 as a double.
    auto details = OpenAccess("nwind.mdb")->OpenTable("Order Details");
    EXPECT_EQ(Field(details->FieldDefs(), "Discount").DataType, ftFloat);
    const size_t order = FieldIndex(*details, "OrderID");
    const size_t product = FieldIndex(*details, "ProductID");
    const size_t discount = FieldIndex(*details, "Discount");
    std::vector<std::string> discounts;
    // Only the lines of these two orders are collected, each as product and discount: product 51
    // at 15 percent becomes "51 float 0.15". A Single widened to double without rounding would
    // show as 0.15000000596046448 and match nothing below.
    for (details->First(); !details->Eof(); details->Next())
        if (std::get<int64_t>(details->Value(order)) == 10250 || std::get<int64_t>(details->Value(order)) == 11077)
            discounts.push_back(std::to_string(std::get<int64_t>(details->Value(product))) + " "
                                + Shown(details->Value(discount)));
    std::sort(discounts.begin(), discounts.end());
    // A selection, not the full list: each of these must be found, and further lines of the two
    // orders are allowed.
    const std::vector<std::string> some = {"14 float 0.03", "20 float 0.04", "41 float 0",   "46 float 0.02",
                                           "51 float 0.15", "65 float 0.15", "73 float 0.01"};
    for (const auto& expected : some)
        EXPECT_NE(std::find(discounts.begin(), discounts.end(), expected), discounts.end()) << expected;
}

// Access 2010 calculated columns: each result stored in the format of its
// result type (not always the column's own type: MonthlySalary is a Double
// column holding Currency results), wrapped in 23 bytes of its own.
// mdb-export cannot read them; the values are the ones Access computed.
TEST(AccessDriver, ReadsCalculatedColumnsByTheirResultType)
{
    auto table = OpenAccessPath(kHunt + "calcFieldTestV2010.accdb", "CALC")->OpenTable("Table1");
    const auto defs = table->FieldDefs();
    // The definition expected of one column. For the ftBCD rows Size is the scale, for LastFirst
    // it is the length of the text.
    struct DefCase {
        const char* Field;
        TFieldType Type;
        int Size;
        int Precision;
    };
    const DefCase defCases[] = {
        {"LastFirst", ftString, 243, 0}, {"LastFirstLen", ftInteger, 0, 0}, {"MonthlySalary", ftCurrency, 0, 0},
        {"IsRich", ftBoolean, 0, 0},     {"AllNames", ftMemo, 0, 0},        {"WeeklySalary", ftBCD, 28, 57},
        {"BoolTest", ftBoolean, 0, 0},   {"FloatTest", ftFloat, 0, 0},      {"BigNumTest", ftBCD, 28, 57},
        {"Popularity", ftBCD, 6, 18}, // stored, not calculated
    };
    for (const auto& c : defCases) {
        // Comparing type names instead of enum values makes a failure print words rather than
        // numbers.
        EXPECT_EQ(FieldTypeName(Field(defs, c.Field).DataType), FieldTypeName(c.Type)) << c.Field;
        EXPECT_EQ(Field(defs, c.Field).Size, c.Size) << c.Field;
        EXPECT_EQ(Field(defs, c.Field).Precision, c.Precision) << c.Field;
    }

    // The order here fixes the order of the values in each row of expected below; the two must be
    // changed together.
    const std::vector<std::string> fields
        = {"ID",           "LastFirst",  "LastFirstLen", "MonthlySalary", "IsRich",    "AllNames",
           "WeeklySalary", "SalaryTest", "BoolTest",     "DecimalTest",   "FloatTest", "BigNumTest"};
    // The rows can be checked against themselves: "Wayne, Bruce" has 12 characters, and 1000000
    // divided by 12 is 83333.3333 to four places, by 52 it is 19230.7692307692. Rows 2 to 4 cover
    // negative, zero and very small results.
    const std::vector<std::vector<std::string>> expected = {
        {"int 1", "'Wayne, Bruce'", "int 12", "bcd 83333.3333", "true", "'Wayne, Bruce=Wayne, Bruce'",
         "bcd 19230.7692307692", "bcd 1000000.0000", "true", "bcd 50.325000", "float 2583.2092",
         "bcd 56505085819.424791296572280180"},
        {"int 2", "'Simpson, Bart'", "int 13", "bcd -0.0833", "false", "'Simpson, Bart=Simpson, Bart'",
         "bcd -0.0192307692307692", "bcd -1.0000", "true", "bcd -36.222200", "float 0.0035889593",
         "bcd -0.0784734499180612994241100748"},
        {"int 3", "'Doe, John'", "int 9", "bcd 0.0000", "false", "'Doe, John=Doe, John'", "bcd 0", "bcd 0.0000", "true",
         "bcd 0.012300", "float 0", "bcd 0.00000000"},
        {"int 4", "'User, Test'", "int 10", "bcd 8.3333", "false", "'User, Test=User, Test'", "bcd 1.92307692307692",
         "bcd 100.0000", "true", "bcd 102030405060.654321", "float 1.27413e-10", "bcd 0.0000002787019289824216980830"},
    };
    std::vector<std::vector<std::string>> records;
    for (table->First(); !table->Eof(); table->Next()) {
        // A fresh row is added first, since the loop below appends to the last one.
        records.emplace_back();
        for (const auto& name : fields)
            records.back().push_back(Shown(table->Value(FieldIndex(*table, name))));
    }
    // Comparing the whole table also catches missing, extra or reordered records.
    EXPECT_EQ(records, expected);
}

TEST(AccessDriver, ErrorsNameAliasFileAndTable)
{
    // FAIL records the failure and returns from the test; it throws nothing, so the handler cannot
    // swallow it. An exception of another type passes the handler and fails the test as well.
    try {
        // The missing file must be reported on opening, before any table is asked for.
        OpenAccess("missing.mdb", "LOST");
        FAIL() << "a missing file was opened";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("LOST"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("missing.mdb"), std::string::npos) << e.what();
    }
    try {
        // The database itself opens; the refusal concerns the table, so the message has to name
        // all three: alias, file and table.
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
    // Reading a text file as a database must end in the driver's own error type, not in some other
    // exception or a crash.
    EXPECT_THROW(OpenAliasDatabase(definition), EDatabaseError);
}

} // namespace
} // namespace tabscribe
