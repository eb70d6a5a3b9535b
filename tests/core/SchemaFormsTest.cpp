// What the source's schema says beyond types and indexes, as the target
// gets it: required fields as NOT NULL, auto-increment columns in the
// dialect's form with their counters set after the data. The sources are
// real SQLite files; the SQLite target is checked by loading the script,
// twice, into a real database.

#include "platform/ColumnDefault.h"
#include "support/ExportFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tabscribe::test {
namespace {

// Runs whole exports and looks for exact pieces of the script they write. A test builds a fixture
// from source SQL and a dialect text, sets the choices, often through Schema, and searches the
// script. Further dialect keys are appended to this base text, which therefore has to end in a
// line break. Some tests point the fixture's alias at an Access file or a Paradox folder instead,
// and the SqliteTarget ones load the script into a database and query it.
const char* const kDialect = "[SQLDEF]\nDESCRIPTION=Test\nSCRIPT_TERM=;\nCOMMENT_BEGIN=/*\nCOMMENT_END=*/\n"
                             "STR_DELIM='\nIDENT_QUOTE_BEGIN=\"\nIDENT_QUOTE_END=\"\n"
                             "FIELD_INTEGER=INTEGER\nFIELD_LARGEINT=BIGINT\nFIELD_AUTOINC=INTEGER\n"
                             "FIELD_STRING=VARCHAR(%FS%)\n";

bool Has(const std::string& script, const std::string& text)
{
    return script.find(text) != std::string::npos;
}

// Every option of this file off and on, the rest as a structure-and-data run.
void Schema(ExportFixture& fixture, bool on)
{
    // Tables and Data are switched on in both cases, so a test that wants no data has to clear
    // Data after this call. NotNull, PrimaryIndex, Drop and Comments are left as they were.
    fixture.Choices.Tables = true;
    fixture.Choices.Data = true;
    fixture.Choices.RequiredFields = on;
    fixture.Choices.AutoIncrement = on;
    fixture.Choices.Defaults = on;
    fixture.Choices.RangeChecks = on;
}

// ---- required fields ------------------------------------------------------

TEST(RequiredFields, AreNotNullAloneOrBesideTheIndexBasedOnes)
{
    ExportFixture fixture("CREATE TABLE t (a INTEGER NOT NULL, b VARCHAR(5), c INTEGER);"
                          "CREATE INDEX t_c ON t (c);"
                          "INSERT INTO t VALUES (1, NULL, 2);",
                          kDialect);
    Schema(fixture, true);
    std::string script = fixture.Run();
    EXPECT_TRUE(Has(script, "  a INTEGER NOT NULL,\r\n  b VARCHAR(5),\r\n  c INTEGER\r\n")) << script;

    fixture.Choices.NotNull = true; // the index-based ones join them
    script = fixture.Run();
    EXPECT_TRUE(Has(script, "  a INTEGER NOT NULL,\r\n  b VARCHAR(5),\r\n  c INTEGER NOT NULL\r\n")) << script;

    fixture.Choices.RequiredFields = false; // the index-based ones alone, as before
    script = fixture.Run();
    EXPECT_TRUE(Has(script, "  a INTEGER,\r\n  b VARCHAR(5),\r\n  c INTEGER NOT NULL\r\n")) << script;
}

TEST(RequiredFields, LeftOutOfTheDataAreNotDeclaredSo)
{
    ExportFixture fixture("CREATE TABLE t (a INTEGER NOT NULL, b VARCHAR(5) NOT NULL);"
                          "INSERT INTO t VALUES (1, 'x');",
                          kDialect);
    Schema(fixture, true);
    // The line t.b keeps the field out of the INSERTs but not out of the CREATE TABLE. Declared
    // NOT NULL without a default, it would make those INSERTs fail, so the constraint is dropped
    // and a note says so.
    fixture.Choices.Ignore = {"t.b"};
    const std::string script = fixture.Run();
    EXPECT_TRUE(Has(script, "  a INTEGER NOT NULL,\r\n  b VARCHAR(5)\r\n")) << script;
    EXPECT_TRUE(Has(script, "FIELD: b [b] left out of the data, so not declared NOT NULL")) << script;
}

// ---- auto-increment columns -------------------------------------------------

struct AutoIncCase {
    const char* Name;
    std::string Keys;     // the dialect's schema keys
    std::string Source;   // SQL of the source
    std::string Expected; // a part of the script
};

class AutoIncForms : public ::testing::TestWithParam<AutoIncCase> {};

TEST_P(AutoIncForms, FollowTheDialect)
{
    const AutoIncCase& c = GetParam();
    ExportFixture fixture(c.Source, kDialect + c.Keys);
    Schema(fixture, true);
    const std::string script = fixture.Run();
    EXPECT_TRUE(Has(script, c.Expected)) << script;
}

// The largest key (7) differs from the number of rows (2), so the two cannot be mixed up.
// AUTOINCREMENT makes SQLite store 7 in sqlite_sequence; tests that need another stored value
// overwrite it after this text.
const std::string kAutoKey = "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v VARCHAR(5));"
                             "INSERT INTO t VALUES (3, 'a'); INSERT INTO t VALUES (7, 'b');";
// Five placeholders stand in one statement, so one expected line checks them together. %TABLENAME%
// arrives as a string literal, 't', where %TABLE% is the identifier t.
const std::string kRestart = "AUTOINC_RESTART=SET %TABLE%.%FIELD% %NEXT% %LAST% %TABLENAME%\n";

// The column form stands beside the PRIMARY KEY clause or, with AUTOINC_KEY=PRIMARY, contains the
// key itself; the clause then has to go, since a table can have one primary key only. The counter
// starts from the larger of the stored value and the largest key: stored 9 against key 7 gives
// last 9 and next 10, stored 2 against 7 gives last 7 and next 8. The stored 2 alone would lead to
// keys that exist already.
INSTANTIATE_TEST_SUITE_P(
    Schema, AutoIncForms,
    ::testing::Values(
        AutoIncCase{"IdentityBesideTheKeyClause", "AUTOINC_COLUMN=%TYPE% IDENTITY\n", kAutoKey,
                    "  id INTEGER IDENTITY,\r\n  v VARCHAR(5),\r\n  PRIMARY KEY (id)\r\n)"},
        AutoIncCase{"PrimaryFormReplacesTheKeyClause",
                    "AUTOINC_COLUMN=INTEGER PRIMARY KEY AUTOINCREMENT\nAUTOINC_KEY=PRIMARY\n", kAutoKey,
                    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\r\n  v VARCHAR(5)\r\n)"},
        AutoIncCase{"IndexFormTakesALeadingIndexField", "AUTOINC_COLUMN=%TYPE% AUTO\nAUTOINC_KEY=INDEX\n", kAutoKey,
                    "  id INTEGER AUTO,"},
        // SQLite's rowid key gives keys too, without the word; a key of
        // several fields is none.
        AutoIncCase{"RowidKeyIsOne", "AUTOINC_COLUMN=%TYPE% IDENTITY\n",
                    "CREATE TABLE t (id INTEGER PRIMARY KEY, v VARCHAR(5)); INSERT INTO t VALUES (4, 'a');",
                    "  id INTEGER IDENTITY,"},
        AutoIncCase{"KeyOfSeveralFieldsIsNone", "AUTOINC_COLUMN=%TYPE% IDENTITY\n",
                    "CREATE TABLE t (id INTEGER, v INTEGER, PRIMARY KEY (id, v));",
                    "  id INTEGER,\r\n  v INTEGER,\r\n  PRIMARY KEY (id, v)"},
        // The counter: the stored 9 is above the largest key 7.
        AutoIncCase{"CounterFromTheStoredNextKey", "AUTOINC_COLUMN=%TYPE% IDENTITY\n" + kRestart,
                    kAutoKey + "UPDATE sqlite_sequence SET seq = 9 WHERE name = 't';",
                    "/*  KEY COUNTERS */\r\n\r\nSET t.id 10 9 't';\r\n"},
        AutoIncCase{"CounterFromTheLargestKey", "AUTOINC_COLUMN=%TYPE% IDENTITY\n" + kRestart,
                    kAutoKey + "UPDATE sqlite_sequence SET seq = 2 WHERE name = 't';", "SET t.id 8 7 't';\r\n"},
        AutoIncCase{"InsertsBetweenTheTablesStatements",
                    "AUTOINC_COLUMN=%TYPE% IDENTITY\nAUTOINC_INSERT_BEGIN=ON %TABLE%\nAUTOINC_INSERT_END=OFF %TABLE%\n",
                    kAutoKey, "ON t;\r\nINSERT INTO t\r\n"}),
    [](const auto& info) { return info.param.Name; });

TEST(AutoIncrement, AColumnTheFormDoesNotFitIsPlainWithANote)
{
    const std::pair<const char*, const char*> kinds[] = {
        {"INDEX", "leads a key the script creates"},
        {"PRIMARY", "is the primary key"},
    };
    for (const auto& [kind, why] : kinds) {
        ExportFixture fixture("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER);"
                              "INSERT INTO t VALUES (1, 1);",
                              std::string(kDialect) + "AUTOINC_COLUMN=%TYPE% AUTO\nAUTOINC_KEY=" + kind + "\n"
                                  + kRestart);
        Schema(fixture, true);
        fixture.Choices.PrimaryIndex = false; // no key is left for the column
        const std::string script = fixture.Run();
        EXPECT_TRUE(Has(script, "  id INTEGER,\r\n")) << script;
        EXPECT_TRUE(Has(script, std::string("FIELD: id [id] auto-increment in the source, a plain column here: the "
                                            "target keeps a counter only for a column that ")
                                    + why))
            << script;
        // The dialect has AUTOINC_RESTART, but a plain column has no counter to set, so neither
        // the statement nor its heading may appear.
        EXPECT_FALSE(Has(script, "KEY COUNTERS")) << script;
    }
}

TEST(AutoIncrement, WithoutDataTheStoredNextKeyAloneSetsTheCounter)
{
    ExportFixture fixture(kAutoKey + "UPDATE sqlite_sequence SET seq = 20 WHERE name = 't';",
                          std::string(kDialect) + "AUTOINC_COLUMN=%TYPE% IDENTITY\n" + kRestart);
    Schema(fixture, true);
    // With no data written there is no largest key to compare with, and the stored 20 alone gives
    // next 21.
    fixture.Choices.Data = false;
    EXPECT_TRUE(Has(fixture.Run(), "SET t.id 21 20 't';\r\n"));
    // Without stored key nor data there is nothing to set.
    ExportFixture plain("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER); INSERT INTO t VALUES (5, 1);",
                        std::string(kDialect) + "AUTOINC_COLUMN=%TYPE% IDENTITY\n" + kRestart);
    Schema(plain, true);
    // The key 5 could be known from the data only: a rowid key without AUTOINCREMENT has no entry
    // in sqlite_sequence.
    plain.Choices.Data = false;
    EXPECT_FALSE(Has(plain.Run(), "KEY COUNTERS"));
}

// ---- defaults ---------------------------------------------------------------

TEST(DefaultTexts, ConstantsBecomeValuesOfTheFieldsTypeAndTheRestIsNamed)
{
    using TKind = TFieldDefault::TKind;
    struct TCase {
        const char* Text;
        TFieldType Type;
        TKind Kind;
        TFieldValue Value;
    };
    // The text has to be read as a whole: (1)+(2) and 'a' || 'b' begin and end like a single
    // value, but stripping the outer characters would leave nonsense, so they are expressions. A
    // constant must also fit the field: 32768 is one above the range of a smallint, -32768 is its
    // lowest value, and 1.5 is not rounded for an integer. Decimal types keep their digits as
    // text, so 12.50 does not lose its zero.
    const TCase cases[] = {
        {"5", ftInteger, TKind::Constant, int64_t{5}},
        {"(-12)", ftSmallint, TKind::Constant, int64_t{-12}},
        {"'7'", ftInteger, TKind::Constant, int64_t{7}},
        {"1.5", ftInteger, TKind::Expression, {}},                   // no integer
        {"99999999999999999999", ftLargeint, TKind::Expression, {}}, // out of range
        {"32768", ftSmallint, TKind::Expression, {}},                // beyond the type
        {"-32768", ftSmallint, TKind::Constant, int64_t{-32768}},
        {"-1.5e3", ftFloat, TKind::Constant, -1500.0},
        {"12.50", ftBCD, TKind::Constant, TBcdValue{"12.50"}},
        {"0", ftCurrency, TKind::Constant, TBcdValue{"0"}},
        {"'it''s'", ftString, TKind::Constant, std::string("it's")},
        {"\"Access text\"", ftString, TKind::Constant, std::string("Access text")},
        {"'abc'::character varying", ftString, TKind::Constant, std::string("abc")},
        {"'a' || 'b'", ftString, TKind::Expression, {}},
        {"'2024-02-29'", ftDate, TKind::Constant, TDateTime{2024, 2, 29}},
        {"'2023-02-29'", ftDate, TKind::Expression, {}}, // no such day
        {"'2024-01-31 12:30:05'", ftDateTime, TKind::Constant, TDateTime{2024, 1, 31, 12, 30, 5}},
        {"TRUE", ftBoolean, TKind::Constant, true},
        {"No", ftBoolean, TKind::Constant, false},
        {"-1", ftBoolean, TKind::Constant, true}, // Access's True
        {"CURRENT_DATE", ftDate, TKind::CurrentDate, {}},
        {"=Date()", ftDate, TKind::CurrentDate, {}},
        {"Now()", ftDateTime, TKind::CurrentTimestamp, {}},
        {"(datetime('now'))", ftDateTime, TKind::CurrentTimestamp, {}},
        {"CURRENT_TIME", ftTime, TKind::CurrentTime, {}},
        {"CURRENT_DATE", ftInteger, TKind::Expression, {}}, // no date field
        {"nextval('s'::regclass)", ftInteger, TKind::Expression, {}},
        {"(1)+(2)", ftInteger, TKind::Expression, {}},
        {"NULL", ftInteger, TKind::None, {}},
        {"  ", ftString, TKind::None, {}},
    };
    for (const TCase& c : cases) {
        const TFieldDefault parsed = ParseDefaultText(c.Text, c.Type);
        EXPECT_EQ(parsed.Kind, c.Kind) << c.Text;
        EXPECT_EQ(parsed.Value, c.Value) << c.Text;
        if (c.Kind == TKind::Expression) {
            EXPECT_FALSE(parsed.Text.empty()) << c.Text;
        }
    }
}

TEST(Defaults, ConstantsAreLiteralsAndTheRestIsNamedInAComment)
{
    // Here n and s have constants, d has a form in this dialect, tm has none because no key gives
    // the current time, and e is an expression.
    ExportFixture fixture("CREATE TABLE t (n INTEGER DEFAULT 5, s VARCHAR(9) DEFAULT 'it''s', d DATE DEFAULT "
                          "CURRENT_DATE, e INTEGER DEFAULT (abs(-2) /* x */), tm TIME DEFAULT CURRENT_TIME);",
                          std::string(kDialect) + "FIELD_DATE=DATE\nFIELD_TIME=TIME\nDEFAULT_CURRENT_DATE=TODAY\n");
    Schema(fixture, true);
    const std::string script = fixture.Run();
    EXPECT_TRUE(Has(script,
                    "  n INTEGER DEFAULT 5,\r\n  s VARCHAR(9) DEFAULT 'it''s',\r\n  d DATE DEFAULT TODAY,\r\n"
                    "  e INTEGER,\r\n  tm TIME\r\n"))
        << script;
    // An expression is named only, its comment marks made harmless.
    EXPECT_TRUE(Has(script, "FIELD: e [e] default in the source, an expression not carried over: abs(-2) ?? x ??"))
        << script;
    EXPECT_TRUE(Has(script, "FIELD: tm [tm] default in the source, the current time, has no form here")) << script;
}

// ---- all off: today's script ---------------------------------------------

TEST(SchemaOptions, OffGiveTheScriptOfADialectWithoutTheKeys)
{
    // The source has auto-increment, NOT NULL and default fields, and the first dialect has forms
    // for them, so an option that took effect although off would show in the comparison.
    const std::string source = kAutoKey + "CREATE TABLE r (a INTEGER NOT NULL DEFAULT 4, b INTEGER DEFAULT (1+1),"
                                          " c DATE DEFAULT CURRENT_DATE);"
                                          "INSERT INTO r VALUES (1, 2, NULL);";
    ExportFixture fixture(source, std::string(kDialect) + "AUTOINC_COLUMN=%TYPE% IDENTITY\n"
                                      + "AUTOINC_INSERT_BEGIN=ON %TABLE%\n" + kRestart
                                      + "FIELD_DATE=DATE\nDEFAULT_CURRENT_DATE=TODAY\n");
    Schema(fixture, false);
    const std::string off = fixture.Run();
    // FIELD_DATE stays because it decides the type of column c whatever the options are. The
    // choices are not touched, so the dialect is the only difference between the two runs.
    fixture.SetDialect(std::string(kDialect) + "FIELD_DATE=DATE\n");
    EXPECT_EQ(off, fixture.Run());
    EXPECT_FALSE(Has(off, "NOT NULL")) << off;
    EXPECT_FALSE(Has(off, "DEFAULT")) << off;
    EXPECT_FALSE(Has(off, "FIELD:")) << off;
}

// ---- descriptions as comments ---------------------------------------------

// nwind.mdb's Shippers: the table and each of its three fields have a
// description (mdb-schema writes the same four), one with a quote in it.
void UseShippers(ExportFixture& fixture)
{
    // Writing the alias file again turns SRC from the fixture's SQLite database to the Access one,
    // so this has to come before Run.
    WriteFile(fixture.dir / "aliases.ini",
              "[SRC]\nDRIVER=MSACCESS\nPATH=" + (SamplesDir() / "access" / "nwind.mdb").string() + "\n");
    fixture.Choices.TablePatterns = {"Shippers"};
}

const std::string kCommentOn = "COMMENT_ON_TABLE=COMMENT ON TABLE %TABLE% IS %COMMENT%\n"
                               "COMMENT_ON_COLUMN=COMMENT ON COLUMN %TABLE%.%FIELD% IS %COMMENT%\n";
const std::string kCommentClauses = "COMMENT_TABLE_CLAUSE=COMMENT=%COMMENT%\nCOMMENT_COLUMN_CLAUSE=COMMENT %COMMENT%\n";

TEST(Comments, FollowTheDialectWithTheTextAsALiteral)
{
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so the rest is compiled on Windows but not run.
    GTEST_SKIP() << "the Windows build has no Access driver";
#endif
    struct TCase {
        const char* Name;
        std::string Keys;
        std::vector<std::string> Expected; // parts of the script
    };
    // With STR_MAX_BYTES=30 the 25 bytes of CompanyName's description fit. Lengths are counted
    // before quotes are doubled: the table's description is reported with 34 bytes although its
    // literal has one apostrophe more. Each description is judged alone, so one that is too long
    // does not take the others with it.
    const std::vector<TCase> cases = {
        {"Statements",
         kCommentOn,
         {"\r\n);\r\nCOMMENT ON TABLE Shippers IS 'Shippers'' names and phone numbers.';\r\n"
          "COMMENT ON COLUMN Shippers.ShipperID IS 'Number automatically assigned to new shipper.';\r\n"
          "COMMENT ON COLUMN Shippers.CompanyName IS 'Name of shipping company.';\r\n"
          "COMMENT ON COLUMN Shippers.Phone IS 'Phone number includes country code or area code.';\r\n\r\n"}},
        {"Clauses",
         kCommentClauses,
         {"  CompanyName VARCHAR(40) NOT NULL COMMENT 'Name of shipping company.',\r\n",
          "\r\n) COMMENT='Shippers'' names and phone numbers.';\r\n\r\n"}},
        // A text longer than one literal would be pieces joined into an
        // expression, which no comment takes: it is left out with a note.
        {"TooLongForOneLiteral",
         kCommentOn + "STR_MAX_BYTES=30\n",
         {"/*  FIELD: ShipperID [ShipperID] description left out: longer than one string literal here (45 bytes) */",
          "/*  table description left out: longer than one string literal here (34 bytes) */",
          ");\r\nCOMMENT ON COLUMN Shippers.CompanyName IS 'Name of shipping company.';\r\n\r\n"}},
    };
    for (const TCase& c : cases) {
        // SELECT 1 creates no table; the data comes from the Access file. Schema is not called, so
        // the options, Comments among them, are as the fixture leaves them.
        ExportFixture fixture("SELECT 1;", kDialect + c.Keys);
        UseShippers(fixture);
        const std::string script = fixture.Run();
        for (const std::string& part : c.Expected)
            EXPECT_TRUE(Has(script, part)) << c.Name << "\n" << script;
    }
}

TEST(Comments, OffOrWithoutAFormGiveTheScriptOfADialectWithoutTheKeys)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows build has no Access driver";
#endif
    ExportFixture fixture("SELECT 1;", kDialect);
    UseShippers(fixture);
    const std::string without = fixture.Run();
    EXPECT_FALSE(Has(without, "Shippers'' names")) << without;
    for (const std::string& keys : {kCommentOn, kCommentClauses}) {
        fixture.SetDialect(kDialect + keys);
        fixture.Choices.Comments = false;
        EXPECT_EQ(fixture.Run(), without);
        fixture.Choices.Comments = true;
        // Shows that the keys work when the option is on; without this, keys that are ignored
        // altogether would pass the comparison above.
        EXPECT_NE(fixture.Run(), without);
    }
}

