// The forms a dialect's structure keys ask for, each with its default (the
// plain form) beside it: drops, descending indexes, index names, name
// lengths, NUMERIC precision, long strings and the row budget, and the
// tables and fields no target takes as they stand (no fields, repeated
// names). The dialects are built in code; the tables are real SQLite and
// dBase files.

#include "support/ExportFixture.h"

#include "demo/legacy/DbfBuilder.h"
#include "export/ColumnTypes.h"
#include "export/DataWriter.h"
#include "export/StructureWriter.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

// A small dialect with comments on and three type templates; every other key keeps the default of
// TDialect, so each test sets just the keys it is about. A field of a type other than these three
// needs its own template first, as the date test below adds one for ftDateTime.
TDialect BaseDialect()
{
    TDialect dialect{.FScriptTerm = ";", .FCommentBegin = "/*", .FCommentEnd = "*/", .FStrDelim = "'"};
    dialect.FTypeTemplates[ftInteger] = "INTEGER";
    dialect.FTypeTemplates[ftString] = "VARCHAR(%FS%)";
    // For numbers %FP% is the precision and %FS% the scale; for strings %FS% is the width.
    dialect.FTypeTemplates[ftBCD] = "NUMERIC(%FP%,%FS%)";
    return dialect;
}

// The structure (or data) section of the named tables, in order, written by
// one run's writers with the dialect given.
class Sections {
public:
    // The dialect is copied, so a change the caller makes to its own afterwards has no effect
    // here: a test that alters a key builds a new Sections. The fixture is held by reference and
    // must outlive this object.
    Sections(ExportFixture& fixture, const TDialect& dialect) : FFixture(fixture), FDialect(dialect) {}

    std::string Structure(const std::vector<std::string>& tables) { return Write(tables, true); }
    std::string Data(const std::vector<std::string>& tables) { return Write(tables, false); }

private:
    // Each call builds its own TNameMapper, and the tables of one call share it. A test about
    // names that clash between tables must therefore pass all of them in one call. Two calls agree
    // on a name because both work it out from the same choices, dialect and tables.
    std::string Write(const std::vector<std::string>& tables, bool structure)
    {
        // All calls use the same file. The text is read back before the next call writes it anew,
        // so a result holds one section only.
        const std::string path = (FFixture.dir / "part.sql").string();
        TScriptWriter script(path);
        const TNameMapper names(FFixture.Choices, FDialect);
        TSilentProgress progress;
        for (const std::string& name : tables) {
            TTable& table = FFixture.OpenTable(name);
            if (structure)
                TStructureWriter(script, FDialect, FFixture.Choices, names).ExportTableStructure(table);
            else
                TDataWriter(script, FDialect, FFixture.Choices, names, progress).ExportTableData(table);
        }
        // The script is closed before it is read, so that the file is complete. When a writer
        // throws, this line is not reached and the exception goes on to the test.
        script.Close();
        return ReadFile(path);
    }

    ExportFixture& FFixture;
    const TDialect FDialect;
};

// The match is exact to the byte, line ends (CR LF) included. A text that spans several lines thus
// checks their order and that no other line stands between them.
bool Has(const std::string& script, const std::string& text)
{
    return script.find(text) != std::string::npos;
}

// ---- DROP_TABLE, DROP_TABLE_END, RECREATE_TABLE -------------------------

struct DropCase {
    // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and no name twice.
    const char* Name;
    // "<default>" leaves the dialect's own value in place. An empty text is a value of its own
    // here: no drop statement.
    std::string DropTable;
    std::string DropTableEnd;
    // Empty leaves the default head, unlike DropTable, where empty is set as given.
    std::string RecreateTable;
    std::string Expected; // the lines from the drop to the create head
};

class DropForms : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropForms, WriteTheDialectsDropAndCreateHead)
{
    ExportFixture fixture("CREATE TABLE t (a INTEGER);");
    fixture.Choices.Drop = true;
    TDialect dialect = BaseDialect();
    // Without an opening comment mark no comments are written, so the script begins with the drop
    // or create statement and can be compared from its first byte.
    dialect.FCommentBegin.clear();
    if (GetParam().DropTable != "<default>")
        dialect.FDropTable = GetParam().DropTable;
    dialect.FDropTableEnd = GetParam().DropTableEnd;
    if (!GetParam().RecreateTable.empty())
        dialect.FRecreateTable = GetParam().RecreateTable;
    // The expected text runs up to the bracket that opens the field list. If that bracket is
    // missing, find gives npos and substr the whole script, which then fails the comparison and is
    // printed.
    const std::string script = Sections(fixture, dialect).Structure({"t"});
    EXPECT_EQ(script.substr(0, script.find(" (\r\n")), GetParam().Expected) << script;
}

