// The ODBC driver against a real SQLite file through unixODBC and the
// SQLite ODBC driver (libsqlite3odbc), with private odbcinst.ini/odbc.ini.

#include "platform/Errors.h"
#include "platform/odbc/OdbcDatabase.h"
#include "platform/odbc/OdbcSecrets.h"
#include "platform/odbc/OdbcText.h"
#include "platform/odbc/OdbcTypeMap.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace tabscribe;

namespace {

// This is the library path of 64-bit x86 Debian and Ubuntu systems. If the driver lies elsewhere,
// the connections of this suite fail.
const char* kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

void Exec(sqlite3* db, const std::string& sql)
{
    // SQLite allocates the message, so it is copied and freed before the throw leaves the
    // function. Throwing makes a failed setup statement visible at once, with its SQL.
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message + " in " + sql);
    }
}

// One set of database files serves the whole suite, so whatever a test changes stays changed for
// those after it. Tests here may read freely, but one that alters a table must run after those
// that need it.
class OdbcSqliteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps runs that go on at the same time out of each other's folder.
        Folder = fs::temp_directory_path() / ("tabscribe-odbc-" + std::to_string(::getpid()));
        fs::create_directories(Folder);
        // The section name SQLite3 is what the Driver= lines of the data sources below refer to,
        // so the two must agree.
        std::ofstream(Folder / "odbcinst.ini") << "[SQLite3]\nDriver=" << kDriver << "\n";
        std::ofstream(Folder / "odbc.ini")
            << "[shop]\nDriver=SQLite3\nDatabase=" << (Folder / "shop.db").string() << "\n"
            << "[keys]\nDriver=SQLite3\nDatabase=" << (Folder / "keys.db").string() << "\n"
            << "[lengths]\nDriver=SQLite3\nDatabase=" << (Folder / "lengths.db").string() << "\n";
        // unixODBC looks for odbcinst.ini in ODBCSYSINI and for the user's data sources in
        // ODBCINI. Both have to be set before the first connection, and the 1 replaces values
        // already in the environment.
        setenv("ODBCSYSINI", Folder.c_str(), 1);
        setenv("ODBCINI", (Folder / "odbc.ini").c_str(), 1);
        // The databases are filled through SQLite itself, so the expected contents do not depend
        // on the ODBC path that the tests read them back through.
        sqlite3* db = nullptr;
        sqlite3_open((Folder / "shop.db").c_str(), &db);
        Exec(db,
             "CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(40), city CHAR(10), "
             "balance NUMERIC(12,2), rating DOUBLE, born DATE, seen TIMESTAMP, active BOOLEAN, "
             "photo BLOB, notes TEXT, big BIGINT)");
        Exec(db, "CREATE INDEX by_city_name ON customer (city, name)");
        Exec(db, "CREATE UNIQUE INDEX by_big_desc ON customer (big DESC)");
        // This index is on an expression and so has no column name to report.
        Exec(db, "CREATE INDEX by_lower ON customer (lower(name))");
        // In an ODBC catalog call the underscore matches any one character, and the second column
        // name holds an apostrophe, so both the table lookup and the quoting of names are put to
        // use.
        Exec(db, "CREATE TABLE \"order_2\" (n INTEGER, \"it's\" VARCHAR(5), PRIMARY KEY (n, \"it's\"))");
        // matches "order_2" as a pattern; its defaults are read through COLUMN_DEF
        Exec(db, "CREATE TABLE orderx2 (n INTEGER DEFAULT 5, s VARCHAR(5) DEFAULT 'a''b', d DATE DEFAULT "
                 "CURRENT_DATE, e INTEGER DEFAULT (1 + 2), f DOUBLE)");
        Exec(db, "CREATE VIEW v AS SELECT id FROM customer");
        // This record holds the values that are easily damaged on the way: doubled quotes, zero
        // bytes in a blob, a line break, characters of two to four bytes and the smallest 64-bit
        // integer.
        Exec(db,
             "INSERT INTO customer VALUES (1, 'Grüße ''O''Brien', 'Oslo', -1234.5, 0.25, '2024-02-29', "
             "'1999-12-31 23:59:58.123', 1, X'00FF0041', 'line1' || char(13, 10) || 'line2 日本語 😀', "
             "-9223372036854775808)");
        Exec(db, "INSERT INTO customer (id) VALUES (2)");
        // The text is 200006 bytes long: 200000 letters, two bytes for é and four for the emoji.
        // With those at the very end, a lost or cut last piece shows.
        std::string memo(200000, 'm');
        memo += "é😀";
        Exec(db, "INSERT INTO customer (id, notes, big) VALUES (3, '" + memo + "', 9223372036854775807)");
        // One transaction around the 2500 inserts; otherwise SQLite would commit each of them to
        // disk separately.
        Exec(db, "BEGIN");
        // The second field runs through x0 to x6, so a test can work out the text from the number:
        // 2492 is 7 * 356 and gets x0.
        for (int i = 0; i < 2500; ++i)
            Exec(db, "INSERT INTO \"order_2\" VALUES (" + std::to_string(i) + ", 'x" + std::to_string(i % 7) + "')");
        Exec(db, "COMMIT");
        sqlite3_close(db);
        sqlite3_open((Folder / "keys.db").c_str(), &db);
        Exec(db, "CREATE TABLE parent (a INTEGER, b VARCHAR(5), PRIMARY KEY (a, b))");
        // Two keys go to the same parent, one of a single field without rules and one of two
        // fields with a different rule for delete and for update, so mixed-up fields or rules
        // would show.
        Exec(db,
             "CREATE TABLE child (x INTEGER, y VARCHAR(5), z INTEGER REFERENCES parent (a),"
             " FOREIGN KEY (x, y) REFERENCES parent (a, b) ON DELETE CASCADE ON UPDATE SET NULL)");
        sqlite3_close(db);
        // SQLite holds texts longer than their declared size; the driver gives the size.
        sqlite3_open((Folder / "lengths.db").c_str(), &db);
        Exec(db, "CREATE TABLE tight (n INTEGER, s VARCHAR(3))");
        Exec(db, "INSERT INTO tight VALUES (1, 'abc'), (2, 'abcdefg'), (3, NULL), (4, 'xyz')");
        sqlite3_close(db);
    }
    static void TearDownTestSuite() { fs::remove_all(Folder); }

    // The alias is called SHOP whichever data source the keys name, and that is the name error
    // messages show.
    static TAliasDefinition Alias(std::vector<std::pair<std::string, std::string>> keys)
    {
        TAliasDefinition alias;
        alias.Name = "SHOP";
        alias.Driver = "ODBC";
        alias.Keys = std::move(keys);
        return alias;
    }

    // Filled by SetUpTestSuite before the first test runs and used by the tests to reach the files
    // directly.
    static inline fs::path Folder;
};