// ---- the real SQLite dialect, loaded twice ---------------------------------

sqlite3* LoadTwice(ExportFixture& fixture, const std::string& script)
{
    const auto file = fixture.dir / "loaded.db";
    BuildSqliteDatabase(file, script);
    // The second load finds the tables of the first, so the script must drop them before it
    // creates them; callers set Choices.Drop for that. They also own the returned database and
    // have to close it.
    BuildSqliteDatabase(file, script);
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    return db;
}

int64_t Number(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    // SQL that does not compile leaves the pointer null, and stepping it gives an error code
    // instead of a row. So bad SQL and an empty result both return -1, which no test here expects.
    // A NULL column reads as 0.
    const int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

TEST(SqliteTarget, RefusesNullInRequiredFieldsAndGivesKeysAboveTheSourcesCounter)
{
    // The stored counter of t (40) is far above its largest key (7), while the rowid key of "o d"
    // has no stored counter and goes on from its largest key, 12. The space in that name makes it
    // need quotes in the script.
    ExportFixture fixture(kAutoKey + "UPDATE sqlite_sequence SET seq = 40 WHERE name = 't';"
                                     "CREATE TABLE \"o d\" (k INTEGER PRIMARY KEY, n VARCHAR(5) NOT NULL);"
                                     "INSERT INTO \"o d\" VALUES (12, 'x');",
                          ReadFile(SourceDir() / "dialects" / "SQLite.SDF"));
    Schema(fixture, true);
    fixture.Choices.Drop = true;
    const std::string script = fixture.Run();
    sqlite3* db = LoadTwice(fixture, script);
    // Two rows and not four after two loads: the second load replaced those of the first.
    EXPECT_EQ(Number(db, "SELECT count(*) FROM t"), 2) << script;
    char* error = nullptr;
    // The row leaves out n, so NOT NULL refuses it. As nothing is stored, key 13 stays free for
    // the insert below.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO \"o d\" (k) VALUES (13)", nullptr, nullptr, &error), SQLITE_OK);
    sqlite3_free(error);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO t (v) VALUES ('new'); INSERT INTO \"o d\" (n) VALUES ('y')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // One above the stored 40. Had the script set no counter, the key would be 8, the next after
    // 7.
    EXPECT_EQ(Number(db, "SELECT id FROM t WHERE v = 'new'"), 41) << script;
    EXPECT_EQ(Number(db, "SELECT k FROM \"o d\" WHERE n = 'y'"), 13) << script;
    sqlite3_close(db);
}

TEST(SqliteTarget, AnOmittedFieldTakesItsDefault)
{
    ExportFixture fixture("CREATE TABLE t (k INTEGER PRIMARY KEY, n INTEGER NOT NULL DEFAULT 7, s VARCHAR(5) DEFAULT"
                          " 'a''b', d DATE DEFAULT CURRENT_DATE); INSERT INTO t (k) VALUES (1);",
                          ReadFile(SourceDir() / "dialects" / "SQLite.SDF"));
    Schema(fixture, true);
    fixture.Choices.Drop = true;
    const std::string script = fixture.Run();
    sqlite3* db = LoadTwice(fixture, script);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO t (k) VALUES (2)", nullptr, nullptr, nullptr), SQLITE_OK) << script;
    EXPECT_EQ(Number(db, "SELECT n FROM t WHERE k = 2"), 7) << script;
    // SQLite's CURRENT_DATE and date('now') both give the UTC date, so the comparison does not
    // depend on the time zone. The AND folds both checks into one number, 1 if both hold.
    EXPECT_EQ(Number(db, "SELECT s = 'a''b' AND d = date('now') FROM t WHERE k = 2"), 1) << script;
    sqlite3_close(db);
}

// A Paradox folder (copies of sample tables) as the fixture's source.
void UseParadoxTables(ExportFixture& fixture, const std::string& table)
{
    const auto folder = fixture.dir / "px";
    std::filesystem::create_directory(folder);
    // The files are copied rather than opened in place, so a test can damage its copy and leave
    // the samples as they are. The VAL file holds the validity checks; copy_file throws if one of
    // the three is missing.
    for (const char* extension : {".DB", ".PX", ".VAL"})
        std::filesystem::copy_file(SamplesDir() / "paradox" / "mtdemo" / (table + extension),
                                   folder / (table + extension));
    WriteFile(fixture.dir / "aliases.ini", "[SRC]\nDRIVER=STANDARD\nPATH=px\n");
}

TEST(SqliteTarget, AValueOutsideAParadoxRangeFails)
{
    ExportFixture fixture("SELECT 1;", ReadFile(SourceDir() / "dialects" / "SQLite.SDF"));
    UseParadoxTables(fixture, "FILMS");
    Schema(fixture, true);
    fixture.Choices.Drop = true;
    const std::string script = fixture.Run();
    // Whether Year is quoted depends on the dialect's reserved words, so either spelling passes.
    EXPECT_TRUE(Has(script, "  \"Year\" FLOAT CHECK (\"Year\" >= 1900 AND \"Year\" <= 1999),\r\n")
                || Has(script, "CHECK (Year >= 1900 AND Year <= 1999)"))
        << script;
    sqlite3* db = LoadTwice(fixture, script);
    EXPECT_EQ(Number(db, "SELECT count(*) FROM FILMS"), 36);
    // 1899 and 2000 lie one step outside the limits 1900 and 1999, and the negative fee is below
    // its minimum. Each row has a key of its own, so none is refused as a duplicate of another.
    const char* const outside[] = {"INSERT INTO FILMS (\"Film #\", Year) VALUES ('Z1', 1899)",
                                   "INSERT INTO FILMS (\"Film #\", Year) VALUES ('Z2', 2000)",
                                   "INSERT INTO FILMS (\"Film #\", \"Rental Fee\") VALUES ('Z3', -0.5)"};
    for (const char* sql : outside)
        EXPECT_NE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    // The upper limit itself is accepted. This also shows that a row with just these two fields
    // can go in, so the refusals of the years above come from the range.
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO FILMS (\"Film #\", Year) VALUES ('Z4', 1999)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST(RangeChecks, ADamagedValFileLeavesThemOutWithAReportEntry)
{
    ExportFixture fixture("SELECT 1;", kDialect);
    UseParadoxTables(fixture, "FILMS");
    {
        // Opening for both reading and writing keeps the file from being truncated. The inner
        // block closes the stream, which writes the byte out before the export reads the file.
        std::fstream val(fixture.dir / "px" / "FILMS.VAL", std::ios::in | std::ios::out | std::ios::binary);
        // 0xE2 is the offset 226 of the expected message. The byte counts fields from 0, so 40 is
        // reported as field 41.
        val.seekp(0xE2); // the entry of Year names a field the table does not have
        val.put(static_cast<char>(40));
    }
    Schema(fixture, true);
    TSession session = fixture.MakeSession();
    TSilentProgress progress;
    TRunReport report;
    // The export is started directly here, not through the fixture's Run, to get at the report as
    // well as the script.
    TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices, report);
    ASSERT_EQ(report.Outcome, TRunOutcome::Completed) << report.Error;
    const std::string script = ReadFile(fixture.Choices.ScriptFile);
    EXPECT_FALSE(Has(script, "CHECK")) << script;
    EXPECT_TRUE(Has(script,
                    "validity check of field 41 of a table of 9 fields (offset 226); its validity checks "
                    "are left out */"))
        << script;
    ASSERT_EQ(report.Tables.size(), 1u);
    ASSERT_EQ(report.Tables[0].SchemaRemarks.size(), 1u);
    EXPECT_TRUE(Has(report.Tables[0].SchemaRemarks[0], "FILMS.VAL")) << report.Tables[0].SchemaRemarks[0];
    EXPECT_EQ(report.Tables[0].Records, 36);

    // With the schema's options off, the file is not missed: no word of it.
    Schema(fixture, false);
    // The same report is passed again, and the remark of the first run must be gone from it.
    TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices, report);
    EXPECT_FALSE(Has(ReadFile(fixture.Choices.ScriptFile), "FILMS.VAL"));
    EXPECT_TRUE(report.Tables.at(0).SchemaRemarks.empty());
}

} // namespace
} // namespace tabscribe::test
