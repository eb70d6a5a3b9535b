// The structure and data blocks beyond the golden cases: the settings that
// change a line, and the safe forms of names and literals.

#include "support/ExportFixture.h"

#include "export/DataWriter.h"
#include "export/StructureWriter.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tabscribe::test {
namespace {

// Checks the export's script text, mostly by comparing fragments or whole outputs that include
// every line end and blank line. Most tests build an ExportFixture from SQL and dialect text, set
// its Choices and run the whole export through Structure or Data, which switch the sections on or
// off. The later ones use WriterSetup to drive TStructureWriter or TDataWriter directly over table
// t, with a TDialect filled in code. Choices have to be set before the run, and a fixture can be
// run again after changing them.
std::string Dialect(const std::string& extra)
{
    return "[SQLDEF]\nDESCRIPTION=Test\nFIELD_INTEGER=INTEGER\nFIELD_STRING=VARCHAR(%FS%)\nFIELD_MEMO=TEXT\n"
           "FIELD_LARGEINT=BIGINT\nFIELD_FLOAT=FLOAT\nFIELD_BLOB=BLOB\nFIELD_DATE=DATE\n"
        + extra;
}

// Turns the table section on and leaves every other choice as the test set it. A test that also
// sets Data therefore gets both sections in one script, which the NOT NULL tests rely on.
std::string Structure(ExportFixture& fixture)
{
    fixture.Choices.Tables = true;
    return fixture.Run();
}

TEST(StructureWriter, TableAppendQualifiesStatementsAndTheCommentShowsBothNames)
{
    // The source name is orders, the substituted name ORDERS and the prefix "X.". Statements use
    // prefix plus substituted name, X.ORDERS, while the comment shows the prefixed source name
    // with the substituted one in brackets. The index keeps its own name without the prefix, and
    // its DESC moves from the column to a place before the word INDEX.
    ExportFixture fixture("CREATE TABLE orders (id INTEGER PRIMARY KEY); CREATE INDEX byid ON orders (id DESC);",
                          Dialect("TABLE_APPEND=X.\nCOMMENT_BEGIN=/*\nCOMMENT_END=*/\n"));
    fixture.Choices.TableSub = {"orders=ORDERS"};
    fixture.Choices.Drop = true;
    const std::string script = Structure(fixture);
    EXPECT_NE(script.find("/*  TABLE: X.orders [ORDERS] */\r\n"), std::string::npos) << script;
    EXPECT_NE(script.find("DROP TABLE X.ORDERS;\r\n"), std::string::npos);
    EXPECT_NE(script.find("CREATE TABLE X.ORDERS (\r\n"), std::string::npos);
    EXPECT_NE(script.find("CREATE DESC INDEX byid ON X.ORDERS (id);\r\n"), std::string::npos);
}

TEST(StructureWriter, PrimaryIndexOffDropsTheClauseButStillCountsForNotNull)
{
    // Column a is covered only by the primary key. Turning PrimaryIndex off removes the PRIMARY
    // KEY line, yet a still becomes NOT NULL because the key counts as an index; b is in no index
    // and stays nullable. The dialect has no comment marks, so the whole script can be compared
    // without a heading.
    ExportFixture fixture("CREATE TABLE t (a INTEGER, b INTEGER, PRIMARY KEY (a));", Dialect(""));
    fixture.Choices.PrimaryIndex = false;
    fixture.Choices.NotNull = true;
    EXPECT_EQ(Structure(fixture), "CREATE TABLE t (\r\n  a INTEGER NOT NULL,\r\n  b INTEGER\r\n);\r\n\r\n\r\n");
}

TEST(StructureWriter, IndexWordsAndTheIndexesThatGetNoStatement)
{
    // Two unique indexes, one of them descending, and one index over the expression b + c. The
    // first two give statements with UNIQUE ahead of DESC; the last has no plain column to name
    // and gives none.
    ExportFixture fixture("CREATE TABLE t (a INTEGER PRIMARY KEY, b INTEGER, c INTEGER);"
                          "CREATE UNIQUE INDEX ub ON t (b DESC);"
                          "CREATE UNIQUE INDEX uc ON t (c);"
                          "CREATE INDEX expr ON t (b + c);",
                          Dialect(""));
    fixture.Choices.NotNull = true;
    fixture.Choices.NotNullIndex = true;
    const std::string script = Structure(fixture);
    // The blank line directly after uc is part of the fragment, so a further index statement at
    // that place would make the search fail.
    EXPECT_NE(script.find("CREATE UNIQUE DESC INDEX ub ON t (b);\r\nCREATE UNIQUE INDEX uc ON t (c);\r\n\r\n"),
              std::string::npos)
        << script;
    // Looks for the index's name in the whole script, so a mention in a comment or a half-written
    // statement would fail as well.
    EXPECT_EQ(script.find("expr"), std::string::npos);
    EXPECT_NE(script.find("  b INTEGER NOT NULL,\r\n  c INTEGER NOT NULL,\r\n  PRIMARY KEY (a)\r\n"),
              std::string::npos);
}

TEST(StructureWriter, OnlyPrimaryOrUniqueIndexesCountWhenAsked)
{
    // The same SQL serves both runs, so the only difference is NotNullIndex. The index ib is not
    // unique: it makes b NOT NULL when all indexes count, and leaves it nullable when only primary
    // or unique ones do.
    const char* sql = "CREATE TABLE t (a INTEGER, b INTEGER); CREATE INDEX ib ON t (b);";
    ExportFixture all(sql, Dialect(""));
    all.Choices.NotNull = true;
    EXPECT_NE(Structure(all).find("  b INTEGER NOT NULL\r\n"), std::string::npos);
    ExportFixture unique(sql, Dialect(""));
    unique.Choices.NotNull = true;
    unique.Choices.NotNullIndex = true;
    // The line end right after INTEGER matters: b is the last column, so "  b INTEGER NOT NULL"
    // would not match this fragment.
    EXPECT_NE(Structure(unique).find("  b INTEGER\r\n"), std::string::npos);
}

// With the data in the same script, NOT NULL may not break its own INSERTs:
// a field that holds NULL, or that the data leaves out, stays nullable, and
// a note says why. Without the data, the indexes alone decide.
TEST(StructureWriter, NotNullGivesWayToTheDataTheScriptWrites)
{
    // Every column is in a primary or unique index, so the indexes alone would make all five NOT
    // NULL. The rows then take four of them out: b is NULL in record 3, c is NULL in record 2, d
    // is a BLOB while Blob is off, and e is on the ignore list. Only a keeps the clause.
    const char* sql = "CREATE TABLE t (a INTEGER PRIMARY KEY, b INTEGER, c INTEGER, d BLOB, e INTEGER);"
                      "CREATE UNIQUE INDEX ub ON t (b); CREATE UNIQUE INDEX uc ON t (c);"
                      "CREATE UNIQUE INDEX ud ON t (d); CREATE UNIQUE INDEX ue ON t (e);"
                      "INSERT INTO t VALUES (1, 10, 100, x'00', 7), (2, 20, NULL, x'01', 8), (3, NULL, 300, x'02', 9);";
    const std::string dialect = Dialect("COMMENT_BEGIN=--\n");
    ExportFixture withData(sql, dialect);
    withData.Choices.NotNull = true;
    withData.Choices.Data = true;
    withData.Choices.Blob = false;
    withData.Choices.Ignore = {"t.e"};
    const std::string script = Structure(withData);
    EXPECT_NE(script.find("--  FIELD: b [b] NULL in record 3, so not declared NOT NULL \r\n"
                          "--  FIELD: c [c] NULL in record 2, so not declared NOT NULL \r\n"
                          "--  FIELD: d [d] left out of the data, so not declared NOT NULL \r\n"
                          "--  FIELD: e [e] left out of the data, so not declared NOT NULL \r\n\r\n"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("  a INTEGER NOT NULL,\r\n  b INTEGER,\r\n  c INTEGER,\r\n  d BLOB,\r\n  e INTEGER,\r\n"),
              std::string::npos)
        << script;
    // Record 3 is (3, NULL, 300, x'02', 9). The NULL in b, the BLOB in d and the ignored e drop
    // out, which leaves 3 and 300.
    EXPECT_NE(script.find("VALUES (3, 300);"), std::string::npos) << "the data section still writes the rows";

    // Same table and rows with the data section off: no notes appear, and even columns that hold
    // NULL in the source are declared NOT NULL.
    ExportFixture structureOnly(sql, dialect);
    structureOnly.Choices.NotNull = true;
    structureOnly.Choices.Data = false;
    const std::string structure = Structure(structureOnly);
    EXPECT_EQ(structure.find("FIELD:"), std::string::npos) << structure;
    EXPECT_NE(structure.find("  b INTEGER NOT NULL,\r\n  c INTEGER NOT NULL,\r\n  d BLOB NOT NULL,\r\n"),
              std::string::npos)
        << structure;
}

TEST(StructureWriter, ColumnsWithoutATypeAreCommentedOrLeftOut)
{
    // Neither dialect has a type for BLOB. With a comment mark the column stays visible as a
    // commented line, its comma inside the comment, so the remaining list is still valid SQL.
    // Without a mark there is no way to hide it, and the column is omitted.
    const char* sql = "CREATE TABLE t (NOTES BLOB, ID INTEGER);";
    ExportFixture dashed(sql, "[SQLDEF]\nCOMMENT_BEGIN=--\nFIELD_INTEGER=INTEGER\n");
    // With Indexes off the script ends in one blank line after the table, instead of the two seen
    // in the whole-script test with PrimaryIndex off.
    dashed.Choices.Indexes = false;
    EXPECT_EQ(Structure(dashed),
              "-- TABLE CREATION \r\n-- DEFINITIONS: Test\r\n\r\n--  TABLE: t [t] \r\n\r\nCREATE TABLE t (\r\n--  "
              "NOTES ???,\r\n  ID INTEGER\r\n);\r\n\r\n");
    ExportFixture silent(sql, "[SQLDEF]\nFIELD_INTEGER=INTEGER\n");
    silent.Choices.Indexes = false;
    EXPECT_EQ(Structure(silent), "CREATE TABLE t (\r\n  ID INTEGER\r\n);\r\n\r\n");
}

TEST(StructureWriter, HostileNamesAreQuotedAndCannotLeaveTheComment)
{
    // The table name contains both comment marks, one column name contains a double quote, and the
    // other is a reserved word in a different case from the RESERVED_WORDS entry.
    ExportFixture fixture("CREATE TABLE \"x*/ DROP TABLE y; /*\" (\"a\"\"b\" INTEGER, \"order\" INTEGER);",
                          Dialect("COMMENT_BEGIN=/*\nCOMMENT_END=*/\nRESERVED_WORDS=ORDER\n"));
    const std::string script = Structure(fixture);
    EXPECT_NE(script.find("/*  TABLE: x?? DROP TABLE y; ?? [\"x?? DROP TABLE y; ??\"] */\r\n"), std::string::npos)
        << script;
    // In the statement the name is kept exactly and enclosed in double quotes; a quote within a
    // name is doubled, so a"b becomes "a""b".
    EXPECT_NE(
        script.find("CREATE TABLE \"x*/ DROP TABLE y; /*\" (\r\n  \"a\"\"b\" INTEGER,\r\n  \"order\" INTEGER\r\n"),
        std::string::npos)
        << script;
}

// Counterpart of Structure: the table section is switched off, so the script can begin directly
// with the first INSERT. Blob is left alone, and tests that want BLOB or memo values have to set
// it themselves.
std::string Data(ExportFixture& fixture)
{
    fixture.Choices.Tables = false;
    fixture.Choices.Data = true;
    return fixture.Run();
}

TEST(DataWriter, ARecordOfNullsGivesEmptyLists)
{
    // The only record has a NULL in a and a BLOB in b. NULLs are left out of the lists, and so are
    // BLOBs while Blob is off, so nothing remains, but the record still gets its INSERT.
    ExportFixture fixture("CREATE TABLE t (a INTEGER, b BLOB); INSERT INTO t VALUES (NULL, x'00');", Dialect(""));
    EXPECT_EQ(Data(fixture), "INSERT INTO t\r\n  ()\r\n  VALUES ();\r\n\r\n");
}

TEST(DataWriter, AnEmptyTableWritesItsCommentAndClosingLine)
{
    // The table has no rows, so no statement is written and the empty SCRIPT_TERM never shows.
    // What remains is the section heading, the table's comment and the blank line that closes the
    // table.
    ExportFixture fixture("CREATE TABLE t (a INTEGER);", Dialect("COMMENT_BEGIN=#\nSCRIPT_TERM=\n"));
    EXPECT_EQ(Data(fixture), "#  TABLE DATA \r\n\r\n#  TABLE: t [t] \r\n\r\n\r\n");
}

// One value and the literal expected for it. Sql is pasted between "CREATE TABLE t (v " and ");",
// so it has to close the column list itself and leave the bracket of VALUES open, as in "BIGINT);
// INSERT INTO t VALUES (5".
struct LiteralCase {
    // Becomes part of the test's name, so it has to be unique in the list and hold only letters,
    // digits and underscores.
    const char* Name;
    const char* Sql;     // the column's type and the inserted value
    const char* Dialect; // extra dialect lines
    bool Blob;
    const char* Values; // the expected values line
};

class Literals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(Literals, WriteTheValueSafely)
{
    const auto& c = GetParam();
    ExportFixture fixture(std::string("CREATE TABLE t (v ") + c.Sql + ");", Dialect(c.Dialect));
    fixture.Choices.Blob = c.Blob;
    const auto lines = ScriptLines(Data(fixture));
    // The record takes three lines: INSERT INTO, the field list, then the values at index 2. The
    // assertion stops the test before that index is used on a shorter script.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], c.Values);
}

// In the backslash case the text starts with \' and both characters must be doubled: doubling only
// the quote gives \'' , which a backslash-aware server reads as an escaped quote followed by the
// end of the string. The carriage return case ends the literal, inserts char(13) and opens it
// again, so a return at the very end leaves an empty ''. Its line feed stays raw. Text in a date
// column that is no date is escaped like a string, with the string delimiter if the date one is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Values, Literals,
    ::testing::Values(LiteralCase{"DefaultDelimiterDoubled", "VARCHAR(9)); INSERT INTO t VALUES ('say \"hi\"'", "",
                                  false, "  VALUES (\"say \"\"hi\"\"\");"},
                      LiteralCase{"QuoteDoubled", "VARCHAR(9)); INSERT INTO t VALUES ('It''s'", "STR_DELIM='\n", false,
                                  "  VALUES ('It''s');"},
                      LiteralCase{"BackslashEscapedForMySql", "TEXT); INSERT INTO t VALUES ('\\''); DROP TABLE x; --'",
                                  "STR_DELIM='\nSTR_ESCAPE=\\\n", true, "  VALUES ('\\\\''); DROP TABLE x; --');"},
                      LiteralCase{"EmptyDelimiterDoublesNothing", "VARCHAR(9)); INSERT INTO t VALUES ('a\"b'",
                                  "STR_DELIM=\n", false, "  VALUES (a\"b);"},
                      LiteralCase{"BlobAsHexTemplate", "BLOB); INSERT INTO t VALUES (x'00FF27'",
                                  "BLOB_LITERAL=X'%HEX%'\n", true, "  VALUES (X'00FF27');"},
                      LiteralCase{"BooleanWords", "BOOLEAN); INSERT INTO t VALUES (0", "VALUE_BOOL_FALSE=0\n", false,
                                  "  VALUES (0);"},
                      LiteralCase{"LargeIntegerExact", "BIGINT); INSERT INTO t VALUES (-9223372036854775808", "", false,
                                  "  VALUES (-9223372036854775808);"},
                      LiteralCase{"DateWithPattern", "DATE); INSERT INTO t VALUES ('1999-12-31'",
                                  "DATETIME_DELIM='\nFORMAT_DATE=yyyy-mm-dd\n", false, "  VALUES ('1999-12-31');"},
                      LiteralCase{"CarriageReturnWrittenAsTheDialectSays",
                                  "TEXT); INSERT INTO t VALUES ('a' || char(13, 10) || 'b''' || char(13)",
                                  "STR_DELIM='\nSTR_CR='||char(13)||'\n", true,
                                  "  VALUES ('a'||char(13)||'\nb'''||char(13)||'');"},
                      LiteralCase{"DateFallbackWithoutDateDelimiterUsesTheStringOne",
                                  "DATE); INSERT INTO t VALUES ('x''); DROP'", "DATETIME_DELIM=\nSTR_DELIM='\n", false,
                                  "  VALUES ('x''); DROP');"},
                      LiteralCase{"TextInADateColumnIsEscaped", "DATE); INSERT INTO t VALUES ('soon''); DROP'",
                                  "DATETIME_DELIM='\nFORMAT_DATE=yyyy-mm-dd\n", false, "  VALUES ('soon''); DROP');"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DataWriter, AMemoKeepsItsLineBreaksWhenBlobsAreIncluded)
{
    // A TEXT column is handled as a memo and follows the Blob choice: the first run leaves m out
    // of both lists. The second run writes it with the raw CR and LF inside the literal, because
    // this dialect sets no STR_CR.
    ExportFixture fixture("CREATE TABLE t (id INTEGER, m TEXT); INSERT INTO t VALUES (1, 'a' || char(13,10) || 'b');",
                          Dialect("STR_DELIM='\n"));
    EXPECT_EQ(Data(fixture), "INSERT INTO t\r\n  (id)\r\n  VALUES (1);\r\n\r\n");
    fixture.Choices.Blob = true;
    EXPECT_EQ(Data(fixture), "INSERT INTO t\r\n  (id, m)\r\n  VALUES (1, 'a\r\nb');\r\n\r\n");
}

TEST(DataWriter, IgnoredFieldsAndNullsAreLeftOutPerRecord)
{
    ExportFixture fixture("CREATE TABLE t (a INTEGER, b INTEGER, secret VARCHAR(5));"
                          "INSERT INTO t VALUES (1, NULL, 'x'); INSERT INTO t VALUES (NULL, 2, 'y');",
                          Dialect(""));
    // The entry is upper case while table and column are lower case, so the match has to ignore
    // case. It affects the data only; the CREATE TABLE still declares the column.
    fixture.Choices.Ignore = {"T.SECRET"};
    fixture.Choices.Tables = true;
    fixture.Choices.Data = true;
    // Runs directly instead of through Data, which would switch the table section off again.
    const std::string script = fixture.Run();
    EXPECT_NE(script.find("  secret VARCHAR(5)"), std::string::npos);
    EXPECT_NE(script.find("  (a)\r\n  VALUES (1);\r\n"), std::string::npos) << script;
    EXPECT_NE(script.find("  (b)\r\n  VALUES (2);\r\n"), std::string::npos);
}

TEST(DataWriter, AFloatInACommaRegionIsWrittenWithAPoint)
{
    // The float must get a point although the region uses a comma, and the comma in the
    // neighbouring string must survive. Replacing commas in the finished line would damage the
    // string.
    ExportFixture fixture("CREATE TABLE t (f FLOAT, s VARCHAR(5)); INSERT INTO t VALUES (1234.5, '1,5');", Dialect(""));
    fixture.Regional.DecimalSeparator = ",";
    const auto lines = ScriptLines(Data(fixture));
    EXPECT_EQ(lines[2], "  VALUES (1234.5, \"1,5\");");
}

TEST(DataWriter, AnInfinityHasNoLiteralAndEndsTheRun)
{
    // 1e999 is beyond the range of a double, so the column holds infinity. The run has to stop
    // with an error that tells the user the table, the field and the record.
    ExportFixture fixture("CREATE TABLE t (f FLOAT); INSERT INTO t VALUES (1e999);", Dialect(""));
    try {
        Data(fixture);
        FAIL() << "expected a failure";
    } catch (const EDatabaseError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("'t'"), std::string::npos) << message;
        EXPECT_NE(message.find("'f'"), std::string::npos) << message;
        EXPECT_NE(message.find("record 1"), std::string::npos) << message;
    }
}

// A NUL inside a text value: the dialect's form of it, which the engine
// reads back as the same text, or a refusal that names the value.
TEST(DataWriter, ANulInTextIsWrittenInTheDialectsFormAndLoadsBack)
{
    ExportFixture fixture("CREATE TABLE t (id INTEGER, v TEXT);"
                          "INSERT INTO t VALUES (1, 'a' || char(0) || 'b''' || char(0, 0));",
                          ReadFile(SourceDir() / "dialects" / "SQLite.SDF"));
    // The dialect text comes from the shipped SQLite file instead of the Dialect helper, so the
    // target is named to go with it.
    fixture.Choices.TargetDescription = "SQLite";
    fixture.Choices.Blob = true;
    fixture.Choices.Tables = true;
    fixture.Choices.Data = true;
    const std::string script = fixture.Run();
    // The text is a, NUL, b, quote, NUL, NUL. Each NUL closes the literal, adds char(0) and
    // reopens it, so the two neighbouring ones leave an empty '' between them and another at the
    // end.
    EXPECT_NE(script.find("'a'||char(0)||'b'''||char(0)||''||char(0)||''"), std::string::npos) << script;
    // A raw NUL in the script would cut it short for a reader that takes SQL as a C string.
    EXPECT_EQ(script.find('\0'), std::string::npos);

    BuildSqliteDatabase(fixture.dir / "loaded.db", script);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((fixture.dir / "loaded.db").string().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT v FROM t", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The length comes from sqlite3_column_bytes, since a string built from the pointer alone
    // would end at the first NUL. The bytes are copied here because finalizing the statement
    // invalidates the pointer.
    const std::string loaded(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // The explicit length of 6 keeps the NULs in the expected text; without it the literal would
    // be just "a".
    EXPECT_EQ(loaded, std::string("a\0b'\0\0", 6));
}

TEST(DataWriter, ANulInTextIsRefusedByNameWhereTheDialectHasNoForm)
{
    // A missing STR_NUL and an empty one both mean that the dialect has no form for NUL. Neither
    // may lead to the character being dropped or written raw.
    for (const char* dialect : {"STR_DELIM='\n", "STR_DELIM='\nSTR_NUL=\n"}) {
        ExportFixture fixture("CREATE TABLE t (id INTEGER, note TEXT);"
                              "INSERT INTO t VALUES (1, 'fine');"
                              "INSERT INTO t VALUES (2, 'cut' || char(0) || 'here');",
                              Dialect(dialect));
        fixture.Choices.Blob = true;
        try {
            Data(fixture);
            FAIL() << "expected a refusal with " << dialect;
        } catch (const EDatabaseError& e) {
            // Record 1 is harmless, so the message has to count to record 2. It also names
            // STR_NUL, the setting that would provide a form.
            const std::string message = e.what();
            EXPECT_NE(message.find("Table 't', field 'note', record 2:"), std::string::npos) << message;
            EXPECT_NE(message.find("NUL"), std::string::npos) << message;
            EXPECT_NE(message.find("STR_NUL"), std::string::npos) << message;
        }
    }
}

// The writers on their own, with dialects built in code.
struct WriterSetup {
    // The fixture gets only the SQL here; the dialect is kept beside it and handed straight to the
    // writers, without passing through dialect text.
    explicit WriterSetup(const std::string& sql, TDialect dialect) : Fixture(sql), Dialect(std::move(dialect)) {}

    // Runs one writer over table t and returns what it wrote.
    template <typename TWrite> std::string Write(TWrite write)
    {
        // Opens t through the fixture, gives the callback a fresh script and name mapper, and
        // returns the file's whole content. The path is the same on each call, so a repeated call
        // has to replace the earlier output, which the read-ahead loop below depends on.
        TTable& table = Fixture.OpenTable("t");
        const std::string path = (Fixture.dir / "block.sql").string();
        {
            // The script is closed and destroyed before the file is read back, so that nothing is
            // still held in the writer.
            TScriptWriter script(path);
            const TNameMapper names(Fixture.Choices, Dialect);
            write(script, names, table);
            script.Close();
        }
        return ReadFile(path);
    }

    ExportFixture Fixture;
    TDialect Dialect;
    TSilentProgress Progress;
};

// As in LiteralCase, Sql closes the column list and leaves the bracket of VALUES open. Expected is
// the bare literal, without the line around it.
struct CodeLiteralCase {
    const char* Name;
    const char* Sql; // the column's type and the inserted value
    TDialect Dialect;
    const char* DecimalSeparator;
    const char* Expected;
};

class CodeDialectLiterals : public ::testing::TestWithParam<CodeLiteralCase> {};

TEST_P(CodeDialectLiterals, OneLiteralWhereverTheValueIsWritten)
{
    const auto& c = GetParam();
    WriterSetup setup(std::string("CREATE TABLE t (v ") + c.Sql + ");", c.Dialect);
    setup.Fixture.Choices.Blob = true;
    setup.Fixture.Regional.DecimalSeparator = c.DecimalSeparator;
    std::string literal, appended;
    const std::string block = setup.Write([&](TScriptWriter& script, const TNameMapper& names, TTable& table) {
        TDataWriter writer(script, setup.Dialect, setup.Fixture.Choices, names, setup.Progress);
        // FieldValueToSQL and AppendLiteral work on the current record, so the table has to be
        // placed on the first one before they are called.
        table.First();
        literal = writer.FieldValueToSQL(table.Field(0));
        // The text already in the buffer contains a comma. With a comma as decimal separator,
        // AppendLiteral may turn only its own number into the point form: "1,5, " followed by
        // 1234.5 must keep the first comma.
        appended = "1,5, ";
        writer.AppendLiteral(appended, table.Field(0));
        writer.ExportTableData(table);
    });
    EXPECT_EQ(literal, c.Expected);
    EXPECT_EQ(appended, "1,5, " + literal);
    EXPECT_EQ(block, "INSERT INTO t\r\n  (v)\r\n  VALUES (" + literal + ")" + setup.Dialect.FScriptTerm + "\r\n\r\n");

    // The same value in a table big enough to be read ahead, read each way.
    WriterSetup big(std::string("CREATE TABLE t (v ") + c.Sql + ");" + CopiesOfRows("t", 1199), c.Dialect);
    // One row from the case's own INSERT plus 1,199 copies make 1,200 equal rows, so the expected
    // script is the same statement 1,200 times and a single blank line after the last.
    big.Fixture.Choices.Blob = true;
    big.Fixture.Regional.DecimalSeparator = c.DecimalSeparator;
    std::string inserts;
    for (int i = 0; i < 1200; ++i)
        inserts += "INSERT INTO t\r\n  (v)\r\n  VALUES (" + literal + ")" + big.Dialect.FScriptTerm + "\r\n";
    // The read-ahead mode may change how rows are fetched, but not a byte of the script.
    for (const TReadAheadMode way : kReadWays) {
        big.Fixture.Choices.ReadAhead = way;
        EXPECT_EQ(big.Write([&](TScriptWriter& script, const TNameMapper& names, TTable& table) {
            TDataWriter(script, big.Dialect, big.Fixture.Choices, names, big.Progress).ExportTableData(table);
        }),
                  inserts + "\r\n")
            << "read " << ReadWayName(way);
    }
}

// Without a hex template a BLOB is written as a string under the string rules: the bytes 41 27 5A
// are A, quote and Z and give 'A''Z'. The float case also has an empty terminator, so its
// statement ends at the closing bracket.
INSTANTIATE_TEST_SUITE_P(
    Values, CodeDialectLiterals,
    ::testing::Values(
        CodeLiteralCase{"Integer", "INTEGER); INSERT INTO t VALUES (-42", {}, ".", "-42"},
        CodeLiteralCase{
            "FloatInACommaRegion", "FLOAT); INSERT INTO t VALUES (1234.5", {.FScriptTerm = ""}, ",", "1234.5"},
        CodeLiteralCase{"BooleanWord", "BOOLEAN); INSERT INTO t VALUES (1", {.FValueBoolTrue = "1"}, ".", "1"},
        CodeLiteralCase{"TextWithEscapeAndDelimiter",
                        "TEXT); INSERT INTO t VALUES ('a\\''b'",
                        {.FStrDelim = "'", .FStrEscape = "\\"},
                        ".",
                        "'a\\\\''b'"},
        CodeLiteralCase{"TextWithCarriageReturn",
                        "TEXT); INSERT INTO t VALUES ('a' || char(13) || 'b'",
                        {.FStrDelim = "'", .FStrCr = "'||char(13)||'"},
                        ".",
                        "'a'||char(13)||'b'"},
        CodeLiteralCase{
            "BlobAsHex", "BLOB); INSERT INTO t VALUES (x'00FF'", {.FBlobLiteral = "0x%HEX%"}, ".", "0x00FF"},
        CodeLiteralCase{"BlobAsStringWithoutHexTemplate",
                        "BLOB); INSERT INTO t VALUES (x'41275A'",
                        {.FStrDelim = "'"},
                        ".",
                        "'A''Z'"},
        CodeLiteralCase{"DateWithPattern",
                        "DATE); INSERT INTO t VALUES ('1999-12-31'",
                        {.FDateTimeDelim = "#", .FFormatDate = "yyyy-mm-dd"},
                        ".",
                        "#1999-12-31#"},
        CodeLiteralCase{"TextInADateColumnWithoutDateDelimiter",
                        "DATE); INSERT INTO t VALUES ('x''y'",
                        {.FStrDelim = "'", .FDateTimeDelim = ""},
                        ".",
                        "'x''y'"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StructureWriter, TakesColumnTypesFromACodeDialect)
{
    // Designated initializers have to follow the order in which TDialect declares its members. The
    // terminator is appended exactly as given, so " GO" brings its own space.
    TDialect dialect{.FTableAppend = "s.", .FScriptTerm = " GO", .FCommentBegin = "--"};
    // Types are looked up by field type. None is set for BLOB, so pic becomes a commented line
    // between name and the primary key, while %FS% in the string template is replaced by the
    // column's size, 12.
    dialect.FTypeTemplates[ftInteger] = "INT";
    dialect.FTypeTemplates[ftString] = "NVARCHAR(%FS%)";
    WriterSetup setup("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(12), pic BLOB);", dialect);
    setup.Fixture.Choices.Drop = true;
    const std::string block = setup.Write([&](TScriptWriter& script, const TNameMapper& names, TTable& table) {
        TStructureWriter(script, setup.Dialect, setup.Fixture.Choices, names).ExportTableStructure(table);
    });
    EXPECT_EQ(block,
              "--  TABLE: s.t [t] \r\n\r\nDROP TABLE s.t GO\r\n\r\nCREATE TABLE s.t (\r\n  id INT,\r\n"
              "  name NVARCHAR(12),\r\n--  pic ???,\r\n  PRIMARY KEY (id)\r\n) GO\r\n\r\n\r\n");
}

} // namespace
} // namespace tabscribe::test