// Tables and views are listed apart; the alias's TABLES= patterns are the
// run's to apply (export/TableChoice.h), as for every driver.
TEST_F(OdbcSqliteTest, ListsTablesAndViewsApartInNameOrder)
{
    TOdbcDatabase database(Alias({{"DSN", "shop"}, {"TABLES", "order%"}}));
    EXPECT_EQ(database.TableNames(), (std::vector<std::string>{"customer", "order_2", "orderx2"}));
    EXPECT_EQ(database.ViewNames(), (std::vector<std::string>{"v"}));
    // A view opens like a table: one field, id, and a row for each of the three customers.
    auto view = database.OpenTable("v");
    ASSERT_EQ(view->FieldDefs().size(), 1u);
    EXPECT_EQ(view->RecordCount(), 3);
    // An unknown name fails when it is opened, not at the first read.
    EXPECT_THROW(database.OpenTable("w"), EDatabaseError);
}

// A row filter goes to the data source as it stands: the count and the
// records are those it holds for; a condition the source refuses fails
// with the source's message.
TEST_F(OdbcSqliteTest, ARowFilterChoosesTheRecords)
{
    TOdbcDatabase database(Alias({{"DSN", "shop"}}));
    EXPECT_TRUE(database.TakesRowFilter());
    // From 2490 on there are ten records; 2492 and 2499 are multiples of 7, hold x0 and drop out,
    // which leaves eight. The comment at the end of the filter would swallow statement text placed
    // after it on the same line.
    auto table = database.OpenFilteredTable("order_2", "n >= 2490 AND \"it's\" <> 'x0' -- the last ones");
    EXPECT_EQ(table->RecordCount(), 8);
    std::vector<int64_t> keys;
    for (table->First(); !table->Eof(); table->Next())
        keys.push_back(std::get<int64_t>(table->Value(0)));
    EXPECT_EQ(keys, (std::vector<int64_t>{2490, 2491, 2493, 2494, 2495, 2496, 2497, 2498}));
    // Opening with a bad condition succeeds, because the source sees the condition only when the
    // records are asked for.
    auto refused = database.OpenFilteredTable("order_2", "no_such_column = 1");
    EXPECT_THROW(refused->First(), EDatabaseError);
}

