// The SQLite driver against real SQLite files: declared types, indexes,
// record order, and values that do not fit their column's type.

#include "support/ExportFixture.h"

#include "platform/Errors.h"
#include "platform/sqlite/SqliteTable.h"
#include "session/Table.h"
#include "platform/sqlite/SqliteTypeMap.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace tabscribe::test {
namespace {

// Builds real SQLite files from SQL text and checks what comes back through the driver, the table
// and the session. It starts with the mapping of declared column types, which needs no file, and
// goes on to indexes, record order, and values that read well, stay text or are refused. The last
// tests cover a count that is stopped midway, database files that can't be opened, and the alias
// files that lead to them. Most table tests go through ExportFixture, while the alias tests write
// their own files into a TempDir.
struct TypeCase {
    const char* Declared;
    TFieldType Type;
    // For ftBCD this is the number of decimals, so NUMERIC(10,2) gives 2 here and 10 in Precision.
    // For texts and bytes with a declared length it is that length, otherwise 0.
    int Size;
    int Precision;
};

class DeclaredType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DeclaredType, MapsToAFieldType)
{
    const auto& c = GetParam();
    const TFieldDef def = MapSqliteColumn("c", c.Declared, false);
    // The names are compared instead of the enum values, so a failure prints a readable type and
    // not a number.
    EXPECT_EQ(FieldTypeName(def.DataType), FieldTypeName(c.Type)) << c.Declared;
    EXPECT_EQ(def.Size, c.Size) << c.Declared;
    EXPECT_EQ(def.Precision, c.Precision) << c.Declared;
}

// Case and extra blanks don't matter. A text type without a length, or with one as large as
// 99999999, becomes a memo, since no fixed size can be given for it. NUMERIC without digits
// becomes a float, while DECIMAL(7) is a decimal with no places. Names outside the usual set, such
// as LONGTEXT or BLOBBY, go by the known word they contain, and an empty declaration is a blob,
// much as in SQLite's own affinity rules.
INSTANTIATE_TEST_SUITE_P(
    Types, DeclaredType,
    ::testing::Values(
        TypeCase{"INTEGER", ftInteger, 0, 0}, TypeCase{"int", ftInteger, 0, 0}, TypeCase{"MediumInt", ftInteger, 0, 0},
        TypeCase{"BIGINT", ftLargeint, 0, 0}, TypeCase{"INT8", ftLargeint, 0, 0},
        TypeCase{"SMALLINT", ftSmallint, 0, 0}, TypeCase{"tinyint", ftSmallint, 0, 0},
        TypeCase{"VARCHAR(40)", ftString, 40, 0}, TypeCase{"NVARCHAR( 12 )", ftString, 12, 0},
        TypeCase{"TEXT(5)", ftString, 5, 0}, TypeCase{"CHAR(2)", ftFixedChar, 2, 0},
        TypeCase{"NCHAR(3)", ftFixedChar, 3, 0}, TypeCase{"TEXT", ftMemo, 0, 0}, TypeCase{"CLOB", ftMemo, 0, 0},
        TypeCase{"MEMO", ftMemo, 0, 0}, TypeCase{"VARCHAR", ftMemo, 0, 0}, TypeCase{"REAL", ftFloat, 0, 0},
        TypeCase{"DOUBLE", ftFloat, 0, 0}, TypeCase{"double  precision", ftFloat, 0, 0},
        TypeCase{"FLOAT", ftFloat, 0, 0}, TypeCase{"NUMERIC(10,2)", ftBCD, 2, 10},
        TypeCase{"DECIMAL(18, 4)", ftBCD, 4, 18}, TypeCase{"DECIMAL(7)", ftBCD, 0, 7},
        TypeCase{"MONEY", ftCurrency, 0, 0}, TypeCase{"CURRENCY", ftCurrency, 0, 0},
        TypeCase{"BOOLEAN", ftBoolean, 0, 0}, TypeCase{"BOOL", ftBoolean, 0, 0}, TypeCase{"DATE", ftDate, 0, 0},
        TypeCase{"TIME", ftTime, 0, 0}, TypeCase{"DATETIME", ftDateTime, 0, 0}, TypeCase{"TIMESTAMP", ftDateTime, 0, 0},
        TypeCase{"BINARY(16)", ftBytes, 16, 0}, TypeCase{"VARBINARY(255)", ftVarBytes, 255, 0},
        TypeCase{"BLOB", ftBlob, 0, 0}, TypeCase{"", ftBlob, 0, 0}, TypeCase{"UNSIGNED INTEGER", ftLargeint, 0, 0},
        TypeCase{"VARYING CHARACTER(9)", ftString, 9, 0}, TypeCase{"LONGTEXT", ftMemo, 0, 0},
        TypeCase{"BLOBBY", ftBlob, 0, 0}, TypeCase{"FLOATING", ftFloat, 0, 0}, TypeCase{"NUMERIC", ftFloat, 0, 0},
        TypeCase{"VARCHAR(99999999)", ftMemo, 0, 0}));

