// Foreign keys as the target gets them: after the data, or in CREATE TABLE
// where the dialect says so, with the rules the target has; a key the
// target cannot take is a comment line and a report entry. The sources are
// real SQLite files; the SQLite target is checked by loading the script,
// twice, into a real database with its key checks on.

#include "export/ExportRun.h"
#include "support/ExportFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tabscribe::test {
namespace {

// Runs exports over small sources and checks parts of the script, and in some tests the run's
// report, against the foreign key rules. The parameterized cases put their own child table and
// dialect keys after a shared parent and a shared dialect. Where the report matters too, a test
// builds session, progress and report by hand, executes the run and then reads the script file.
// The tests on the SQLite dialect load the script into a database, switch key checks on for that
// connection and try rows that must be refused or accepted. The Paradox tests first replace the
// fixture's source with copies of sample tables.
const std::string kDialect = "[SQLDEF]\nDESCRIPTION=Test\nSCRIPT_TERM=;\nCOMMENT_BEGIN=/*\nCOMMENT_END=*/\n"
                             "STR_DELIM='\nIDENT_QUOTE_BEGIN=\"\nIDENT_QUOTE_END=\"\n"
                             "FIELD_INTEGER=INTEGER\nFIELD_LARGEINT=BIGINT\nFIELD_STRING=VARCHAR(%FS%)\n"
                             "DROP_TABLE=DROP %TABLE%\n";
// The two rule lists differ on purpose: SET NULL is allowed on delete but not on update, so ON
// UPDATE SET NULL is the rule the cases below see dropped. RESTRICT is in neither list.
const std::string kAlter = "FOREIGN_KEY=ADD %NAME% ON %TABLE% (%FIELDS%) TO %PARENT% (%PARENT_FIELDS%)%RULES%\n"
                           "FOREIGN_KEY_DELETE_RULES=CASCADE, SET NULL\nFOREIGN_KEY_UPDATE_RULES=CASCADE\n";
// Has no FOREIGN_KEY line, so the key can only go into CREATE TABLE. Joined with kAlter it would
// no longer test that path.
const std::string kClause = "FOREIGN_KEY_CLAUSE=KEY %NAME% (%FIELDS%) TO %PARENT% (%PARENT_FIELDS%)%RULES%\n"
                            "FOREIGN_KEY_DELETE_RULES=CASCADE\n";
// p has two keys to refer to, id and the pair (v, w). The field v alone is no key, which the case
// ToFieldsThatAreNoKeyIsAComment relies on; making v unique would turn its comment line into a
// real key.
const std::string kParent = "CREATE TABLE p (id INTEGER PRIMARY KEY, v INTEGER, w INTEGER, UNIQUE (v, w));"
                            "INSERT INTO p VALUES (1, 2, 3);";

bool Has(const std::string& script, const std::string& text)
{
    return script.find(text) != std::string::npos;
}

struct KeyCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* Name;
    std::string Keys;     // the dialect's foreign key keys
    std::string Source;   // SQL of the source, after kParent
    std::string Expected; // a part of the script
};

class ForeignKeyForms : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ForeignKeyForms, FollowTheDialect)
{
    const KeyCase& c = GetParam();
    // The case's keys are appended as plain lines, which works because kDialect ends with a line
    // break inside its one section, [SQLDEF]. The source is joined the same way, so kParent must
    // end with a semicolon.
    ExportFixture fixture(kParent + c.Source, kDialect + c.Keys);
    // The first case looks for the last INSERT before the keys and so needs the data; the others
    // match text that is not an INSERT.
    fixture.Choices.Data = true;
    const std::string script = fixture.Run();
    EXPECT_TRUE(Has(script, c.Expected)) << script;
}