// A file database reached through ODBC names its file (and the files
// SQLite keeps beside it), so that no output of a run is written over it.
TEST_F(OdbcSqliteTest, TheDatabaseFileIsASourceFile)
{
    TOdbcDatabase database(Alias({{"DSN", "shop"}}));
    const std::vector<fs::path> files = database.SourceFiles();
    ASSERT_FALSE(files.empty());
    // equivalent asks whether both paths lead to the same file, so a different spelling of the
    // path does not matter.
    EXPECT_TRUE(fs::equivalent(files[0], Folder / "shop.db")) << files[0];
    // Compared as a plain path, since the -wal file need not exist at this moment to be listed.
    EXPECT_NE(std::find(files.begin(), files.end(), fs::path((Folder / "shop.db").string() + "-wal")), files.end());
}

TEST_F(OdbcSqliteTest, FieldsAreMappedFromTheDriversTypes)
{
    TOdbcDatabase database(Alias({{"DSN", "shop"}}));
    const auto fields = database.OpenTable("customer")->FieldDefs();
    // This has to be an ASSERT: the loop below indexes the expected array by field number and
    // would run past its end if more fields came.
    ASSERT_EQ(fields.size(), 11u);
    struct {
        const char* Name;
        TFieldType Type;
        int Size;
        int Precision;
    } expected[] = {
        // The SQLite ODBC driver reports CHAR(n) as SQL_VARCHAR and NUMERIC as SQL_DOUBLE.
        {"id", ftInteger, 0, 0},   {"name", ftString, 40, 0}, {"city", ftString, 10, 0},  {"balance", ftFloat, 0, 0},
        {"rating", ftFloat, 0, 0}, {"born", ftDate, 0, 0},    {"seen", ftDateTime, 0, 0}, {"active", ftBoolean, 0, 0},
        {"photo", ftBlob, 0, 0},   {"notes", ftMemo, 0, 0},   {"big", ftLargeint, 0, 0},
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(fields[i].Name, expected[i].Name);
        // The types are compared by name so that a failure prints readable names instead of
        // numbers.
        EXPECT_EQ(FieldTypeName(fields[i].DataType), FieldTypeName(expected[i].Type));
        EXPECT_EQ(fields[i].Size, expected[i].Size);
        EXPECT_EQ(fields[i].Precision, expected[i].Precision);
    }
    // Only order_2's columns, although its name as a pattern matches orderx2 too.
    EXPECT_EQ(database.OpenTable("order_2")->FieldDefs().size(), 2u);
}

TEST_F(OdbcSqliteTest, DefaultsAreReadAsValuesOfTheFieldsType)
{
    TOdbcDatabase database(Alias({{"DSN", "shop"}}));
    const auto fields = database.OpenTable("orderx2")->FieldDefs();
    ASSERT_EQ(fields.size(), 5u);
    using TKind = TFieldDefault::TKind;
    EXPECT_EQ(fields[0].Default.Kind, TKind::Constant);
    // The value must be the number 5 as a 64-bit integer; the text "5" would not be equal to it.
    EXPECT_EQ(fields[0].Default.Value, TFieldValue(int64_t{5}));
    // The SQLite ODBC driver gives a text default without its quotes (a''b):
    // such a text cannot be told from an expression, so it is only named.
    EXPECT_EQ(fields[1].Default.Kind, TKind::Expression);
    EXPECT_EQ(fields[1].Default.Text, "a''b");
    EXPECT_EQ(fields[2].Default.Kind, TKind::CurrentDate);
    // (1 + 2) is constant in effect, but it is not worked out: only plain literals count as
    // constants.
    EXPECT_EQ(fields[3].Default.Kind, TKind::Expression);
    EXPECT_EQ(fields[4].Default.Kind, TKind::None);
}