class OpenSqliteTable : public ::testing::Test {
protected:
    // Has to run before a test uses table, which is null until then. A second call replaces the
    // fixture, so a table taken from the first must not be used after it.
    void Open(const std::string& sql, const std::string& name)
    {
        fixture = std::make_unique<ExportFixture>(sql);
        table = &fixture->OpenTable(name);
    }
    std::unique_ptr<ExportFixture> fixture;
    TTable* table = nullptr;
};

TEST_F(OpenSqliteTable, ListsUserTablesInCreationOrderWithoutInternalOnes)
{
    // This local fixture hides the member of the same name, because the test needs a session and
    // no open table. AUTOINCREMENT makes SQLite add its own table sqlite_sequence, which must not
    // be listed, and neither must the view.
    ExportFixture fixture("CREATE TABLE zeta (a INTEGER PRIMARY KEY AUTOINCREMENT);"
                          "CREATE TABLE alpha (b TEXT); CREATE VIEW v AS SELECT 1; INSERT INTO zeta VALUES (NULL);");
    TSession session = fixture.MakeSession();
    // The expected order is that of creation; sorted by name, alpha would come first.
    EXPECT_EQ(session.GetTableNames("src"), (std::vector<std::string>{"zeta", "alpha"}));
}

TEST_F(OpenSqliteTable, AnAutoincrementKeyIsAutoInc)
{
    Open("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER);", "t");
    // Both columns are declared INTEGER, so the difference can't come from the declared type
    // alone.
    EXPECT_EQ(table->FieldDefs()[0].DataType, ftAutoInc);
    EXPECT_EQ(table->FieldDefs()[1].DataType, ftInteger);
}

TEST_F(OpenSqliteTable, GivesThePrimaryKeyAndEveryIndexWithItsOptions)
{
    // The key columns are given as (b, a), against their order in the table, to show that Fields
    // follows the index. The last index is on an expression and so has no column to name.
    Open("CREATE TABLE t (a INTEGER, b TEXT, c TEXT, PRIMARY KEY (b, a));"
         "CREATE UNIQUE INDEX u ON t (c);"
         "CREATE INDEX d ON t (c DESC, a);"
         "CREATE INDEX n ON t (c COLLATE NOCASE);"
         "CREATE INDEX e ON t (lower(c));",
         "t");
    const auto& indexes = table->IndexDefs();
    // An ASSERT and not an EXPECT, because the lines below index up to element 4 and would read
    // past the end of a shorter list.
    ASSERT_EQ(indexes.size(), 5u);
    EXPECT_EQ(indexes[0].Fields, "b;a");
    EXPECT_EQ(indexes[0].Options, ixPrimary | ixUnique);
    EXPECT_EQ(indexes[1].Name, "u");
    EXPECT_EQ(indexes[1].Options, ixUnique);
    EXPECT_EQ(indexes[2].Name, "d");
    EXPECT_EQ(indexes[2].Fields, "c;a");
    // Only c is descending in this index and a is ascending, yet the option is set for the index
    // as a whole.
    EXPECT_EQ(indexes[2].Options, ixDescending);
    EXPECT_EQ(indexes[3].Options, ixCaseInsensitive);
    EXPECT_EQ(indexes[4].Name, "e");
    EXPECT_EQ(indexes[4].Fields, "");
    EXPECT_EQ(indexes[4].Options, ixExpression);
}