// In NamesCutAndUnique both keys are held to six characters. The name pid_fk is taken by the third
// table, so the key on pid gets pid__2, its tail giving way to a number and the length staying
// six; pid2_f is free and stays as cut. In InCreateTable the key on q names the table later before
// that table is created, and is still declared in place.
INSTANTIATE_TEST_SUITE_P(
    Keys, ForeignKeyForms,
    ::testing::Values(
        // After the last INSERT, with the rules the target has.
        KeyCase{"AfterTheDataWithItsRules", kAlter,
                "CREATE TABLE c (k INTEGER, pid INTEGER REFERENCES p (id) ON DELETE CASCADE ON UPDATE CASCADE);"
                "INSERT INTO c VALUES (5, 1);",
                "  VALUES (5, 1);\r\n\r\n/*  FOREIGN KEYS */\r\n\r\n"
                "ADD c_pid_fkey ON c (pid) TO p (id) ON DELETE CASCADE ON UPDATE CASCADE;\r\n"},
        // REFERENCES without fields names the parent's primary key.
        KeyCase{"ToTheParentsPrimaryKey", kAlter, "CREATE TABLE c (pid INTEGER REFERENCES P);",
                "ADD c_pid_fkey ON c (pid) TO p (id);\r\n"},
        KeyCase{"OfSeveralFieldsToAUniqueKey", kAlter,
                "CREATE TABLE c (a INTEGER, b INTEGER, FOREIGN KEY (a, b) REFERENCES p (v, w));",
                "ADD c_a_b_fkey ON c (a, b) TO p (v, w);\r\n"},
        // RESTRICT where the target lacks it is its default; another rule
        // it lacks is named.
        KeyCase{"WithoutARuleTheTargetLacks", kAlter,
                "CREATE TABLE c (pid INTEGER REFERENCES p (id) ON DELETE RESTRICT ON UPDATE SET NULL);",
                "/*  foreign key (pid) -> p (id) of c: ON UPDATE SET NULL left out: the target has no such rule */"
                "\r\nADD c_pid_fkey ON c (pid) TO p (id);\r\n"},
        KeyCase{"ToATableNotExportedIsAComment", kAlter, "CREATE TABLE c (pid INTEGER REFERENCES gone (id));",
                "/*  foreign key (pid) -> gone (id) of c: left out: its parent table gone is not exported */\r\n"},
        KeyCase{"ToFieldsThatAreNoKeyIsAComment", kAlter, "CREATE TABLE c (pid INTEGER REFERENCES p (v));",
                "(pid) -> p (v) of c: left out: the fields it refers to are no primary or unique key of p that the "
                "script creates */"},
        // A column the target has no type for is left out, and its key too.
        KeyCase{"OfAFieldLeftOutIsAComment", kAlter, "CREATE TABLE c (pid BLOB REFERENCES p (id));",
                "(pid) -> p (id) of c: left out: its field pid is left out */"},
        KeyCase{"WithoutAFormIsAComment", "", "CREATE TABLE c (pid INTEGER REFERENCES p (id));",
                "(pid) -> p (id) of c: left out: the target has no form for foreign keys */"},
        // Names cut to the target's length stay apart from each other and
        // from the tables' names.
        KeyCase{"NamesCutAndUnique", kAlter + "MAX_NAME_LENGTH=6\nFOREIGN_KEY_NAME=%KEY%\n",
                "CREATE TABLE c (pid INTEGER REFERENCES p (id), pid2 INTEGER REFERENCES p (id));"
                "CREATE TABLE pid_fk (x INTEGER);",
                "ADD pid__2 ON c (pid) TO p (id);\r\nADD pid2_f ON c (pid2) TO p (id);\r\n"},
        // Where the target adds no key later, CREATE TABLE declares it,
        // also to a table that comes later.
        KeyCase{"InCreateTable", kClause,
                "CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p (id) ON DELETE CASCADE,"
                " q INTEGER REFERENCES later (id));"
                "CREATE TABLE later (id INTEGER PRIMARY KEY);",
                "  id INTEGER,\r\n  pid INTEGER,\r\n  q INTEGER,\r\n  PRIMARY KEY (id),\r\n"
                "  KEY c_pid_fkey (pid) TO p (id) ON DELETE CASCADE,\r\n  KEY c_q_fkey (q) TO later (id)\r\n);"},
        KeyCase{"InCreateTableLeftOutBeforeIt", kClause, "CREATE TABLE c (pid INTEGER REFERENCES gone (id));",
                "/*  foreign key (pid) -> gone (id) of c: left out: its parent table gone is not exported */\r\n"
                "CREATE TABLE c (\r\n  pid INTEGER\r\n);"}),
    [](const auto& info) { return info.param.Name; });