TEST_F(OdbcSqliteTest, IndexesKeepFieldOrderUniquenessDirectionAndExpressions)
{
    TOdbcDatabase database(Alias({{"DSN", "shop"}}));
    const auto indexes = database.OpenTable("customer")->IndexDefs();
    // Gives a pointer into indexes, or null for a missing name, which is why an ASSERT_NE stands
    // before each use that needs the index.
    auto find = [&](const std::string& name) -> const TIndexDef* {
        for (const auto& index : indexes)
            if (index.Name == name)
                return &index;
        return nullptr;
    };
    ASSERT_FALSE(indexes.empty());
    // SQLite keeps no separate index for an INTEGER PRIMARY KEY column, yet the key must still be
    // reported, and as the first entry.
    EXPECT_EQ(indexes.front().Options, ixPrimary | ixUnique);
    EXPECT_EQ(indexes.front().Fields, "id");
    ASSERT_NE(find("by_city_name"), nullptr);
    // The order is that of the index, city before name, although the table declares name first.
    EXPECT_EQ(find("by_city_name")->Fields, "city;name");
    EXPECT_EQ(find("by_city_name")->Options, 0u);
    ASSERT_NE(find("by_big_desc"), nullptr);
    EXPECT_EQ(find("by_big_desc")->Fields, "big");
    // Only the unique bit is tested, so other option bits may be set beside it.
    EXPECT_TRUE(find("by_big_desc")->Options & ixUnique);
    // The index on lower(name) may be left out of the list; if it is there, it must be marked as
    // an expression and name no fields.
    if (const TIndexDef* lower = find("by_lower")) {
        EXPECT_TRUE(lower->Options & ixExpression);
        EXPECT_EQ(lower->Fields, "");
    }
    const auto composite = database.OpenTable("order_2")->IndexDefs();
    ASSERT_FALSE(composite.empty());
    EXPECT_EQ(composite.front().Fields, "n;it's");
    EXPECT_EQ(composite.front().Options, ixPrimary | ixUnique);
}