TEST_F(OpenSqliteTable, VisitsRecordsInRowidOrderAndCountsThem)
{
    // The rowids are given explicitly and out of order, so the order of insertion (30, 10, 20)
    // differs from the expected order by rowid.
    Open("CREATE TABLE t (n INTEGER); INSERT INTO t(rowid, n) VALUES (3, 30), (1, 10), (2, 20);", "t");
    EXPECT_EQ(table->RecordCount(), 3);
    std::vector<std::string> seen;
    // The field is asked for as " N " although the column is n: the lookup ignores case and outer
    // blanks.
    for (table->First(); !table->Eof(); table->Next())
        seen.push_back(table->FieldByName(" N ").AsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"10", "20", "30"}));
}

TEST_F(OpenSqliteTable, ReadsTypedValuesAndNulls)
{
    // The values sit at the edges: the lowest 64-bit integer, a doubled quote that stands for one,
    // a trailing blank that has to survive, and bytes that start with a NUL. SQLite turns the
    // decimal text into a floating-point number in a NUMERIC column, so its six places have to be
    // restored on reading.
    Open("CREATE TABLE t (i BIGINT, f REAL, d NUMERIC(20,6), b BOOLEAN, dt DATETIME, tm TIME, s VARCHAR(5), x BLOB);"
         "INSERT INTO t VALUES (-9223372036854775808, 2.5, '1234.123456', 1, '2038-01-19 03:14:08.250',"
         " '23:59:59', 'a''b ', x'00ff');"
         "INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);",
         "t");
    table->First();
    EXPECT_EQ(table->FieldByName("i").AsString(), "-9223372036854775808");
    EXPECT_EQ(table->FieldByName("f").AsString(), "2.5");
    EXPECT_EQ(table->FieldByName("d").AsString(), "1234.123456");
    EXPECT_TRUE(table->FieldByName("b").AsBoolean());
    EXPECT_EQ(table->FieldByName("dt").AsDateTime(), (TDateTime{2038, 1, 19, 3, 14, 8, 250}));
    // A time without a date is given the first day of year 1 as its date part.
    EXPECT_EQ(table->FieldByName("tm").AsDateTime(), (TDateTime{1, 1, 1, 23, 59, 59, 0}));
    EXPECT_EQ(table->FieldByName("s").AsString(), "a'b ");
    // The length is passed because the first byte is a NUL, at which a plain literal would end as
    // an empty string.
    EXPECT_EQ(table->FieldByName("x").AsString(), std::string("\0\xff", 2));
    table->Next();
    for (const auto& def : table->FieldDefs())
        EXPECT_TRUE(table->FieldByName(def.Name).IsNull()) << def.Name;
}

TEST_F(OpenSqliteTable, ATextThatIsNoDateStaysText)
{
    Open("CREATE TABLE t (d DATE); INSERT INTO t VALUES ('next tuesday'), ('2001-02-30'), ('2001-02-03');", "t");
    table->First();
    // Only the conversion to a date fails. The record stays readable, and AsString returns the
    // stored text unchanged, also for 2001-02-30, which has the right form but names no day.
    EXPECT_THROW(table->FieldByName("d").AsDateTime(), EConvertError);
    EXPECT_EQ(table->FieldByName("d").AsString(), "next tuesday");
    table->Next();
    EXPECT_EQ(table->FieldByName("d").AsString(), "2001-02-30");
    table->Next();
    // A good value after two bad ones still reads as a date, so the failed conversion has no
    // effect on later records.
    EXPECT_EQ(table->FieldByName("d").AsDateTime(), (TDateTime{2001, 2, 3}));
}