TEST(ForeignKeys, AReferencedTableIsDroppedWithTheDialectsOtherForm)
{
    // p is referenced by c, and nothing refers to c, so one script shows both drop forms:
    // DROP_TABLE_REFERENCED for p and the plain DROP_TABLE for c.
    ExportFixture fixture(kParent + "CREATE TABLE c (pid INTEGER REFERENCES p (id));",
                          kDialect + kAlter + "DROP_TABLE_REFERENCED=DROP %TABLE% AND ITS KEYS\n");
    fixture.Choices.Drop = true;
    const std::string script = fixture.Run();
    EXPECT_TRUE(Has(script, "DROP p AND ITS KEYS;\r\n")) << script;
    EXPECT_TRUE(Has(script, "DROP c;\r\n")) << script;
}

// Without a form to drop a referenced table (Firebird's RECREATE TABLE
// refuses one), a script that drops its tables would fail on its next load:
// the key is a comment and a report entry; without Drop it is written.
TEST(ForeignKeys, AScriptThatDropsItsTablesNeedsAFormToDropAReferencedOne)
{
    for (const bool drop : {true, false}) {
        ExportFixture fixture(kParent + "CREATE TABLE c (pid INTEGER REFERENCES p (id));", kDialect + kAlter);
        fixture.Choices.Drop = drop;
        // The run is spelled out instead of calling fixture.Run(), because the report is checked
        // as well as the script.
        TSession session = fixture.MakeSession();
        TSilentProgress progress;
        TRunReport report;
        TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices, report);
        const std::string script = ReadFile(fixture.Choices.ScriptFile);
        // Comparing with drop instead of testing for true makes both rounds check all three lines:
        // with Drop the key must be missing and the reason present in script and report, without
        // it the reverse.
        EXPECT_EQ(Has(script, "ADD c_pid_fkey ON c (pid) TO p (id);"), !drop) << script;
        EXPECT_EQ(Has(script, "would not load a second time"), drop) << script;
        EXPECT_EQ(ReportJson(report).find("would not load a second time") != std::string::npos, drop);
    }
}

TEST(ForeignKeys, LeftOutOrWeakenedAreReported)
{
    // One key is lost altogether, as gone is not in the source; the other is kept but loses its
    // update rule. The second has a constraint name, the first has none.
    ExportFixture fixture(kParent
                              + "CREATE TABLE c (pid INTEGER REFERENCES gone (id),"
                                " q INTEGER CONSTRAINT named REFERENCES p (id) ON UPDATE SET NULL);",
                          kDialect + kAlter);
    TSession session = fixture.MakeSession();
    TSilentProgress progress;
    TRunReport report;
    TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices, report);
    const TTableReport& child = report.Table("c");
    // An ASSERT, since the lines below index both entries and must not run on a shorter list.
    ASSERT_EQ(child.KeysLeftOut.size(), 2u);
    EXPECT_EQ(child.KeysLeftOut[0].Key, "(pid) -> gone (id)");
    EXPECT_EQ(child.KeysLeftOut[0].Reason, "left out: its parent table gone is not exported");
    // A weakened key shares the list with the lost one, although the key itself is still written.
    // Its reason starts with the rule and not with "left out:", which tells the two apart.
    EXPECT_EQ(child.KeysLeftOut[1].Reason, "ON UPDATE SET NULL left out: the target has no such rule");
    EXPECT_TRUE(Has(ReportSummary(report), "Foreign key (pid) -> gone (id) of c: left out")) << ReportSummary(report);
    EXPECT_TRUE(Has(ReportJson(report), "\"keys_left_out\": [{\"key\": \"(pid) -> gone (id)\", \"reason\": "))
        << ReportJson(report);
}