// SQLForeignKeys: a key of two fields in KEY_SEQ order with its rules, and
// a key of one field beside it.
TEST_F(OdbcSqliteTest, ForeignKeysKeepFieldOrderAndRules)
{
    TOdbcDatabase database(Alias({{"DSN", "keys"}}));
    EXPECT_TRUE(database.ForeignKeys("parent").empty());
    std::vector<TForeignKeyDef> keys = database.ForeignKeys("child");
    ASSERT_EQ(keys.size(), 2u);
    // The order in which the driver reports the keys is not relied on: sorting by number of fields
    // puts the key of x and y at 0 and that of z at 1.
    std::sort(keys.begin(), keys.end(), [](const auto& l, const auto& r) { return l.Fields.size() > r.Fields.size(); });
    EXPECT_EQ(keys[0].Fields, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(keys[0].ParentTable, "parent");
    EXPECT_EQ(keys[0].ParentFields, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(keys[0].OnDelete, TKeyRule::Cascade);
    EXPECT_EQ(keys[0].OnUpdate, TKeyRule::SetNull);
    EXPECT_EQ(keys[1].Fields, std::vector<std::string>{"z"});
    EXPECT_EQ(keys[1].ParentFields, std::vector<std::string>{"a"});
    // A key declared without rules reads as NoAction, which is SQLite's default.
    EXPECT_EQ(keys[1].OnDelete, TKeyRule::NoAction);
}

TEST_F(OdbcSqliteTest, RecordsArriveAsNativeValues)
{
    TOdbcDatabase database(Alias({{"DSN", "shop"}}));
    auto table = database.OpenTable("customer");
    EXPECT_EQ(table->RecordCount(), 3);
    table->First();
    ASSERT_FALSE(table->Eof());
    EXPECT_EQ(std::get<int64_t>(table->Value(0)), 1);
    EXPECT_EQ(std::get<std::string>(table->Value(1)), "Grüße 'O'Brien");
    EXPECT_EQ(std::get<std::string>(table->Value(2)), "Oslo");
    // -1234.5 and 0.25 have exact binary forms, so comparing doubles for equality is sound here.
    EXPECT_EQ(std::get<double>(table->Value(3)), -1234.5);
    EXPECT_EQ(std::get<double>(table->Value(4)), 0.25);
    EXPECT_EQ(std::get<TDateTime>(table->Value(5)), (TDateTime{2024, 2, 29, 0, 0, 0, 0}));
    EXPECT_EQ(std::get<TDateTime>(table->Value(6)), (TDateTime{1999, 12, 31, 23, 59, 58, 123}));
    EXPECT_EQ(std::get<bool>(table->Value(7)), true);
    // The length 4 is given because the bytes begin with a zero, where a plain C string would end.
    EXPECT_EQ(std::get<std::string>(table->Value(8)), std::string("\0\xff\0A", 4));
    EXPECT_EQ(std::get<std::string>(table->Value(9)), "line1\r\nline2 日本語 😀");
    EXPECT_EQ(std::get<int64_t>(table->Value(10)), INT64_MIN);
    table->Next();
    // Record 2 was inserted with its id alone, so the check starts at field 1 and expects null in
    // the other ten.
    for (size_t i = 1; i < 11; ++i)
        EXPECT_TRUE(IsNullValue(table->Value(i))) << i;
    table->Next();
    const std::string memo = std::get<std::string>(table->Value(9));
    EXPECT_EQ(memo.size(), 200000u + 2 + 4);
    EXPECT_EQ(memo.substr(memo.size() - 6), "é😀");
    // The largest 64-bit integer cannot pass through a double unchanged, so this holds only if the
    // value stays an integer all the way.
    EXPECT_EQ(std::get<int64_t>(table->Value(10)), INT64_MAX);
    table->Next();
    EXPECT_TRUE(table->Eof());
}

// A bound text holds two units a character (room for surrogate pairs); a
// value longer than that fails alone, the other values of its record and
// the records after it come as they are.
TEST_F(OdbcSqliteTest, ATextLongerThanItsBoundRoomFailsAlone)
{
    // s is declared VARCHAR(3), so its room is six units. "abcdefg" needs seven and is one too
    // long, while "abc" and "xyz" fit.
    TOdbcDatabase database(Alias({{"DSN", "lengths"}}));
    auto table = database.OpenTable("tight");
    table->First();
    EXPECT_EQ(std::get<std::string>(table->Value(1)), "abc");
    table->Next();
    // The number of the same record is read first, to show that the failure belongs to one value
    // and not to the whole record.
    EXPECT_EQ(std::get<int64_t>(table->Value(0)), 2);
    try {
        table->Value(1);
        // Reached only when no exception came; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "the value of 7 characters came";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("field 's' of record 2 is longer than its declared size 3"),
                  std::string::npos)
            << e.what();
    }
    table->Next();
    EXPECT_TRUE(IsNullValue(table->Value(1)));
    table->Next();
    EXPECT_EQ(std::get<std::string>(table->Value(1)), "xyz");
    table->Next();
    EXPECT_TRUE(table->Eof());
}

TEST_F(OdbcSqliteTest, ManyBlocksOfRowsAreReadOnceEach)
{
    // COUNT=NO leaves the counting out, and RecordCount then gives -1 for "not known".
    TOdbcDatabase database(Alias({{"DSN", "shop"}, {"COUNT", "NO"}}));
    auto table = database.OpenTable("order_2");
    EXPECT_EQ(table->RecordCount(), -1);
    int64_t count = 0, sum = 0;
    for (table->First(); !table->Eof(); table->Next()) {
        sum += std::get<int64_t>(table->Value(0));
        // The running count stands in for the key, so this line also fails when records come out
        // of order or one is skipped.
        EXPECT_EQ(std::get<std::string>(table->Value(1)), "x" + std::to_string(count % 7));
        ++count;
    }
    EXPECT_EQ(count, 2500);
    // The numbers 0 to 2499 add up to 3123750. Together with the count this shows a block that was
    // read twice or left out.
    EXPECT_EQ(sum, 2500 * 2499 / 2);
}

TEST_F(OdbcSqliteTest, BadAliasesFailWithAMessageThatSaysWhy)
{
    struct {
        std::vector<std::pair<std::string, std::string>> Keys;
        const char* Expected;
    } cases[] = {
        {{}, "DSN="},
        {{{"DSN", "shop"}, {"CONNECT", "Driver=SQLite3"}}, "one of them"},
        {{{"CONNECT", "Driver=SQLite3;PWD=hunter2"}}, "PASSWORD_ENV"},
        {{{"CONNECT", "Driver=SQLite3; pwd = {hun;ter2}"}}, "PASSWORD_ENV"},
        {{{"DSN", "shop"}, {"PWD", "hunter2"}}, "never kept"},
        {{{"DSN", "shop"}, {"PASSWORD_ENV", "TABSCRIBE_TEST_UNSET_VARIABLE"}}, "TABSCRIBE_TEST_UNSET_VARIABLE"},
        {{{"DSN", "no_such_source"}}, "SQLSTATE IM002"},
        {{{"DSN", "shop"}, {"COUNT", "maybe"}}, "COUNT="},
    };
    // Each alias must fail in the constructor already. The message has to hold the fragment that
    // points to the cause and must never repeat a password, not even one in braces with a
    // semicolon inside.
    for (const auto& c : cases) {
        try {
            TOdbcDatabase database(Alias(c.Keys));
            ADD_FAILURE() << "no failure for " << c.Expected;
        } catch (const EDatabaseError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
            EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
            EXPECT_EQ(message.find("hun;ter2"), std::string::npos) << message;
        }
    }
}

// The table is dropped for good, so this test has to stay behind those that list or read orderx2;
// googletest runs tests in the order they are written unless told to shuffle.
TEST_F(OdbcSqliteTest, ErrorsNameAliasTableAndSqlstate)
{
    TOdbcDatabase database(Alias({{"DSN", "shop"}}));
    // Opened while the table still exists, so the failure comes from First and not from OpenTable.
    auto table = database.OpenTable("orderx2");
    sqlite3* db = nullptr;
    sqlite3_open((Folder / "shop.db").c_str(), &db);
    Exec(db, "DROP TABLE orderx2");
    sqlite3_close(db);
    try {
        table->First();
        ADD_FAILURE() << "reading a dropped table succeeded";
    } catch (const EDatabaseError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Alias SHOP, table 'orderx2'"), std::string::npos) << message;
        EXPECT_NE(message.find("SQLSTATE "), std::string::npos) << message;
    }
}

TEST(OdbcSecretsTest, PasswordsAreScrubbedFromEveryMessage)
{
    // In a braced value a semicolon does not end the value and }} stands for one brace, so
    // {a;b}}c} is masked as a whole. PWDX is a different key and stays.
    struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"DSN=x;UID=u;PWD=abc;Port=1", "DSN=x;UID=u;PWD=***;Port=1"},
        {"DSN=x;pwd={a;b}}c};X=1", "DSN=x;pwd=***;X=1"},
        {"PASSWORD=zz", "PASSWORD=***"},
        {"no secret here, PWDX=1", "no secret here, PWDX=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrubSecrets(c.Text), c.Expected) << c.Text;
    // The password itself is never searched for: a short one ("o") would
    // show through the letters it masked.
    EXPECT_EQ(ScrubSecrets("cannot connect; PWD=o;"), "cannot connect; PWD=***;");
    EXPECT_TRUE(ConnectionStringHasPassword("Driver=x; PWD=1"));
    // Here PWD= stands inside the value of Description, not at the start of a key, so it does not
    // count as a password.
    EXPECT_FALSE(ConnectionStringHasPassword("Driver=x;Description=no PWD=here"));
}

TEST(OdbcTypeMapTest, EveryOdbcTypeHasItsFieldType)
{
    // For ftBCD the field size holds the digits after the point and the precision all digits, so a
    // decimal of 12 and 2 becomes size 2, precision 12. Texts and bytes of varying length become
    // memo or blob when their size is 0, and so does a text of 1 << 20 characters.
    struct {
        SQLSMALLINT Sql;
        SQLLEN Size;
        SQLSMALLINT Digits;
        TFieldType Type;
        int FieldSize;
        int Precision;
    } cases[] = {
        {SQL_CHAR, 8, 0, ftFixedChar, 8, 0},
        {SQL_WCHAR, 3, 0, ftFixedChar, 3, 0},
        {SQL_VARCHAR, 40, 0, ftString, 40, 0},
        {SQL_WVARCHAR, 0, 0, ftMemo, 0, 0},
        {SQL_VARCHAR, 1 << 20, 0, ftMemo, 0, 0},
        {SQL_LONGVARCHAR, 0, 0, ftMemo, 0, 0},
        {SQL_WLONGVARCHAR, 0, 0, ftMemo, 0, 0},
        {SQL_BIT, 1, 0, ftBoolean, 0, 0},
        {SQL_TINYINT, 3, 0, ftSmallint, 0, 0},
        {SQL_SMALLINT, 5, 0, ftSmallint, 0, 0},
        {SQL_INTEGER, 10, 0, ftInteger, 0, 0},
        {SQL_BIGINT, 19, 0, ftLargeint, 0, 0},
        {SQL_DECIMAL, 12, 2, ftBCD, 2, 12},
        {SQL_NUMERIC, 30, 6, ftBCD, 6, 30},
        {SQL_NUMERIC, 0, 0, ftBCD, 0, 0},
        {SQL_REAL, 7, 0, ftFloat, 0, 0},
        {SQL_FLOAT, 15, 0, ftFloat, 0, 0},
        {SQL_DOUBLE, 15, 0, ftFloat, 0, 0},
        {SQL_TYPE_DATE, 10, 0, ftDate, 0, 0},
        {SQL_TYPE_TIME, 8, 0, ftTime, 0, 0},
        {SQL_TYPE_TIMESTAMP, 23, 3, ftDateTime, 0, 0},
        {SQL_BINARY, 16, 0, ftBytes, 16, 0},
        {SQL_VARBINARY, 255, 0, ftVarBytes, 255, 0},
        {SQL_VARBINARY, 0, 0, ftBlob, 0, 0},
        {SQL_LONGVARBINARY, 0, 0, ftBlob, 0, 0},
        {SQL_GUID, 36, 0, ftFixedChar, 36, 0},
        {SQL_INTERVAL_DAY_TO_SECOND, 6, 0, ftString, 64, 0},
        {SQL_UNKNOWN_TYPE, 0, 0, ftUnknown, 0, 0},
        {-150, 10, 0, ftUnknown, 0, 0},
    };
    // The SQL type code goes into each failure message, because the cases have no names to tell
    // them apart.
    for (const auto& c : cases) {
        const TFieldDef def = MapOdbcColumn("f", c.Sql, c.Size, c.Digits);
        EXPECT_EQ(FieldTypeName(def.DataType), FieldTypeName(c.Type)) << c.Sql;
        EXPECT_EQ(def.Size, c.FieldSize) << c.Sql;
        EXPECT_EQ(def.Precision, c.Precision) << c.Sql;
    }
}

TEST(OdbcTextTest, WideTextsKeepEveryCharacter)
{
    const std::string text = "aé€😀";
    const TWideText wide = ToWide(text);
    // a, é and € take one unit each and the emoji takes two, which makes five.
    EXPECT_EQ(wide.size(), 5u);
    EXPECT_EQ(FromWide(wide), text);
    // A surrogate pair split between two pieces.
    std::string joined;
    TWideToUtf8 converter(joined);
    // The first four units end with the high half of the emoji, so the converter has to keep it
    // until the low half comes with the next call.
    converter.Append(wide.data(), 4);
    converter.Append(wide.data() + 4, 1);
    converter.Finish();
    EXPECT_EQ(joined, text);
}

// Pieces go onto the end of what the text already holds, each exactly as
// long as its characters: ASCII runs, characters of several bytes, surrogate
// pairs split between pieces and lone halves (U+FFFD).
TEST(OdbcTextTest, PiecesAppendToWhatTheTextHolds)
{
    struct TCase {
        std::vector<std::u16string> Pieces;
        std::string Expected; // after "pre:"
    };
    // A high half waits for the next piece: followed by its low half it becomes one character,
    // followed by "y" or by the end it becomes U+FFFD. A low half with nothing before it is
    // replaced at once. The "b" after \xDE00 needs its own literal, since b is a hex digit and
    // would be read as part of the escape.
    const std::vector<TCase> cases = {
        {{u"abc", u"def"}, "abcdef"},
        {{u"", u"a", u""}, "a"},
        {{u"ab", u"\u00e9\u20acx", u"yz"}, "ab\u00e9\u20acxyz"},
        {{u"a\xD83D", u"\xDE00", u"b"}, "a\U0001F600b"},
        {{u"\xDE00x"}, "\uFFFDx"},
        {{u"x\xD83D"}, "x\uFFFD"},
        {{u"\xD83D", u"yz"}, "\uFFFDyz"},
    };
    for (const TCase& c : cases) {
        std::string text = "pre:";
        // The converter writes into text itself, so text must outlive it, and the "pre:" already
        // there has to survive.
        TWideToUtf8 converter(text);
        for (const std::u16string& piece : c.Pieces) {
            const TWideText units(piece.begin(), piece.end());
            // An empty piece arrives with a length of 0 and must add nothing.
            converter.Append(units.data(), units.size());
        }
        // Needed before the text is read: only here can a high half still waiting at the end be
        // written out as U+FFFD.
        converter.Finish();
        EXPECT_EQ(text, "pre:" + c.Expected) << c.Expected;
    }
}

} // namespace