TEST_F(OpenSqliteTable, DateTextsInEveryFormReadAsTheirDateOrStayText)
{
    struct TDateText {
        const char* Text;
        std::optional<TDateTime> Date; // nullopt: no date, the text stays
    };
    // The refused rows fall into three groups: parts out of range (month 13, hour 24, minute 60,
    // year 0, and 29 February 1900, a year divisible by 100 but not by 400), a wrong shape
    // (one-digit month, slashes, a dash in place of a colon), and a stray letter in the last
    // place. Near misses such as 2000-02-29 and year 1 stand among the accepted rows.
    const std::vector<TDateText> cases = {
        {"2001-02-03", TDateTime{2001, 2, 3}},
        {"2001-02-03 04:05:06", TDateTime{2001, 2, 3, 4, 5, 6}},
        {"0001-01-01 00:00:00", TDateTime{1, 1, 1}},
        {"2000-02-29", TDateTime{2000, 2, 29}},
        {"2001-02-03T04:05:06", TDateTime{2001, 2, 3, 4, 5, 6}},
        {"2001-02-03 04:05", TDateTime{2001, 2, 3, 4, 5}},
        {"2001-02-03 04:05:06.789", TDateTime{2001, 2, 3, 4, 5, 6, 789}},
        {"1900-02-29", std::nullopt},
        {"2001-13-03", std::nullopt},
        {"2001-02-03 24:00:00", std::nullopt},
        {"2001-02-03 04:60:00", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2001-2-03", std::nullopt},
        {"2001/02/03", std::nullopt},
        {"2001-02-03 04-05-06", std::nullopt},
        {"2001-02-03 04-05:06", std::nullopt},
        {"2001-02-03 04:05-06", std::nullopt},
        {"2001-02-0x", std::nullopt},
        {"2001-02-03 04:05:0x", std::nullopt},
    };
    std::string sql = "CREATE TABLE t (d DATETIME);";
    // The rows are inserted in the order of cases, and records are visited by rowid, so the loop
    // below can walk both side by side.
    for (const TDateText& c : cases)
        sql += "INSERT INTO t VALUES ('" + std::string(c.Text) + "');";
    Open(sql, "t");
    table->First();
    for (const TDateText& c : cases) {
        // Stops the test if there are fewer records than cases, since the steps below need a
        // current record.
        ASSERT_FALSE(table->Eof());
        const TField field = table->FieldByName("d");
        if (c.Date) {
            EXPECT_EQ(field.AsDateTime(), *c.Date) << c.Text;
        } else {
            EXPECT_THROW(field.AsDateTime(), EConvertError) << c.Text;
            EXPECT_EQ(field.AsString(), c.Text);
        }
        table->Next();
    }
}

struct MisfitCase {
    const char* Column;
    // An SQL literal that goes into the statement as it stands, so a text brings its own quotes
    // and x'01' is a blob.
    const char* Value;
    const char* Type; // as the message names the column's type
};

class ValueThatDoesNotFit : public ::testing::TestWithParam<MisfitCase> {};

TEST_P(ValueThatDoesNotFit, IsRefusedNamingTableFieldAndRecord)
{
    // The NULL row comes first for two reasons: NULL fits every column type, and the bad value
    // becomes record 2, so the message has to give the real position and not just the first.
    ExportFixture fixture(std::string("CREATE TABLE t (v ") + GetParam().Column
                          + "); INSERT INTO t VALUES (NULL);"
                            "INSERT INTO t VALUES ("
                          + GetParam().Value + ");");
    TTable& table = fixture.OpenTable("t");
    table.First();
    // The record is reached; its value fails when it is asked for.
    table.Next();
    ASSERT_FALSE(table.Eof());
    try {
        // Even the question whether the value is null has to fetch it, and that is where the
        // misfit is reported.
        table.Field(0).IsNull();
        FAIL() << "no error for " << GetParam().Value << " in " << GetParam().Column;
    } catch (const EDatabaseError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("'t'"), std::string::npos) << message;
        EXPECT_NE(message.find("'v'"), std::string::npos) << message;
        EXPECT_NE(message.find("record 2"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().Type), std::string::npos) << message;
        // The message is for users, so the internal type names that begin with ft must not appear
        // in it.
        EXPECT_EQ(message.find(" ft"), std::string::npos) << message;
    }
}