TEST(ForeignKeys, OffGiveTheScriptOfADialectWithoutTheKeys)
{
    // The dialect has both the key form and the special drop form, so the switch has to silence
    // two things: the added key and the other way of dropping p.
    ExportFixture fixture(kParent + "CREATE TABLE c (pid INTEGER REFERENCES p (id));",
                          kDialect + kAlter + "DROP_TABLE_REFERENCED=DROP %TABLE% AND ITS KEYS\n");
    fixture.Choices.Data = true;
    fixture.Choices.Drop = true;
    fixture.Choices.ForeignKeys = false;
    const std::string off = fixture.Run();
    // Only the dialect changes here; the choices stay, with ForeignKeys still false. The second
    // script is thus what a dialect that knows no foreign keys gives for the same source.
    fixture.SetDialect(kDialect);
    EXPECT_EQ(off, fixture.Run());
    // KEYS in the plural occurs in the heading FOREIGN KEYS and in the drop form AND ITS KEYS, but
    // not in PRIMARY KEY, so one search covers both.
    EXPECT_FALSE(Has(off, "KEYS")) << off;
}

// ---- the real SQLite dialect, loaded twice ---------------------------------

int Exec(sqlite3* db, const std::string& sql)
{
    // Gives back SQLite's result code and drops the message, so a statement refused by a key check
    // shows as a value other than SQLITE_OK.
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

TEST(SqliteTarget, RefusesAChildWithoutParentAfterLoadingTwice)
{
    // The parent's name has a space, so it has to be quoted in the key as well as in CREATE TABLE,
    // and REFERENCES names no field, so the primary key has to be found.
    ExportFixture fixture("CREATE TABLE \"o d\" (id INTEGER PRIMARY KEY, n VARCHAR(5));"
                          "CREATE TABLE c (k INTEGER PRIMARY KEY, pid INTEGER REFERENCES \"o d\" ON DELETE CASCADE);"
                          "INSERT INTO \"o d\" VALUES (1, 'a'); INSERT INTO c VALUES (10, 1);",
                          ReadFile(SourceDir() / "dialects" / "SQLite.SDF"));
    fixture.Choices.Data = true;
    // Without Drop the second load would run into the tables of the first.
    fixture.Choices.Drop = true;
    const std::string script = fixture.Run();
    const auto file = fixture.dir / "loaded.db";
    BuildSqliteDatabase(file, script);
    // The second load finds tables that already hold rows and a key between them, which is where a
    // wrong order or form of the drops would show.
    BuildSqliteDatabase(file, script);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    // SQLite keeps this setting per connection and has it off by default. Without it the row with
    // no parent below would be accepted, and the delete would not cascade.
    ASSERT_EQ(Exec(db, "PRAGMA foreign_keys = ON"), SQLITE_OK);
    // The only parent has id 1: a child with pid 2 is refused, and the same child with pid 1 goes
    // in. The second insert proves that the first failed for its parent and not for its form.
    EXPECT_NE(Exec(db, "INSERT INTO c VALUES (11, 2)"), SQLITE_OK) << script;
    EXPECT_EQ(Exec(db, "INSERT INTO c VALUES (11, 1)"), SQLITE_OK) << script;
    // Takes away the one parent of the rows 10 and 11, so the count below falls from two to zero
    // only if ON DELETE CASCADE reached the target.
    ASSERT_EQ(Exec(db, "DELETE FROM \"o d\""), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM c", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0) << "the cascade deletes the children";
    // The statement must be finalized before the close, as sqlite3_close refuses a connection that
    // still has one open.
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// ---- Paradox table lookups --------------------------------------------------

// Copies of mtdemo tables (with their index and .VAL files) as the
// fixture's source.
std::filesystem::path UseMtdemoTables(ExportFixture& fixture, std::initializer_list<const char*> tables)
{
    // The tables are copied so that a test may change their bytes without touching the samples;
    // the folder is returned for that purpose. A companion file that a table does not have is
    // skipped.
    const auto folder = fixture.dir / "px";
    std::filesystem::create_directory(folder);
    for (const std::string table : tables)
        for (const char* extension : {".DB", ".PX", ".VAL"})
            if (const auto file = SamplesDir() / "paradox" / "mtdemo" / (table + extension); exists(file))
                std::filesystem::copy_file(file, folder / (table + extension));
    // Points the alias SRC at the copies, so this must happen before a session is made or the
    // export is run.
    WriteFile(fixture.dir / "aliases.ini", "[SRC]\nDRIVER=STANDARD\nPATH=px\n");
    return folder;
}

TEST(ParadoxLookups, AreKeysThatTheLoadedScriptKeeps)
{
    // The source SQL creates no table, because the Paradox folder takes the place of the SQLite
    // source in the next line.
    ExportFixture fixture("SELECT 1;", ReadFile(SourceDir() / "dialects" / "SQLite.SDF"));
    UseMtdemoTables(fixture, {"PAYMENT", "CUSTOMER"});
    fixture.Choices.Data = true;
    fixture.Choices.Drop = true;
    const std::string script = fixture.Run();
    EXPECT_TRUE(Has(script, "FOREIGN KEY (\"Customer #\") REFERENCES CUSTOMER (\"Customer #\")")) << script;
    const auto file = fixture.dir / "loaded.db";
    BuildSqliteDatabase(file, script);
    BuildSqliteDatabase(file, script);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(Exec(db, "PRAGMA foreign_keys = ON"), SQLITE_OK);
    // No customer has the number 9999, while 1030 is one of the sample's customers. As both
    // inserts fill the same single field, the lookup is what separates them.
    EXPECT_NE(Exec(db, "INSERT INTO PAYMENT (\"Customer #\") VALUES ('9999')"), SQLITE_OK);
    EXPECT_EQ(Exec(db, "INSERT INTO PAYMENT (\"Customer #\") VALUES ('1030')"), SQLITE_OK);
    sqlite3_close(db);
}

TEST(ParadoxLookups, BrokenByTheRecordsAreACommentAndAReportEntry)
{
    ExportFixture fixture("SELECT 1;", kDialect + kAlter);
    const auto folder = UseMtdemoTables(fixture, {"PAYMENT", "CUSTOMER"});
    {
        // Customer 1030, whom three payments name, becomes 1031.
        std::fstream customer(folder / "CUSTOMER.DB", std::ios::in | std::ios::out | std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(customer), {}};
        // The offset is that of the first 1030 in the file. The replacement has the same length,
        // so nothing after it moves.
        const size_t at = bytes.find("1030");
        ASSERT_NE(at, std::string::npos);
        // The seek is also needed between reading and writing on one file stream. Reading through
        // istreambuf_iterator leaves the stream's end-of-file flag unset, so the seek and the
        // write still work.
        customer.seekp(static_cast<std::streamoff>(at));
        customer.write("1031", 4);
    }
    // The stream above has gone out of scope by now, so the changed bytes are in the file before
    // the session reads it.
    TSession session = fixture.MakeSession();
    TSilentProgress progress;
    TRunReport report;
    TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices, report);
    const std::string script = ReadFile(fixture.Choices.ScriptFile);
    // Kept in one string because the script's comment and the report entry must give the same
    // reason, word for word.
    const std::string reason = "left out: 3 records hold values of Customer # that CUSTOMER lacks (Paradox checks "
                               "a lookup only as a value is entered)";
    EXPECT_TRUE(Has(script, "/*  foreign key (Customer #) -> CUSTOMER (Customer #) of PAYMENT: " + reason + " */"))
        << script;
    // Stricter than looking for this one key: no key at all may be added, as the lookup to
    // CUSTOMER is the only one expected here.
    EXPECT_FALSE(Has(script, "ADD ")) << script;
    const TTableReport& payment = report.Table("PAYMENT");
    ASSERT_EQ(payment.KeysLeftOut.size(), 1u);
    EXPECT_EQ(payment.KeysLeftOut[0].Reason, reason);
}

} // namespace
} // namespace tabscribe::test