// The terminator follows the drop text and DropTableEnd takes a line of its own: "... END" with
// "/" gives "... END;" and then "/". In the last case an empty drop text leaves out both the
// statement and the blank line after it, and the script starts at the create head.
INSTANTIATE_TEST_SUITE_P(
    Keys, DropForms,
    ::testing::Values(DropCase{"Default", "<default>", "", "", "DROP TABLE t;\r\n\r\nCREATE TABLE t"},
                      DropCase{"IfExists", "DROP TABLE IF EXISTS %TABLE%", "", "",
                               "DROP TABLE IF EXISTS t;\r\n\r\nCREATE TABLE t"},
                      DropCase{"PlsqlBlock", "BEGIN EXECUTE IMMEDIATE q'[DROP TABLE %TABLE%]'; END", "/", "",
                               "BEGIN EXECUTE IMMEDIATE q'[DROP TABLE t]'; END;\r\n/\r\n\r\nCREATE TABLE t"},
                      DropCase{"Recreate", "", "", "RECREATE TABLE", "RECREATE TABLE t"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RecreateTable, OnlyWhenTablesAreDropped)
{
    ExportFixture fixture("CREATE TABLE t (a INTEGER);");
    TDialect dialect = BaseDialect();
    dialect.FDropTable.clear();
    dialect.FRecreateTable = "RECREATE TABLE";
    // The line break in front is needed: "RECREATE TABLE t" also contains "CREATE TABLE t", so
    // without it the wrong head would pass. Comments stay on in this dialect, so there is a line
    // before the head to end.
    EXPECT_TRUE(Has(Sections(fixture, dialect).Structure({"t"}), "\r\nCREATE TABLE t (\r\n"));
}

// ---- INDEX_DESC and INDEX_NAME -----------------------------------------

constexpr const char* kIndexedSource
    = "CREATE TABLE a (x INTEGER PRIMARY KEY, fk INTEGER, b VARCHAR(5));"
      "CREATE INDEX fk ON a (fk);"
      "CREATE UNIQUE INDEX down ON a (fk DESC, b DESC);"
      "CREATE TABLE c (x INTEGER, fk INTEGER, a INTEGER);"
      "CREATE INDEX fk_ ON c (fk);" // SQLite keeps index names unique: fk_ stands for a second FK
      "CREATE INDEX ia ON c (a);"
      "CREATE INDEX \"my index\" ON c (x);";

TEST(IndexForms, DefaultsWriteTheIndexNameAndTheDescPrefix)
{
    ExportFixture fixture(kIndexedSource);
    fixture.Choices.Indexes = true;
    const std::string script = Sections(fixture, BaseDialect()).Structure({"a", "c"});
    // The prefix form has one DESC for the whole index, so the columns are listed without it: (fk
    // DESC, b DESC) becomes UNIQUE DESC INDEX with (fk, b).
    EXPECT_TRUE(Has(script, "CREATE INDEX fk ON a (fk);\r\nCREATE UNIQUE DESC INDEX down ON a (fk, b);\r\n")) << script;
    EXPECT_TRUE(Has(script, "CREATE INDEX ia ON c (a);\r\nCREATE INDEX \"my index\" ON c (x);\r\n")) << script;
}

TEST(IndexForms, ColumnsPutDescAfterEachColumn)
{
    ExportFixture fixture(kIndexedSource);
    fixture.Choices.Indexes = true;
    TDialect dialect = BaseDialect();
    // DESC now moves from the head to the columns; the ascending index must come out the same in
    // both forms.
    dialect.FIndexDescColumns = true;
    const std::string script = Sections(fixture, dialect).Structure({"a"});
    EXPECT_TRUE(Has(script, "CREATE UNIQUE INDEX down ON a (fk DESC, b DESC);\r\n")) << script;
    EXPECT_TRUE(Has(script, "CREATE INDEX fk ON a (fk);\r\n")) << script;
}

// Index field lists are joined by ";": a name that holds ";" or blanks at
// its ends is still its own field, not split or trimmed into another.
TEST(IndexForms, FieldNamesWithSemicolonsOrBlanksAtTheEndsAreFound)
{
    // The table holds each odd name and also the name a split or trim would make of it. A wrong
    // lookup would therefore find a real but different field, which the index "both" would show;
    // "plain" checks the other direction.
    ExportFixture fixture("CREATE TABLE t (\"semi;colon\" INTEGER, semi INTEGER, \" padded \" TEXT, padded TEXT);"
                          "CREATE INDEX both ON t (\"semi;colon\", \" padded \");"
                          "CREATE INDEX plain ON t (semi, padded);");
    fixture.Choices.Indexes = true;
    const std::string script = Sections(fixture, BaseDialect()).Structure({"t"});
    EXPECT_TRUE(Has(script, "CREATE INDEX both ON t (\"semi;colon\", \" padded \");\r\n")) << script;
    EXPECT_TRUE(Has(script, "CREATE INDEX plain ON t (semi, padded);\r\n")) << script;
}

TEST(IndexForms, ThePatternJoinsTableAndIndexAfterSubstitutionAndQuotesTheResult)
{
    ExportFixture fixture(kIndexedSource);
    fixture.Choices.Indexes = true;
    // Substitutions are written old=new. Both must take effect before the pattern is filled: index
    // fk_ on table c has to give Cities_fk, not c_fk_.
    fixture.Choices.IndexSub = {"fk_=fk"};
    fixture.Choices.TableSub = {"c=Cities"};
    TDialect dialect = BaseDialect();
    dialect.FIndexName = "%TABLE%_%INDEX%";
    const std::string script = Sections(fixture, dialect).Structure({"a", "c"});
    EXPECT_TRUE(Has(script, "CREATE INDEX a_fk ON a (fk);\r\n")) << script;
    EXPECT_TRUE(Has(script, "CREATE INDEX Cities_fk ON Cities (fk);\r\n")) << script;
    EXPECT_TRUE(Has(script, "CREATE INDEX Cities_ia ON Cities (a);\r\n")) << script;
    // Quotes go round the joined name as a whole. Quoting the index name first would leave quotes
    // in the middle: Cities_"my index".
    EXPECT_TRUE(Has(script, "CREATE INDEX \"Cities_my index\" ON Cities (x);\r\n")) << script;
}

TEST(IndexForms, CutIndexNamesStayDifferentAcrossTheRun)
{
    ExportFixture fixture(kIndexedSource);
    fixture.Choices.Indexes = true;
    fixture.Choices.IndexSub = {"fk_=fk"};
    TDialect dialect = BaseDialect();
    dialect.FIndexName = "IDX_%INDEX%_%TABLE%";
    dialect.FMaxNameLength = 6;
    // Both tables go into one call, as the two names can only meet within one TNameMapper.
    const std::string script = Sections(fixture, dialect).Structure({"a", "c"});
    // IDX_fk_a and IDX_fk_c both cut to IDX_fk: the second takes a suffix
    // within the six bytes.
    EXPECT_TRUE(Has(script, "CREATE INDEX IDX_fk ON a (fk);\r\n")) << script;
    // The suffix counts towards the limit: "_2" takes two of the six bytes, so IDX_fk_c keeps only
    // "IDX_" and becomes IDX__2, with two underscores.
    EXPECT_TRUE(Has(script, "CREATE INDEX IDX__2 ON c (fk);\r\n")) << script;
    EXPECT_TRUE(Has(script, "CREATE UNIQUE DESC INDEX IDX_do ON a")) << script;
}

// ---- INDEX_NAMESPACE and INDEX_NOT_ON ------------------------------------

// Where indexes share the tables' namespace, an index name never meets a
// table's, also a table that comes later in the run, nor after the cut to
// MAX_NAME_LENGTH; elsewhere the names stay as they were.
TEST(IndexForms, IndexNamesKeepApartFromTableNamesWhereTheyShareANamespace)
{
    // The pattern makes t_i from table t and index i, which is also the name of the next table.
    // The two long table names differ only in their eleventh character, so a cut to 8 bytes makes
    // them equal.
    const char* sql = "CREATE TABLE t (id INTEGER, i INTEGER); CREATE INDEX i ON t (i);"
                      "CREATE TABLE t_i (a INTEGER);"
                      "CREATE TABLE abcdefghij1 (a INTEGER); CREATE INDEX k ON abcdefghij1 (a);"
                      "CREATE TABLE abcdefghij2 (a INTEGER); CREATE INDEX k2 ON abcdefghij2 (a);";
    const std::string dialect = "[SQLDEF]\nFIELD_INTEGER=INTEGER\nINDEX_NAME=%TABLE%_%INDEX%\n";
    ExportFixture shared(sql, dialect + "INDEX_NAMESPACE=tables\n");
    std::string script = shared.Run();
    // The table t_i is written after this index, yet the index is the one to give way. The table
    // names must therefore be known before the first index is named.
    EXPECT_TRUE(Has(script, "CREATE INDEX t_i_2 ON t (i);\r\n")) << script;
    EXPECT_TRUE(Has(script, "CREATE TABLE t_i (\r\n")) << script;

    // Without INDEX_NAMESPACE the index may carry the same name as the table t_i and takes no
    // suffix.
    ExportFixture own(sql, dialect);
    script = own.Run();
    EXPECT_TRUE(Has(script, "CREATE INDEX t_i ON t (i);\r\n")) << script;

    // Cut to 8 bytes: both tables and both indexes begin "abcdefgh".
    ExportFixture cut(sql, dialect + "INDEX_NAMESPACE=TABLES\nMAX_NAME_LENGTH=8\n");
    script = cut.Run();
    EXPECT_TRUE(Has(script, "CREATE TABLE abcdefgh (\r\n")) << script;
    EXPECT_TRUE(Has(script, "CREATE TABLE abcdef_2 (\r\n")) << script;
    // Tables and indexes share one count here: abcdefgh and abcdef_2 are taken by the tables, so
    // the first index gets _3 and the second _4. The key's value is given in capitals this time
    // and must work like the lower-case one above.
    EXPECT_TRUE(Has(script, "CREATE INDEX abcdef_3 ON abcdefgh (a);\r\n")) << script;
    EXPECT_TRUE(Has(script, "CREATE INDEX abcdef_4 ON abcdef_2 (a);\r\n")) << script;
}

// An index on a column whose type the dialect lists (or whose type text is
// the same, as a long string's FIELD_STRING_LONG) is left out, named in a
// comment; the table's other indexes stay.
TEST(IndexForms, IndexesOnTypesTheTargetCannotIndexAreLeftOutWithAComment)
{
    // Column s is 10 wide with MAX_VARCHAR at 5, so it takes the long type "clob". That is the
    // text of ftMemo's CLOB but for the case, so its index goes too, although ftString is not in
    // INDEX_NOT_ON. In the index "both" the column id could be indexed, but one column that cannot
    // is enough to leave out the whole index.
    ExportFixture fixture("CREATE TABLE m (id INTEGER, note TEXT, s VARCHAR(10), photo BLOB);"
                          "CREATE INDEX bynote ON m (note); CREATE INDEX bys ON m (s);"
                          "CREATE INDEX both ON m (id, photo); CREATE INDEX byid ON m (id);",
                          "[SQLDEF]\nCOMMENT_BEGIN=/*\nCOMMENT_END=*/\nFIELD_INTEGER=INTEGER\n"
                          "FIELD_STRING=VARCHAR(%FS%)\nFIELD_MEMO=CLOB\nFIELD_BLOB=BLOB\nMAX_VARCHAR=5\n"
                          "FIELD_STRING_LONG=clob\nINDEX_NOT_ON=ftMemo, ftBlob\n");
    const std::string script = fixture.Run();
    EXPECT_TRUE(Has(script,
                    "/*  index bynote left out: the target cannot index the column note's type */\r\n"
                    "/*  index bys left out: the target cannot index the column s's type */\r\n"
                    "/*  index both left out: the target cannot index the column photo's type */\r\n"
                    "CREATE INDEX byid ON m (id);\r\n"))
        << script;
}

// PostgreSQL's system column names take a suffix like a repeated name; a
// closing quote inside a name becomes IDENT_QUOTE_REPLACE. Both are told in
// a comment, and the data section writes the same names.
TEST(FieldNames, SystemColumnNamesAndQuotesInsideNamesAreReplacedAndTold)
{
    // Names are compared without regard to case. For xmin the suffix _2 is already held by XMIN_2,
    // a real field that comes later, so it takes _3. CTID matches the listed ctid and finds _2
    // free. The doubled quotes are SQL's way to write one quote inside a name.
    ExportFixture fixture(
        "CREATE TABLE \"g\"\"h\" (xmin INTEGER, \"XMIN_2\" INTEGER, CTID INTEGER, \"a\"\"b\" INTEGER);"
        "CREATE INDEX byx ON \"g\"\"h\" (xmin, \"a\"\"b\");"
        "INSERT INTO \"g\"\"h\" VALUES (1, 2, 3, 4);",
        "[SQLDEF]\nCOMMENT_BEGIN=/*\nCOMMENT_END=*/\nFIELD_INTEGER=INTEGER\n"
        "SYSTEM_COLUMNS=xmin, ctid\nIDENT_QUOTE_REPLACE=_\n");
    fixture.Choices.Data = true;
    const std::string script = fixture.Run();
    EXPECT_TRUE(Has(script, "/*  TABLE: g\"h [g_h] */\r\n")) << script;
    EXPECT_TRUE(Has(script,
                    "/*  FIELD: xmin [xmin_3] renamed: the target keeps the name for a system column */\r\n"
                    "/*  FIELD: CTID [CTID_2] renamed: the target keeps the name for a system column */\r\n"
                    "/*  FIELD: a\"b [a_b] renamed: the target refuses \" in a name, even quoted */\r\n"))
        << script;
    // XMIN_2 keeps its name: the field that must be renamed looks for a free one and does not push
    // another aside.
    EXPECT_TRUE(Has(script,
                    "CREATE TABLE g_h (\r\n  xmin_3 INTEGER,\r\n  XMIN_2 INTEGER,\r\n  CTID_2 INTEGER,\r\n"
                    "  a_b INTEGER\r\n)"))
        << script;
    // The index has to name the columns as the table was created with them, or the target would
    // not find them.
    EXPECT_TRUE(Has(script, "CREATE INDEX byx ON g_h (xmin_3, a_b);\r\n")) << script;
    EXPECT_TRUE(Has(script, "INSERT INTO g_h\r\n  (xmin_3, XMIN_2, CTID_2, a_b)\r\n")) << script;
}

// ---- MAX_NAME_LENGTH for tables and fields -------------------------------

TEST(NameLength, TablesAndFieldsAreCutAtCharacterBoundariesAndKeptApart)
{
    // "Straße" is seven bytes long, as ß takes two, so both field names cut to the nine bytes of
    // "Straße_N".
    ExportFixture fixture(
        "CREATE TABLE \"customers_2019\" (\"Straße_Nummer\" INTEGER, \"Straße_Name\" INTEGER, short INTEGER);"
        "CREATE TABLE \"customers_2020\" (id INTEGER);");
    fixture.Choices.Data = true;
    TDialect dialect = BaseDialect();
    dialect.FMaxNameLength = 9;
    Sections sections(fixture, dialect);
    const std::string script = sections.Structure({"customers_2019", "customers_2020"});
    // "Straße" holds a two-byte character: nine bytes end inside "_" after it.
    EXPECT_TRUE(Has(script, "CREATE TABLE customers (\r\n")) << script;
    // The second table gives up two of its nine bytes for the suffix: "custome" and "_2".
    EXPECT_TRUE(Has(script, "CREATE TABLE custome_2 (\r\n")) << script;
    // The quotes round a name are not counted in the limit. The second field keeps the seven bytes
    // of "Straße" and adds "_2"; "short" is within the limit and stays as it is.
    EXPECT_TRUE(Has(script, "  \"Straße_N\" INTEGER,\r\n  \"Straße_2\" INTEGER,\r\n  short INTEGER\r\n")) << script;
    EXPECT_TRUE(Has(script, "/*  FIELD: Straße_Nummer [\"Straße_N\"] cut to 9 bytes */\r\n")) << script;
}

TEST(NameLength, BothSectionsOfARunWriteTheSameNames)
{
    // Only the second table has a row. Its INSERT must still say custome_2, so the suffix cannot
    // depend on which tables the data section has rows for.
    ExportFixture fixture("CREATE TABLE \"customers_2019\" (id INTEGER);"
                          "CREATE TABLE \"customers_2020\" (\"a_long_field\" INTEGER, \"a_long_field2\" INTEGER);"
                          "INSERT INTO customers_2020 VALUES (1, 2);",
                          "[SQLDEF]\nFIELD_INTEGER=INTEGER\nMAX_NAME_LENGTH=9\n");
    fixture.Choices.Tables = true;
    fixture.Choices.Data = true;
    const std::string script = fixture.Run();
    // Both fields cut to a_long_fi; the second keeps "a_long_" and adds "_2", which gives the
    // double underscore.
    EXPECT_TRUE(Has(script, "CREATE TABLE custome_2 (\r\n  a_long_fi INTEGER,\r\n  a_long__2 INTEGER\r\n")) << script;
    EXPECT_TRUE(Has(script, "INSERT INTO custome_2\r\n  (a_long_fi, a_long__2)\r\n")) << script;
}

TEST(NameLength, NoLimitKeepsLongNames)
{
    ExportFixture fixture("CREATE TABLE \"customers_2019\" (\"a_long_field\" INTEGER);");
    const std::string script = Sections(fixture, BaseDialect()).Structure({"customers_2019"});
    EXPECT_TRUE(Has(script, "CREATE TABLE customers_2019 (\r\n  a_long_field INTEGER\r\n);")) << script;
    // A FIELD comment is written for a changed name, so its absence shows that the name was left
    // alone.
    EXPECT_FALSE(Has(script, "FIELD:"));
}

// ---- Field-less tables and repeated field names (always) -----------------

class DbaseFolder : public ExportFixture {
public:
    // The base class needs a source of its own, so it gets a table that the tests do not open.
    DbaseFolder() : ExportFixture("CREATE TABLE unused (a INTEGER);")
    {
        std::filesystem::create_directory(dir / "tables");
        // The alias SRC now leads to the folder of dBase files, so a table opened by name, such as
        // EMPTY, is read from EMPTY.DBF there.
        WriteFile(dir / "aliases.ini", "[SRC]\nDRIVER=STANDARD\nPATH=tables\n");
    }
    // Writes the builder's bytes as a table file. It must be called before the table is opened.
    void Add(const std::string& name, const dbf::TDbfBuilder& builder)
    {
        WriteFile(dir / "tables" / name, builder.Bytes());
    }
};

TEST(FieldlessTable, IsSkippedWithACommentInBothSections)
{
    DbaseFolder folder;
    // Two records with no fields: the data section must not write an empty INSERT for each.
    folder.Add("EMPTY.DBF", dbf::TDbfBuilder(0x03).Record({}).Record({}));
    folder.Choices.Drop = true;
    Sections sections(folder, BaseDialect());
    const std::string skipped = "/*  skipped: the table has no fields, and a table needs one */\r\n\r\n";
    // The comparison covers the whole text, so it also shows that no drop statement is written for
    // a skipped table, although Drop is set above.
    EXPECT_EQ(sections.Structure({"EMPTY"}), "/*  TABLE: EMPTY [EMPTY] */\r\n\r\n" + skipped);
    EXPECT_EQ(sections.Data({"EMPTY"}), "/*  TABLE: EMPTY [EMPTY] */\r\n\r\n" + skipped);
}

TEST(FieldlessTable, WithoutCommentsNothingIsWritten)
{
    DbaseFolder folder;
    folder.Add("EMPTY.DBF", dbf::TDbfBuilder(0x03).Record({}));
    TDialect dialect = BaseDialect();
    // The notice of the skipped table is itself a comment, so without comment marks both sections
    // are empty, with no blank lines left over.
    dialect.FCommentBegin.clear();
    Sections sections(folder, dialect);
    EXPECT_EQ(sections.Structure({"EMPTY"}), "");
    EXPECT_EQ(sections.Data({"EMPTY"}), "");
}

// Shapefiles without attributes give the record length 0 as well.
TEST(FieldlessTable, WithRecordLengthZeroIsSkippedLikeTheOthers)
{
    DbaseFolder folder;
    std::string bytes = dbf::TDbfBuilder(0x03).Bytes();
    // Bytes 10 and 11 of a dBase header hold the record length. A reader that divides by it or
    // steps forward by it would fail or never end at 0.
    bytes[10] = bytes[11] = '\0';
    WriteFile(folder.dir / "tables" / "SHAPES.DBF", bytes);
    folder.Add("OTHER.DBF", dbf::TDbfBuilder(0x03).Field("A", 'C', 2).Record({"x"}));
    Sections sections(folder, BaseDialect());
    const std::string skipped = "/*  skipped: the table has no fields, and a table needs one */\r\n\r\n";
    EXPECT_EQ(sections.Structure({"SHAPES"}), "/*  TABLE: SHAPES [SHAPES] */\r\n\r\n" + skipped);
    // The table after the skipped one is still written: a skip does not end the run.
    EXPECT_TRUE(Has(sections.Data({"SHAPES", "OTHER"}), "VALUES ('x');"));
}

// Clipper keeps one index per .NTX file beside the table: the key at 22.
TEST(ClipperIndexes, FieldKeysAreCreatedOthersNamedInAComment)
{
    DbaseFolder folder;
    folder.Add("EMP.DBF", dbf::TDbfBuilder(0x03).Field("LAST", 'C', 10).Field("FIRST", 'C', 10).Record({"Doe", "Jo"}));
    // Writes an index file with just a header. The key text starts at byte 22 and ends at the
    // first zero byte, which the zero-filled string supplies.
    const auto ntx = [&](const std::string& name, const std::string& key) {
        std::string header(1024, '\0');
        header[0] = 6;
        header.replace(22, key.size(), key);
        WriteFile(folder.dir / "tables" / name, header);
    };
    // The file's name without its ending becomes the index name. The table prefix EMP-> is taken
    // off and the parts joined by + become the columns, in their order: (LAST, FIRST).
    ntx("empname.ntx", "EMP->LAST + EMP->FIRST");
    // A function call is not a column, so this key cannot become a plain index.
    ntx("empup.ntx", "UPPER(LAST)");
    folder.Choices.Indexes = true;
    const std::string script = Sections(folder, BaseDialect()).Structure({"EMP"});
    EXPECT_TRUE(Has(script,
                    "CREATE INDEX empname ON EMP (LAST, FIRST);\r\n"
                    "/*  index empup left out: its key UPPER(LAST) is no field and no fields joined by + */\r\n"))
        << script;
    TDialect silent = BaseDialect();
    silent.FCommentBegin.clear();
    silent.FCommentEnd.clear();
    EXPECT_FALSE(Has(Sections(folder, silent).Structure({"EMP"}), "empup")) << "no comments, no word";
}

// Visual FoxPro keeps 13:00:00 as 12:59:59.999 and shows 13:00:00.
TEST(VisualFoxProDateTime, MillisecondsShortOfTheSecondAreWrittenAsThatSecond)
{
    DbaseFolder folder;
    // Builds the eight bytes of a date-time field: the day number, then the milliseconds since
    // midnight, each as four bytes with the lowest first.
    const auto stamp = [](uint32_t day, uint32_t ms) {
        std::string bytes;
        for (const uint32_t part : {day, ms})
            for (int i = 0; i < 4; ++i)
                bytes += static_cast<char>(part >> (8 * i) & 0xFF);
        return bytes;
    };
    folder.Add("STAMPS.DBF",
               dbf::TDbfBuilder(0x30)
                   .Field("WHEN", 'T', 8)
                   .Record({stamp(2460346, 46799999)})   // 2024-02-05 12:59:59.999
                   .Record({stamp(2460346, 86399500)})   // 23:59:59.500
                   .Record({stamp(2460346, 45296400)})); // 12:34:56.400
    TDialect dialect = BaseDialect();
    dialect.FTypeTemplates[ftDateTime] = "TIMESTAMP";
    dialect.FDateTimeDelim = "'";
    // In this format nn is the minutes, as mm is the month. The colons are quoted so that they are
    // written as they stand.
    dialect.FFormatDateTime = "yyyy-mm-dd hh\":\"nn\":\"ss";
    const std::string data = Sections(folder, dialect).Data({"STAMPS"});
    // 13:00:00 is 46800000 ms and the record holds one less, so it goes up to the full second.
    EXPECT_TRUE(Has(data, "VALUES ('2024-02-05 13:00:00');")) << data;
    // Half a second goes up as well, and here it passes midnight: the date has to move on to the
    // 6th together with the time.
    EXPECT_TRUE(Has(data, "VALUES ('2024-02-06 00:00:00');")) << data;
    // 400 ms over the second are dropped. The value goes to the nearest second and not simply
    // upwards.
    EXPECT_TRUE(Has(data, "VALUES ('2024-02-05 12:34:56');")) << data;
}

TEST(RepeatedFieldNames, TakeTheFirstFreeSuffixBeforeSubstitution)
{
    DbaseFolder folder;
    folder.Add("POINTS.DBF",
               dbf::TDbfBuilder(0x03)
                   .Field("POINT_ID", 'C', 4)
                   .Field("POINT_ID_2", 'C', 4)
                   .Field("point_id", 'C', 4)
                   .Record({"a", "b", "c"}));
    // The third field repeats the first but for the case, and _2 belongs to a real field, so it
    // gets _3. The substitution is looked up with that new name; had it been applied first,
    // POINT_ID_3 would not have been there to match.
    folder.Choices.FieldSub = {"POINT_ID_3=third"};
    Sections sections(folder, BaseDialect());
    const std::string structure = sections.Structure({"POINTS"});
    EXPECT_TRUE(Has(structure, "/*  FIELD: point_id [third] renamed: an earlier field has the same name */\r\n\r\n"))
        << structure;
    EXPECT_TRUE(Has(structure, "  POINT_ID VARCHAR(4),\r\n  POINT_ID_2 VARCHAR(4),\r\n  third VARCHAR(4)\r\n"))
        << structure;
    const std::string data = sections.Data({"POINTS"});
    EXPECT_TRUE(Has(data, "  (POINT_ID, POINT_ID_2, third)\r\n  VALUES ('a', 'b', 'c');")) << data;
}

// ---- MAX_NUMERIC_PRECISION ----------------------------------------------

TEST(NumericPrecision, CapsTheColumnAndItsScale)
{
    TDialect dialect = BaseDialect();
    // The arguments are scale first, then precision, while the type text has the precision first.
    EXPECT_EQ(dialect.ColumnType(ftBCD, 4, 32), "NUMERIC(32,4)");
    dialect.FMaxNumericPrecision = 18;
    EXPECT_EQ(dialect.ColumnType(ftBCD, 4, 32), "NUMERIC(18,4)");
    // Full room for the 12 digits before the point would leave 6 of the 18 for the scale; it keeps
    // half of the cap, 9, instead. With 2 digits before the point the scale can have 16, and with
    // none all 18. A scale of 4 is below the half and stays whole, at the cost of the digits
    // before the point.
    EXPECT_EQ(dialect.ColumnType(ftBCD, 20, 32), "NUMERIC(18,9)") << "12 digits before the point keep 9";
    EXPECT_EQ(dialect.ColumnType(ftBCD, 18, 20), "NUMERIC(18,16)") << "dBase N(20,18): 2 before the point";
    EXPECT_EQ(dialect.ColumnType(ftBCD, 32, 32), "NUMERIC(18,18)");
    // A precision under the cap is left as it is.
    EXPECT_EQ(dialect.ColumnType(ftBCD, 2, 10), "NUMERIC(10,2)");
}

struct FitCase {
    const char* Text;
    // Precision comes first here, the other way round from ColumnType.
    int Precision, Scale;
    bool Fits;
};

TEST(NumericPrecision, DecimalFitsCountsSignificantDigitsOnly)
{
    // Zeros in front and at the end of the decimals do not count: -0001.2500 is 1.25 and fits 3,2.
    // The places of the scale stay reserved even when unused: 18,4 leaves 14 digits before the
    // point, so 15 are too many, and "10" does not fit 2,1, which leaves one.
    const FitCase cases[] = {
        {"12345678901234.5678", 18, 4, true},
        {"123456789012345.5", 18, 4, false},
        {"-0001.2500", 3, 2, true},
        {"1.255", 3, 2, false},
        {"0", 1, 0, true},
        {"-99999999999999.9999", 18, 4, true},
        {"10", 2, 1, false},
        {"0.000", 3, 3, true},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(DecimalFits(c.Text, c.Precision, c.Scale), c.Fits)
            << c.Text << " in " << c.Precision << "," << c.Scale;
}

TEST(NumericPrecision, AValueTheCappedColumnCannotHoldStopsTheRunByName)
{
    // The cap turns NUMERIC(30,2) into NUMERIC(18,2), which has room for 16 digits before the
    // point. The first amount has exactly 16 and passes; the second has 19 and must stop the run.
    ExportFixture fixture("CREATE TABLE money (id INTEGER, amount NUMERIC(30,2));"
                          "INSERT INTO money VALUES (1, 1234567890123456);"
                          "INSERT INTO money VALUES (2, 1234567890123456789);");
    TDialect dialect = BaseDialect();
    dialect.FMaxNumericPrecision = 18;
    Sections sections(fixture, dialect);
    EXPECT_TRUE(Has(sections.Structure({"money"}), "  amount NUMERIC(18,2)\r\n"));
    // Caught by hand, as the message is compared too: it has to give the table, the field, the
    // record counted from 1, and the value.
    try {
        sections.Data({"money"});
        FAIL() << "a value over 18 digits was written";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(),
                     "Table 'money', field 'amount', record 2: the value 1234567890123456789 does not fit "
                     "NUMERIC(18,2), the most digits the target holds");
    }
    // A cap of 0 means no limit, so the same value is written unchecked. A new Sections is needed,
    // since the one above keeps its copy of the dialect.
    dialect.FMaxNumericPrecision = 0;
    EXPECT_TRUE(Has(Sections(fixture, dialect).Data({"money"}), "1234567890123456789"));
}

// A number whose source sets no precision (PostgreSQL's plain numeric)
// takes the target's unbounded form; where that form has bounds, they are
// the digits every value is checked against.
TEST(NumericPrecision, ANumberWithoutPrecisionTakesTheUnboundedForm)
{
    // Digits of {0, 0} mean there are no bounds to check a value against. Where the type has
    // bounds, they must agree with its text, as in DECIMAL(65,30) with {65, 30}.
    const struct {
        const char* Dialect;
        const char* Type;
        std::pair<int, int> Digits;
    } shipped[] = {
        {"PostgreSQL", "NUMERIC", {0, 0}},        {"SQLite", "NUMERIC", {0, 0}},
        {"MySQL", "DECIMAL(65,30)", {65, 30}},    {"MSSQL", "DECIMAL(38,19)", {38, 19}},
        {"Oracle", "NUMBER(38,19)", {38, 19}},     {"Firebird", "NUMERIC(18,9)", {18, 9}},
    };
    for (const auto& c : shipped) {
        // These are the dialect files the program comes with, so a change to their number keys
        // must be matched in the table above.
        const TDialect d = TDialect::Load((SourceDir() / "dialects" / (std::string(c.Dialect) + ".SDF")).string());
        EXPECT_EQ(d.ColumnType(ftBCD, 0, 0), c.Type) << c.Dialect;
        EXPECT_EQ(d.NumericDigits(0, 0), c.Digits) << c.Dialect;
        EXPECT_EQ(d.NumericDigits(12, 2), std::pair(12, 2)) << c.Dialect << ": a bounded number keeps its digits";
    }
    TempDir dir;
    // With neither key given, the form is 38 digits with 19 decimals; a cap of 18 brings it down
    // to 18 and 9. Blanks round the two numbers are ignored. FIELD_BCD_UNBOUNDED gives the type
    // text itself and is used in place of the FIELD_BCD template.
    const struct {
        const char* Keys;
        const char* Type;
    } files[] = {
        {"FIELD_BCD=NUMERIC(%FP%,%FS%)\n", "NUMERIC(38,19)"},
        {"FIELD_BCD=NUMERIC(%FP%,%FS%)\nMAX_NUMERIC_PRECISION=18\n", "NUMERIC(18,9)"},
        {"FIELD_BCD=NUMERIC(%FP%,%FS%)\nUNBOUNDED_NUMERIC= 30 , 4\n", "NUMERIC(30,4)"},
        {"FIELD_BCD=DEC(%FP%,%FS%)\nFIELD_BCD_UNBOUNDED=DECFLOAT\n", "DECFLOAT"},
    };
    for (const auto& f : files) {
        WriteFile(dir / "d.SDF", std::string("[SQLDEF]\n") + f.Keys);
        EXPECT_EQ(TDialect::Load((dir / "d.SDF").string()).ColumnType(ftBCD, 0, 0), f.Type) << f.Keys;
    }
    // The key takes exactly two numbers. Refused are one number alone, a scale larger than the
    // precision, a negative number, three numbers, and a word.
    for (const char* wrong : {"65", "30,65", "-1,0", "65,30,1", "sixty"}) {
        WriteFile(dir / "d.SDF", std::string("[SQLDEF]\nUNBOUNDED_NUMERIC=") + wrong + "\n");
        EXPECT_THROW(TDialect::Load((dir / "d.SDF").string()), EConvertError) << wrong;
    }
}

// ---- MAX_VARCHAR, FIELD_STRING_LONG, ROW_SIZE_LIMIT -----------------------

std::vector<TFieldDef> Strings(const std::vector<int>& sizes)
{
    std::vector<TFieldDef> defs;
    for (size_t i = 0; i < sizes.size(); ++i)
        defs.push_back({"f" + std::to_string(i), ftString, sizes[i], 0});
    return defs;
}

TEST(LongStrings, WiderThanMaxVarcharTakeTheLongType)
{
    TDialect dialect = BaseDialect();
    dialect.FMaxVarchar = 100;
    // One width at the limit and one just over it: 100 still fits, 101 does not.
    const auto defs = Strings({100, 101});
    // The empty list in the last argument means that no field is indexed.
    EXPECT_EQ(ColumnTypes(defs, dialect, {}), (std::vector<std::string>{"VARCHAR(100)", "VARCHAR(101)"}))
        << "no long type: the limit is not applied";
    dialect.FFieldStringLong = "TEXT";
    EXPECT_EQ(ColumnTypes(defs, dialect, {}), (std::vector<std::string>{"VARCHAR(100)", "TEXT"}));
}

TEST(LongStrings, TheRowBudgetMovesTheWidestUnindexedStringsFirst)
{
    TDialect dialect = BaseDialect();
    dialect.FFieldStringLong = "TEXT";
    dialect.FRowSizeLimit = 500;
    dialect.FRowSizeCharBytes = 4;
    // 4 * (50 + 60 + 60 + 10) + 4 * 2 + 20 (the integer) = 748 bytes.
    std::vector<TFieldDef> defs = Strings({50, 60, 60, 10});
    // A string costs 4 bytes for each character and 2 more, so f2 takes 242 bytes, and 20 once it
    // is TEXT: 222 saved. That leaves 526, still over 500, so f0 follows and saves 182. The index
    // flags go by position and need one for this field as well.
    defs.push_back({"n", ftInteger, 0, 0});
    // f1 is indexed: f2 (60) goes first, then f0 (50): 748 - 222 - 182 = 344.
    const std::vector<bool> indexed{false, true, false, false, false};
    EXPECT_EQ(ColumnTypes(defs, dialect, indexed),
              (std::vector<std::string>{"TEXT", "VARCHAR(60)", "TEXT", "VARCHAR(10)", "INTEGER"}));
    // The limit now equals the row's size exactly, which still counts as fitting.
    dialect.FRowSizeLimit = 748;
    EXPECT_EQ(ColumnTypes(defs, dialect, indexed)[2], "VARCHAR(60)") << "a row that fits keeps every VARCHAR";
}

TEST(LongStrings, TheStructureSectionAppliesTheRowBudget)
{
    // The row takes 2 * 330 + 3 * 2 = 666 bytes. The widest column b is indexed and stays, so c
    // goes: 222 bytes become 20 and the row is down to 464, which leaves a alone. The index counts
    // although this test does not set Choices.Indexes.
    ExportFixture fixture("CREATE TABLE wide (a VARCHAR(100), b VARCHAR(120), c VARCHAR(110));"
                          "CREATE INDEX wide_b ON wide (b);");
    TDialect dialect = BaseDialect();
    dialect.FFieldStringLong = "TEXT";
    dialect.FRowSizeLimit = 500;
    dialect.FRowSizeCharBytes = 2;
    const std::string script = Sections(fixture, dialect).Structure({"wide"});
    EXPECT_TRUE(Has(script, "  a VARCHAR(100),\r\n  b VARCHAR(120),\r\n  c TEXT\r\n")) << script;
}

// ---- The keys as a dialect file gives them -------------------------------

TEST(StructureKeys, ReadFromTheDialectFileWithDefaultsForMissingKeys)
{
    TempDir dir;
    WriteFile(dir / "d.SDF",
              "[SQLDEF]\nDROP_TABLE=\nRECREATE_TABLE=RECREATE TABLE\nINDEX_DESC=columns\n"
              "INDEX_NAME=%TABLE%_%INDEX%\nMAX_NAME_LENGTH=31\nMAX_NUMERIC_PRECISION=18\n"
              "MAX_VARCHAR=8191\nFIELD_STRING_LONG=BLOB\nROW_SIZE_LIMIT=8126\nROW_SIZE_CHAR_BYTES=4\n");
    const TDialect d = TDialect::Load((dir / "d.SDF").string());
    // A key given with no value is not the same as a missing key: here it switches the drop
    // statement off, while e.SDF below, without the key, gets the default.
    EXPECT_EQ(d.FDropTable, "");
    EXPECT_EQ(d.FRecreateTable, "RECREATE TABLE");
    EXPECT_TRUE(d.FIndexDescColumns);
    EXPECT_EQ(d.FIndexName, "%TABLE%_%INDEX%");
    EXPECT_EQ(d.FMaxNameLength, 31);
    EXPECT_EQ(d.FMaxNumericPrecision, 18);
    EXPECT_EQ(d.FMaxVarchar, 8191);
    EXPECT_EQ(d.FFieldStringLong, "BLOB");
    EXPECT_EQ(d.FRowSizeLimit, 8126);
    EXPECT_EQ(d.FRowSizeCharBytes, 4);

    // The section is there but has none of the structure keys, so each of the values below is a
    // default.
    WriteFile(dir / "e.SDF", "[SQLDEF]\nDESCRIPTION=x\n");
    const TDialect e = TDialect::Load((dir / "e.SDF").string());
    EXPECT_EQ(e.FDropTable, "DROP TABLE %TABLE%");
    EXPECT_EQ(e.FDropTableEnd, "");
    EXPECT_EQ(e.FRecreateTable, "CREATE TABLE");
    EXPECT_FALSE(e.FIndexDescColumns);
    EXPECT_EQ(e.FIndexName, "%INDEX%");
    // None of these limits is negative by default, so a sum of 0 means that each is 0, which
    // stands for no limit.
    EXPECT_EQ(e.FMaxNameLength + e.FMaxNumericPrecision + e.FMaxVarchar + e.FRowSizeLimit, 0);

    // A value that cannot be read stops the load instead of quietly giving the default, which
    // would write a script with other limits than the file asks for.
    WriteFile(dir / "f.SDF", "[SQLDEF]\nMAX_NAME_LENGTH=thirty\n");
    EXPECT_THROW(TDialect::Load((dir / "f.SDF").string()), EConvertError);
    WriteFile(dir / "g.SDF", "[SQLDEF]\nINDEX_DESC=SUFFIX\n");
    EXPECT_THROW(TDialect::Load((dir / "g.SDF").string()), EConvertError);
    WriteFile(dir / "h.SDF", "[SQLDEF]\nINDEX_NAMESPACE=SCHEMA\n");
    EXPECT_THROW(TDialect::Load((dir / "h.SDF").string()), EConvertError);
    // INDEX_NOT_ON takes the names of field types, such as ftMemo. CLOB is a type of the target,
    // so it is refused even beside a valid entry.
    WriteFile(dir / "i.SDF", "[SQLDEF]\nINDEX_NOT_ON=ftMemo,CLOB\n");
    EXPECT_THROW(TDialect::Load((dir / "i.SDF").string()), EConvertError);
}

} // namespace
} // namespace tabscribe::test