// SQLite stores a value that it can't convert to the column's type as it came, so '12abc' stays a
// text in an INTEGER column. 9007199254740993 is 2 to the 53rd plus 1, which a double can't hold:
// it would silently become 9007199254740992, so it is refused instead. The two decimal texts fail
// because of their comma.
INSTANTIATE_TEST_SUITE_P(Values, ValueThatDoesNotFit,
                         ::testing::Values(MisfitCase{"INTEGER", "'12abc'", "an integer column"},
                                           MisfitCase{"INTEGER", "1.5", "an integer column"},
                                           MisfitCase{"SMALLINT", "x'01'", "a small integer column"},
                                           MisfitCase{"REAL", "'3,5'", "a floating-point column"},
                                           MisfitCase{"NUMERIC", "9007199254740993", "a floating-point column"},
                                           MisfitCase{"NUMERIC(10,2)", "'12,50'", "a fixed-point decimal column"},
                                           MisfitCase{"BOOLEAN", "2", "a true/false column"},
                                           MisfitCase{"BOOLEAN", "'yes'", "a true/false column"},
                                           MisfitCase{"VARCHAR(5)", "x'ff00'", "a text column"},
                                           MisfitCase{"DATE", "x'00'", "a date column"}));

// Counting a big table takes seconds; a check that throws (the user's
// Cancel) stops it, and the connection counts again afterwards.
TEST(SqliteCount, ACheckThatThrowsStopsTheCount)
{
    TempDir dir;
    // A view whose count would run for minutes stands for a big table.
    BuildSqliteDatabase(dir / "count.db", "CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2);"
                                          "CREATE VIEW endless AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
                                          " SELECT i + 1 FROM n WHERE i < 4000000000) SELECT i FROM n;");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "count.db").c_str(), &db), SQLITE_OK);
    // Declared before the two tables, so it runs after their destructors: sqlite3_close reports
    // SQLITE_BUSY and leaves the connection open while prepared statements remain.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    TSqliteTable view(db, "endless");
    int checks = 0;
    // The count calls the check again and again while it runs. The third call throws, and that
    // exception has to reach the caller as EAbort, not as a database error.
    EXPECT_THROW(view.CountRecords([&checks] {
        if (++checks == 3)
            throw EAbort();
    }),
                 EAbort);
    // Exactly three calls: the count went on after the first two and did not call the check again
    // once it had thrown.
    EXPECT_EQ(checks, 3);
    // Uses the same connection as the stopped count, so an interruption still in force would make
    // this one fail.
    TSqliteTable table(db, "t");
    EXPECT_EQ(table.CountRecords([] {}), 2);
    EXPECT_EQ(table.RecordCount(), 2);
}

TEST(SqliteDatabase, AMissingOrForeignFileIsNamed)
{
    TempDir dir;
    // Each alias fails for a different reason: no file, a file of another kind, an unknown driver,
    // no PATH entry, a folder and a pipe. The driver's name is written in both cases to show that
    // case does not matter.
    WriteFile(dir / "aliases.ini",
              "[GONE]\nDRIVER=SQLITE\nPATH=gone.db\n[JUNK]\nDRIVER=sqlite\nPATH=junk.db\n"
              "[ODD]\nDRIVER=PARADOX\nPATH=.\n[NOPATH]\nDRIVER=SQLITE\n"
              "[FOLDER]\nDRIVER=SQLITE\nPATH=sub\n[PIPE]\nDRIVER=SQLITE\nPATH=pipe.db\n");
    // SQLite opens such a file without complaint and notices only at the first read that it is no
    // database, so the error has to be named at that later point too.
    WriteFile(dir / "junk.db", "this is no database at all, just text padding padding padding padding");
    std::filesystem::create_directory(dir / "sub");
    // Opening a pipe for reading waits until somebody writes to it, so without a check of the
    // file's kind this case could hang instead of failing.
    ASSERT_EQ(::mkfifo((dir / "pipe.db").c_str(), 0600), 0);
    TSession session({dir / "aliases.ini"});
    const std::pair<const char*, const char*> cases[] = {{"GONE", "not found"},
                                                         {"JUNK", "junk.db"},
                                                         {"ODD", "PARADOX"},
                                                         {"NOPATH", "PATH"},
                                                         {"FOLDER", "is a folder, not an SQLite database file"},
                                                         {"PIPE", "is not a regular file"}};
    for (const auto& [alias, what] : cases) {
        try {
            // The session is created without an error for all six aliases; the failure comes when
            // one of them is used.
            session.GetTableNames(alias);
            FAIL() << alias;
        } catch (const EDatabaseError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(alias), std::string::npos) << message;
            EXPECT_NE(message.find(what), std::string::npos) << message;
        }
    }
}

TEST(AliasFiles, ANulCharacterIsRefusedWithTheWholeName)
{
    TempDir dir;
    // The length of 32 is needed because the literal would otherwise end at its NUL. The first
    // text has 6 + 14 + 12 characters with the NUL in the path, the second 7 + 14 + 11 with it in
    // the alias name.
    for (const std::string& text : {std::string("[SRC]\nDRIVER=SQLITE\nPATH=a\0b.db\n", 32),
                                    std::string("[SR\0C]\nDRIVER=SQLITE\nPATH=ab.db\n", 32)}) {
        WriteFile(dir / "aliases.ini", text);
        try {
            TSession({dir / "aliases.ini"}).GetAliasNames();
            FAIL() << "a NUL was read";
        } catch (const EInOutError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find((dir / "aliases.ini").string()), std::string::npos) << message;
            // The compared text ends after SR because that is the part both alias names share.
            EXPECT_NE(message.find("NUL character in alias 'SR"), std::string::npos) << message;
        }
    }
}

TEST(AliasFiles, TheFirstDefinitionWinsAndPathsStartAtTheFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    WriteFile(dir / "first.ini", "[Shop]\nDRIVER=SQLITE\nPATH=shop.db\n");
    WriteFile(dir / "sub" / "second.ini",
              "[SHOP]\nDRIVER=SQLITE\nPATH=other.db\n[Extra]\nDRIVER=STANDARD\nPATH=/abs\n");
    // The order of this list is the order of precedence. The file that does not exist is passed
    // over without an error.
    TSession session({dir / "first.ini", dir / "missing.ini", dir / "sub" / "second.ini"});
    // [SHOP] in the second file is the same alias as [Shop] and is dropped; the spelling and the
    // path of the first definition remain.
    EXPECT_EQ(session.GetAliasNames(), (std::vector<std::string>{"Shop", "Extra"}));
    // A relative PATH starts at the folder of the alias file that holds it, not at the working
    // directory. An absolute one, as in the next check, stays as it is.
    EXPECT_EQ(session.Alias("shop").Path, (dir / "shop.db").string());
    EXPECT_EQ(session.Alias("EXTRA").Path, "/abs");
    EXPECT_THROW(session.Alias("nope"), EDatabaseError);
}

TEST(AliasFiles, AnExplicitFileOrTheEnvironmentReplacesTheDefaultFiles)
{
    // The environment belongs to the whole process, so the variables are set or cleared before the
    // first check; values from the user's shell would change the lists.
    const std::filesystem::path program = "/opt/tabscribe";
    ::setenv("HOME", "/home/user", 1);
    ::unsetenv("TABSCRIBE_ALIASES");
    ::unsetenv("XDG_CONFIG_HOME");
    // With nothing else given there are two files, the user's own first and then the one beside
    // the program.
    EXPECT_EQ(
        TSession::DefaultAliasFiles(program, ""),
        (std::vector<std::filesystem::path>{"/home/user/.config/tabscribe/aliases.ini", program / "aliases.ini"}));
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    // XDG_CONFIG_HOME takes the place of .config in the home folder, and only the first entry of
    // the list depends on it.
    EXPECT_EQ(TSession::DefaultAliasFiles(program, "").front(), "/xdg/tabscribe/aliases.ini");
    ::setenv("TABSCRIBE_ALIASES", "/env/aliases.ini", 1);
    EXPECT_EQ(TSession::DefaultAliasFiles(program, ""), (std::vector<std::filesystem::path>{"/env/aliases.ini"}));
    // TABSCRIBE_ALIASES is still set here, so this also shows that an explicit file goes before
    // the variable. Either one replaces the whole list instead of adding to it.
    EXPECT_EQ(TSession::DefaultAliasFiles(program, "mine.ini"), (std::vector<std::filesystem::path>{"mine.ini"}));
    ::unsetenv("TABSCRIBE_ALIASES");
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace tabscribe::test
