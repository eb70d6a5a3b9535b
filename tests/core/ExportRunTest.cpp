// The run: the frame of the script and what each failure leaves on disk.

#include "support/ExportFixture.h"

#include "demo/legacy/DbfBuilder.h"
#include "export/ListEntryCheck.h"
#include "export/ScriptWriter.h"
#include "platform/Errors.h"

#include <algorithm>
#include <map>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

// Table b is created before a, so the database's order differs from the alphabetical one and a
// test can tell which the run follows. b holds one record and a none, which gives the progress
// test a table with a step and one without.
const char* kTwoTables = "CREATE TABLE b (id INTEGER PRIMARY KEY, name VARCHAR(10));"
                         "CREATE TABLE a (id INTEGER);"
                         "INSERT INTO b VALUES (1, 'x');";

// The text ends in a line break and [SQLDEF] is its only section, so a test can add keys by
// appending lines. INTEGER is the only field type with a mapping here.
const char* kCommentDialect = "[SQLDEF]\nDESCRIPTION=Test\nCOMMENT_BEGIN=/*\nCOMMENT_END=*/\nFIELD_INTEGER=INT\n";

// Records every progress call, to check the run drives the display as the window's dialog expects.
class RecordingProgress final : public TProgress {
public:
    void SetCaption(const std::string& caption) override { Calls.push_back("Caption " + caption); }
    void SetMessage(const std::string& message) override { Calls.push_back("Message " + message); }
    void SetProgress(int progress) override { Calls.push_back("Progress " + std::to_string(progress)); }
    void SetMax(int max) override { Calls.push_back("Max " + std::to_string(max)); }
    void Show() override
    {
        Calls.push_back("Show");
        // Show adds one and Hide takes one away, so 0 after a run means that no display was left
        // open, also when the run ended in an exception.
        ++Shown;
    }
    void StepIt() override { Calls.push_back("StepIt"); }
    void Hide() override
    {
        Calls.push_back("Hide");
        --Shown;
    }
    // Each call is logged as one string with its argument, in order of arrival. Comparing the
    // whole vector therefore checks order, values and missing or extra calls at once.
    std::vector<std::string> Calls;
    int Shown = 0;
};

TEST(ExportRun, WritesTheFrameWithCrLfAndNoByteOrderMark)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    fixture.Choices.Data = true;
    fixture.Choices.Header = {"-- header 1", "-- header 2"};
    fixture.Choices.Footer = {"-- footer"};
    const std::string script = fixture.Run();
    const auto lines = ScriptLines(script);
    // An ASSERT ends the test here if the script is too short; the indexes 0 to 5 below would
    // otherwise read past the end of the vector.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "-- header 1");
    EXPECT_EQ(lines[1], "-- header 2");
    EXPECT_EQ(lines[2], "/* TABLE CREATION */");
    EXPECT_EQ(lines[3], "/* DEFINITIONS: Test*/");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "/*  TABLE: b [b] */");
    // The search string spans the end of the line before, the data heading, the empty line and the
    // first table's comment. It matches only if the data section opens in exactly this sequence
    // and starts with b.
    EXPECT_NE(script.find("\r\n/*  TABLE DATA */\r\n\r\n/*  TABLE: b [b] */"), std::string::npos);
    EXPECT_EQ(lines.back(), "-- footer");
    EXPECT_EQ(script.substr(script.size() - 2), "\r\n");
    // The first line feed must directly follow the first carriage return. "-- header 1" has 11
    // characters, so the CR is at index 11 and the LF at 12. A bare LF in front of it would make
    // the left side smaller and the comparison fail.
    EXPECT_EQ(script.find('\n'), script.find("\r\n") + 1);
    // EF BB BF is the byte order mark of UTF-8, which would stand in the first three bytes of the
    // file.
    EXPECT_NE(script.substr(0, 3), "\xEF\xBB\xBF");
    // Tables in the database's order: b was created first.
    EXPECT_LT(script.find("TABLE: b"), script.find("TABLE: a"));
}

TEST(ExportRun, WithoutSectionsWritesHeaderAndFooterOnly)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    // Data is not set either and is off unless a test asks for it, so neither section is written.
    // The section headings go with their sections: the dialect has comment signs, yet only header
    // and footer remain.
    fixture.Choices.Tables = false;
    fixture.Choices.Header = {"H"};
    fixture.Choices.Footer = {"F"};
    EXPECT_EQ(fixture.Run(), "H\r\nF\r\n");
}

TEST(ExportRun, WithoutCommentBeginWritesNoCommentLines)
{
    ExportFixture fixture("CREATE TABLE a (id INTEGER);",
                          "[SQLDEF]\nDESCRIPTION=Test\nCOMMENT_END=*/\nFIELD_INTEGER=INT\n");
    // COMMENT_END alone has no effect: without COMMENT_BEGIN the comment lines are left out whole
    // rather than written with half their signs. The empty lines after the closing bracket stay.
    EXPECT_EQ(fixture.Run(), "CREATE TABLE a (\r\n  id INT\r\n);\r\n\r\n\r\n");
}

// The dialect's preamble follows the header; each table's INSERTs are
// wrapped in transactions of DATA_COMMIT_ROWS records (0: the whole
// table), and a table without records opens none.
TEST(ExportRun, WritesThePreambleAndWrapsEachTablesInsertsInTransactions)
{
    const char* sql = "CREATE TABLE a (id INTEGER); CREATE TABLE e (id INTEGER); CREATE TABLE b (id INTEGER);"
                      "INSERT INTO a VALUES (1), (2), (3), (4), (5); INSERT INTO b VALUES (6), (7);";
    // Table a has 5 records, e none and b 2. With 2 rows per transaction, a is split into 2 + 2 +
    // 1 and its last COMMIT comes at the end of the table, not after a full count. b starts a
    // transaction of its own, since the count does not carry over between tables. An empty value
    // acts like 0.
    const struct {
        const char* Rows;
        const char* Expected;
    } cases[] = {
        {"2", "BEGIN; a a COMMIT; BEGIN; a a COMMIT; BEGIN; a COMMIT; BEGIN; b b COMMIT;"},
        {"0", "BEGIN; a a a a a COMMIT; BEGIN; b b COMMIT;"},
        {"", "BEGIN; a a a a a COMMIT; BEGIN; b b COMMIT;"},
    };
    for (const auto& c : cases) {
        // The keys are appended to the shared dialect and land in its [SQLDEF] section. The
        // fixture is built anew for each case, so no case sees the script or the dialect of the
        // one before.
        ExportFixture fixture(sql,
                              std::string(kCommentDialect)
                                  + "SCRIPT_BEGIN=SET X;\nSCRIPT_BEGIN2=SET Y;\nDATA_BEGIN=BEGIN;\n"
                                    "DATA_COMMIT=COMMIT;\nDATA_COMMIT_ROWS="
                                  + c.Rows + "\n");
        fixture.Choices.Data = true;
        fixture.Choices.Header = {"-- header"};
        const auto lines = ScriptLines(fixture.Run());
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], "-- header");
        EXPECT_EQ(lines[1], "SET X;");
        EXPECT_EQ(lines[2], "SET Y;");
        EXPECT_EQ(lines[3], "");
        EXPECT_EQ(lines[4], "/* TABLE CREATION */");
        std::string data;
        for (const std::string& line : lines) {
            // The script is boiled down to its transaction lines and the table name of each
            // INSERT. "BEGIN;", "INSERT INTO a", "  (id)", "  VALUES (1);" becomes "BEGIN; a",
            // because the lines of columns and values match neither test. substr(12) cuts off
            // "INSERT INTO ", which is 12 characters long.
            if (line == "BEGIN;" || line == "COMMIT;")
                data += (data.empty() ? "" : " ") + line;
            else if (line.rfind("INSERT INTO ", 0) == 0)
                data += " " + line.substr(12);
        }
        EXPECT_EQ(data, c.Expected) << "DATA_COMMIT_ROWS=" << c.Rows;
    }
}

// Oracle and Firebird open a transaction by themselves: a dialect with a
// DATA_COMMIT alone writes the COMMIT lines only.
TEST(ExportRun, ACommitWithoutBeginIsWrittenAlone)
{
    ExportFixture fixture("CREATE TABLE a (id INTEGER); INSERT INTO a VALUES (1), (2), (3);",
                          "[SQLDEF]\nDESCRIPTION=Test\nFIELD_INTEGER=INT\nDATA_COMMIT=COMMIT;\nDATA_COMMIT_ROWS=2\n");
    fixture.Choices.Tables = false;
    fixture.Choices.Data = true;
    const std::string script = fixture.Run();
    // With 2 rows per commit, records 1 and 2 are followed by the first COMMIT, and record 3 by a
    // second one at the end of the table. The empty line closes the table's data and comes after
    // that COMMIT.
    EXPECT_EQ(script,
              "INSERT INTO a\r\n  (id)\r\n  VALUES (1);\r\nINSERT INTO a\r\n  (id)\r\n  VALUES (2);\r\n"
              "COMMIT;\r\nINSERT INTO a\r\n  (id)\r\n  VALUES (3);\r\nCOMMIT;\r\n\r\n");
}

TEST(ExportRun, DrivesTheProgressDisplayPerSection)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    fixture.Choices.Data = true;
    TSession session = fixture.MakeSession();
    RecordingProgress progress;
    TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices);
    // In the structure section a step is one table, hence Max 2 and two StepIt calls. In the data
    // section a step is one record: for each table the bar goes back to 0 and gets the table's
    // record count as maximum, 1 for b and 0 for a, so a has no StepIt. Each section has its own
    // pair of Show and Hide.
    const std::vector<std::string> expected = {"Caption Processing table structure",
                                               "Progress 0",
                                               "Max 2",
                                               "Show",
                                               "Message Processing b...",
                                               "StepIt",
                                               "Message Processing a...",
                                               "StepIt",
                                               "Hide",
                                               "Caption Processing table data",
                                               "Progress 0",
                                               "Max 1",
                                               "Show",
                                               "Message Processing b...",
                                               "Progress 0",
                                               "Max 1",
                                               "StepIt",
                                               "Message Processing a...",
                                               "Progress 0",
                                               "Max 0",
                                               "Hide"};
    EXPECT_EQ(progress.Calls, expected);
}

TEST(ExportRunFailure, AnUnknownAliasLeavesAnExistingScriptUntouched)
{
    ExportFixture fixture(kTwoTables);
    WriteFile(fixture.Choices.ScriptFile, "keep me");
    fixture.Choices.Alias = "NOSUCH";
    try {
        fixture.Run();
        // FAIL() returns from the test function at once, so a run that wrongly succeeds is
        // reported as such. An exception of another type is not caught below and fails the test as
        // well, which makes the type part of what is checked.
        FAIL() << "expected a failure";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("NOSUCH"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(fixture.Choices.ScriptFile), "keep me");
}

TEST(ExportRunFailure, AMissingDatabaseFileIsNamed)
{
    ExportFixture fixture(kTwoTables);
    // The file is removed after the fixture is set up, so the alias still points to it. A plain
    // SQLite open can create a missing file; the run must report the loss and not export an empty
    // database.
    std::filesystem::remove(fixture.dir / "source.db");
    try {
        fixture.Run();
        FAIL() << "expected a failure";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("source.db"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(fixture.Choices.ScriptFile));
}

TEST(ExportRunFailure, AScriptThatCannotBeCreatedIsNamed)
{
    ExportFixture fixture(kTwoTables);
    // The three names fail for different reasons: a folder on the path does not exist, the name is
    // empty, and the path is itself a folder. All must end in the same exception type, with a
    // message that names the path or, for the empty name, asks for one.
    for (const std::string& bad :
         {(fixture.dir / "no" / "such" / "out.sql").string(), std::string(), fixture.dir.Path().string()}) {
        fixture.Choices.ScriptFile = bad;
        try {
            fixture.Run();
            FAIL() << "expected a failure for '" << bad << "'";
        } catch (const EInOutError& e) {
            // No name at all asks for one rather than naming "".
            const std::string expected
                = bad.empty() ? "No script file given: choose the file to write the script to" : "\"" + bad + "\"";
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

TEST(ExportRunFailure, AFullDiskFailsTheRunWithAnIoError)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    // On Linux /dev/full can be opened, but each write to it fails with "No space left on device".
    // Buffered output may reach the device only at the last flush, so the error has to be checked
    // there too and not just at each line.
    fixture.Choices.ScriptFile = "/dev/full";
    try {
        fixture.Run();
        FAIL() << "expected a failure";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No space left"), std::string::npos) << e.what();
    }
}

TEST(ExportRunFailure, AVanishedDialectFileEndsTheRunBeforeTheScriptIsReplaced)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    WriteFile(fixture.Choices.ScriptFile, "keep me");
    // The path stays in the choices while the file is gone, as when it is deleted after being
    // selected. The run must read the dialect before it touches the script, or "keep me" would be
    // lost for nothing.
    std::filesystem::remove(fixture.Choices.TargetPath);
    try {
        fixture.Run();
        FAIL() << "expected a failure";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("dialect.SDF"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(fixture.Choices.ScriptFile), "keep me");
}

TEST(ExportRunFailure, NoSelectedTargetUsesEveryDefault)
{
    ExportFixture fixture("CREATE TABLE a (id INTEGER); INSERT INTO a VALUES (7);");
    fixture.Choices.TargetPath.clear();
    // Empty choices mean that no dialect is wanted, which is no error, unlike a path whose file is
    // missing. Without a mapping for INTEGER the column is left out of CREATE TABLE, so the
    // brackets are empty, while the INSERT still names id and writes its value.
    fixture.Choices.TargetDescription.clear();
    fixture.Choices.Data = true;
    EXPECT_EQ(fixture.Run(), "CREATE TABLE a (\r\n);\r\n\r\n\r\nINSERT INTO a\r\n  (id)\r\n  VALUES (7);\r\n\r\n");
}

TEST(ExportRunFailure, AValueThatDoesNotFitKeepsTheScriptSoFarAndHidesTheProgress)
{
    // SQLite lets an INTEGER column store text that is not a number, so 'two' gets into the source
    // as record 2. Record 1 is good, which shows how far the script is kept.
    ExportFixture fixture("CREATE TABLE a (id INTEGER); INSERT INTO a VALUES (1); INSERT INTO a VALUES ('two');",
                          kCommentDialect);
    fixture.Choices.Data = true;
    fixture.Choices.Footer = {"-- footer"};
    WriteFile(fixture.Choices.ScriptFile, "the last good script");
    TSession session = fixture.MakeSession();
    RecordingProgress progress;
    try {
        TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices);
        FAIL() << "expected a failure";
    } catch (const EDatabaseError& e) {
        // The message has to lead the user to the value by table, field and record number, and
        // also to the partial script. Records are counted from 1, so 'two' is in record 2.
        const std::string message = e.what();
        EXPECT_NE(message.find("'a'"), std::string::npos) << message;
        EXPECT_NE(message.find("'id'"), std::string::npos) << message;
        EXPECT_NE(message.find("record 2"), std::string::npos) << message;
        EXPECT_NE(message.find(PartialScriptName(fixture.Choices.ScriptFile)), std::string::npos) << message;
    }
    EXPECT_EQ(progress.Shown, 0);
    // The old script survives because the run writes elsewhere and takes its place only on
    // success. What was written up to the failure is kept under the partial name.
    EXPECT_EQ(ReadFile(fixture.Choices.ScriptFile), "the last good script");
    const std::string script = ReadFile(PartialScriptName(fixture.Choices.ScriptFile));
    EXPECT_NE(script.find("CREATE TABLE a"), std::string::npos);
    EXPECT_NE(script.find("VALUES (1);\r\n"), std::string::npos);
    // The failing value must not appear, and neither may the footer, which would make a broken-off
    // script look complete.
    EXPECT_EQ(script.find("two"), std::string::npos);
    EXPECT_EQ(script.find("-- footer"), std::string::npos);
}

TEST(ExportRunFailure, ATableThatCannotBeOpenedEndsTheRunAndKeepsTheScriptSoFar)
{
    ExportFixture fixture("CREATE TABLE unused (a INTEGER);", kCommentDialect);
    std::filesystem::create_directory(fixture.dir / "tables");
    // The file has a table's extension but no valid content, so it is listed as a table and fails
    // only when it is opened.
    WriteFile(fixture.dir / "tables" / "BROKEN.DB", std::string(100, '\x07'));
    // This replaces the alias SRC, which the fixture's choices use, so the run reads the folder
    // and not the SQLite database with the table \"unused\".
    WriteFile(fixture.dir / "aliases.ini", "[SRC]\nDRIVER=STANDARD\nPATH=tables\n");
    fixture.Choices.Header = {"-- header"};
    fixture.Choices.Footer = {"-- footer"};
    try {
        fixture.Run();
        FAIL() << "expected a failure";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("BROKEN.DB"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(fixture.Choices.ScriptFile));
    // The partial script ends after the section heading and its empty line, with no comment line
    // for BROKEN. The table is thus opened before anything about it is written. The footer is
    // missing, as in each failed run.
    EXPECT_EQ(ReadFile(PartialScriptName(fixture.Choices.ScriptFile)),
              "-- header\r\n/* TABLE CREATION */\r\n/* DEFINITIONS: Test*/\r\n\r\n");
}

TEST(ExportRunScript, ASuccessfulRunReplacesTheScriptWholeWithItsPermissionsAndLeavesNoOtherFile)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    WriteFile(fixture.Choices.ScriptFile, "old");
    // 0640 differs from the 0644 that a new file commonly gets. The check below can therefore tell
    // whether the mode was carried over from the replaced script or came from the process's
    // defaults.
    ASSERT_EQ(::chmod(fixture.Choices.ScriptFile.c_str(), 0640), 0);
    WriteFile(PartialScriptName(fixture.Choices.ScriptFile), "an older partial script");
    const std::string script = fixture.Run();
    EXPECT_NE(script.find("CREATE TABLE b"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(::stat(fixture.Choices.ScriptFile.c_str(), &status), 0);
    // st_mode also holds the file type; the mask 07777 leaves only the permission bits for the
    // comparison.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    for (const auto& entry : std::filesystem::directory_iterator(fixture.dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(ExportRunScript, AFailedRunReplacesAnOlderPartialScript)
{
    ExportFixture fixture("CREATE TABLE a (id INTEGER); INSERT INTO a VALUES ('x');", kCommentDialect);
    fixture.Choices.Data = true;
    // The older partial script has no CREATE TABLE, so finding that text afterwards proves that
    // the file holds the output of this run.
    WriteFile(PartialScriptName(fixture.Choices.ScriptFile), "an older partial script");
    EXPECT_THROW(fixture.Run(), EDatabaseError);
    EXPECT_FALSE(std::filesystem::exists(fixture.Choices.ScriptFile));
    EXPECT_NE(ReadFile(PartialScriptName(fixture.Choices.ScriptFile)).find("CREATE TABLE a"), std::string::npos);
}

// The script may not be any file the run reads; each case names one.
TEST(ExportRunScript, AScriptThatIsAnInputIsRefusedAndNothingIsTouched)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    std::filesystem::create_directory(fixture.dir / "tables");
    // The content is no valid table. If the run opened the table before comparing paths, it would
    // fail with a database error and not with the refusal expected below.
    WriteFile(fixture.dir / "tables" / "PARTS.DBF", "not read before the check");
    WriteFile(fixture.dir / "tables" / "PARTS.DBT", "memo");
    WriteFile(fixture.dir / "tables" / "PARTS.cpg", "ANSI 1250");
    WriteFile(fixture.dir / "aliases.ini",
              "[SRC]\nDRIVER=SQLITE\nPATH=source.db\n[FOLDER]\nDRIVER=STANDARD\nPATH=tables\n");
    struct Case {
        std::string Alias;
        std::filesystem::path Script;
        std::string What;
    };
    // Inputs are more than tables: the dialect, the aliases file, and the memo and .cpg files
    // beside a DBF count as well. The path through \"sub/..\" shows that files are compared, not
    // spellings; the folder sub is created before the loop so that this path can be resolved.
    const Case cases[] = {
        {"SRC", fixture.dir / "source.db", "a source file of alias SRC"},
        {"SRC", fixture.dir / "dialect.SDF", "the dialect file"},
        {"SRC", fixture.dir / "aliases.ini", "an aliases file"},
        {"SRC", fixture.dir / "sub" / ".." / "source.db", "a source file"},
        {"FOLDER", fixture.dir / "tables" / "PARTS.DBF", "a source file of alias FOLDER"},
        {"FOLDER", fixture.dir / "tables" / "parts.dbt", ""}, // no such file: a new script is fine
        {"FOLDER", fixture.dir / "tables" / "PARTS.DBT", "a source file of alias FOLDER"},
        {"FOLDER", fixture.dir / "tables" / "PARTS.cpg", "a source file of alias FOLDER"},
    };
    std::filesystem::create_directory(fixture.dir / "sub");
    for (const Case& c : cases) {
        if (c.What.empty())
            continue;
        const std::string before = ReadFile(c.Script);
        fixture.Choices.Alias = c.Alias;
        fixture.Choices.ScriptFile = c.Script.string();
        try {
            fixture.Run();
            // ADD_FAILURE records the failure and goes on, where FAIL would end the whole test, so
            // the remaining cases still run.
            ADD_FAILURE() << "expected a refusal for " << c.Script;
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.What), std::string::npos) << e.what();
            // The message must repeat the path as the user gave it, so \"sub/../source.db\" may
            // not be shown in a shortened form.
            EXPECT_NE(std::string(e.what()).find(c.Script.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadFile(c.Script), before) << c.Script;
        // A partial script beside the input would mean that the writer had been opened before the
        // refusal. The check has to come before any file is created.
        EXPECT_FALSE(std::filesystem::exists(PartialScriptName(c.Script.string()))) << c.Script;
    }
    std::filesystem::remove(fixture.dir / "tables" / "PARTS.DBT");
    // Neither spelling of new.sql exists yet, but both must count as the same file: a script is
    // often new, and the comparison cannot rely on the file being there.
    EXPECT_TRUE(IsSameFile((fixture.dir / "tables" / "new.sql").string(),
                           (fixture.dir / "sub" / ".." / "tables" / "new.sql").string()));
    EXPECT_FALSE(IsSameFile((fixture.dir / "tables" / "a.sql").string(), (fixture.dir / "tables" / "b.sql").string()));
}

TEST(ExportRunScript, OtherInputsOfTheFrontEndAreRefusedToo)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    WriteFile(fixture.dir / "header.txt", "-- header");
    fixture.Choices.ScriptFile = (fixture.dir / "header.txt").string();
    TSession session = fixture.MakeSession();
    RecordingProgress progress;
    TExportRun run(session, progress, fixture.Regional);
    // The run does not know of files that its caller has read, such as the one for --header. They
    // have to be passed before Execute, each with the wording that the refusal uses for it.
    run.SetOtherInputs({{(fixture.dir / "header.txt").string(), "the --header file"}});
    try {
        run.Execute(fixture.Choices);
        FAIL() << "expected a refusal";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("the --header file"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(fixture.dir / "header.txt"), "-- header");
}

TEST(ExportRunFolder, DanglingAndLoopingLinksArePassedOverAndNamed)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    std::filesystem::create_directory(fixture.dir / "tables");
    // A relative link target is resolved from the link's own folder, where GONE.DB does not exist.
    // LOOP1 and LOOP2 point at each other, so following either of them ends in an error and never
    // in a file.
    std::filesystem::create_symlink("GONE.DB", fixture.dir / "tables" / "DANGLING.DB");
    std::filesystem::create_symlink("LOOP2.DBF", fixture.dir / "tables" / "LOOP1.DBF");
    std::filesystem::create_symlink("LOOP1.DBF", fixture.dir / "tables" / "LOOP2.DBF");
    WriteFile(fixture.dir / "aliases.ini", "[SRC]\nDRIVER=STANDARD\nPATH=tables\n");
    TSession session = fixture.MakeSession();
    EXPECT_TRUE(session.GetTableNames("SRC").empty());
    std::vector<std::string> skipped = session.Database("SRC").SkippedEntries();
    // Directory entries come in no fixed order, so they are sorted before being compared by index.
    // rfind with position 0 then tests for a prefix, which leaves the wording of the reason open.
    std::sort(skipped.begin(), skipped.end());
    ASSERT_EQ(skipped.size(), 3u);
    EXPECT_EQ(skipped[0].rfind("DANGLING.DB: ", 0), 0u) << skipped[0];
    EXPECT_EQ(skipped[1].rfind("LOOP1.DBF: ", 0), 0u) << skipped[1];
    // A source without tables is no failure: the run completes and writes the headings of the
    // section with nothing below them.
    EXPECT_EQ(fixture.Run(), "/* TABLE CREATION */\r\n/* DEFINITIONS: Test*/\r\n\r\n");
}

// A script is written in place only where the path is no regular file,
// whatever its name says: a regular file under /dev/shm is replaced whole
// at the end like any other, so a failing run keeps the old one.
TEST(ScriptPlace, WrittenInPlaceOnlyWhereThePathIsNoRegularFile)
{
    TempDir dir;
    // The folder takes the name of the temporary directory, which keeps its path apart from that
    // of other tests using /dev/shm.
    const std::filesystem::path shm = std::filesystem::path("/dev/shm") / dir.Path().filename();
    std::filesystem::create_directories(shm);
    WriteFile(shm / "old.sql", "old");
    // Nobody reads from this pipe. A check that opened it for writing would block, so the kind of
    // file has to be found out without opening it.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        std::string Path;
        bool InPlace;
    };
    for (const Case& c : {Case{"/dev/null", true}, Case{"/dev/stdout", true}, Case{(dir / "pipe").string(), true},
                          Case{(shm / "old.sql").string(), false}, Case{(shm / "new.sql").string(), false},
                          Case{(dir / "new.sql").string(), false}})
        EXPECT_EQ(IsWrittenInPlace(c.Path), c.InPlace) << c.Path;
    {
        // The inner block makes the destructor run before the files are checked. Without Close()
        // it must leave old.sql as it was and keep the written line in old.sql.partial.
        TScriptWriter script((shm / "old.sql").string());
        script.WriteLine("half a script");
    } // goes without Close(), as a failed run
    EXPECT_EQ(ReadFile(shm / "old.sql"), "old");
    EXPECT_EQ(ReadFile(shm / "old.sql.partial"), "half a script\r\n");
    // This folder lies outside the temporary directory and has to be removed by hand.
    std::filesystem::remove_all(shm);
}

// Entries named like tables that are no regular files (a FIFO, a folder, a
// link to a device, a dangling link) are no tables: the run goes on and its
// report names each; a memo file in such a state is "not a regular file".
TEST(ExportRunFolder, EntriesThatAreNoFilesAreNamedInTheReport)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    const std::filesystem::path tables = fixture.dir / "tables";
    std::filesystem::create_directory(tables);
    ASSERT_EQ(::mkfifo((tables / "PIPE.DBF").c_str(), 0600), 0);
    std::filesystem::create_directory(tables / "FOLDER.DBF");
    // Reading /dev/zero never reaches an end, so this entry has to be turned away by its file type
    // before any of its content is read.
    std::filesystem::create_symlink("/dev/zero", tables / "ZERO.DB");
    std::filesystem::create_symlink("GONE.DB", tables / "DANGLING.DB");
    // A DBF memo field holds a reference into the memo file, here nine spaces and a 1 to fill the
    // width of 10. As it is not blank, exporting the record needs NOTES.DBT, which is a FIFO.
    WriteFile(tables / "NOTES.DBF", dbf::TDbfBuilder(0x83).Field("NOTE", 'M', 10).Record({"         1"}).Bytes());
    ASSERT_EQ(::mkfifo((tables / "NOTES.DBT").c_str(), 0600), 0);
    WriteFile(fixture.dir / "aliases.ini", "[SRC]\nDRIVER=STANDARD\nPATH=tables\n");
    fixture.Choices.Data = true;
    fixture.Choices.Blob = true;
    // Under this policy a value that cannot be read is noted in the report and the run goes on.
    // The memo would otherwise end the run, and there would be no complete report to check.
    fixture.Choices.OnError = TErrorPolicy::Null;
    TSession session = fixture.MakeSession();
    RecordingProgress progress;
    TExportRun run(session, progress, fixture.Regional);
    TRunReport report;
    run.Execute(fixture.Choices, report);
    std::vector<std::string> skipped = report.SkippedEntries;
    std::sort(skipped.begin(), skipped.end());
    ASSERT_EQ(skipped.size(), 4u);
    EXPECT_EQ(skipped[0].rfind("DANGLING.DB: ", 0), 0u) << skipped[0];
    EXPECT_EQ(skipped[1], "FOLDER.DBF: not a regular file (a folder), so no table");
    EXPECT_EQ(skipped[2], "PIPE.DBF: not a regular file (a FIFO), so no table");
    EXPECT_EQ(skipped[3], "ZERO.DB: not a regular file (a device), so no table");
    EXPECT_NE(ReportJson(report).find("\"skipped_entries\": [\""), std::string::npos);
    EXPECT_NE(ReportSummary(report).find("Passed over in the source: PIPE.DBF"), std::string::npos);
    // The memo that cannot be read is one value passed over, named for what it is.
    ASSERT_EQ(report.PassedOver.size(), 1u);
    EXPECT_NE(report.PassedOver[0].Reason.find("NOTES.DBT\" is not a regular file"), std::string::npos)
        << report.PassedOver[0].Reason;
    // The record still counts as exported, since only its memo value was passed over.
    EXPECT_EQ(report.Table("NOTES").Records, 1);
}

// The report names each table's code page and where it came from: the
// header (nothing more to say), the .cpg file, the texts, the fallback (with
// a .cpg file that names none known), or the alias that forces one.
TEST(ExportRunFolder, ReportSaysWhereEachCodePageCameFrom)
{
    using dbf::TDbfBuilder;
    ExportFixture fixture(kTwoTables, kCommentDialect);
    const std::filesystem::path tables = fixture.dir / "tables";
    std::filesystem::create_directory(tables);
    // HEAD and DOS hold the same text bytes, but only HEAD is built with a code page in its
    // header. This separates a page that is read from one that must be detected. The escape \\x81
    // ends before the s because s is no hex digit; a following letter from a to f would become
    // part of it.
    WriteFile(tables / "HEAD.DBF", TDbfBuilder(0x03, 0x02).Field("T", 'C', 10).Record({"Schl\x81ssel"}).Bytes());
    WriteFile(tables / "SHAPE.DBF", TDbfBuilder(0x03).Field("T", 'C', 10).Record({"h\xE1j"}).Bytes());
    WriteFile(tables / "SHAPE.cpg", "ANSI 1250\n");
    // Byte 0x81 has no character in CP1252 but is a letter in CP850. That one byte is what decides
    // the detection and what the report's text counts.
    WriteFile(tables / "DOS.DBF", TDbfBuilder(0x03).Field("T", 'C', 10).Record({"Schl\x81ssel"}).Bytes());
    WriteFile(tables / "ODD.DBF", TDbfBuilder(0x03).Field("T", 'C', 10).Record({"plain"}).Bytes());
    WriteFile(tables / "ODD.CPG", "SYSTEM");
    // Both aliases point to the same folder, so the difference in the results comes from CODEPAGE
    // alone. The forced page wins even over the header of HEAD and over SHAPE.cpg.
    WriteFile(fixture.dir / "aliases.ini",
              "[FOLDER]\nDRIVER=STANDARD\nPATH=tables\n[FORCED]\nDRIVER=STANDARD\nPATH=tables\nCODEPAGE=CP437!\n");
    // Each call opens a new session, so nothing learned under one alias can carry over to the
    // next. The map is keyed by table name, which keeps the comparison independent of the order in
    // the report.
    const auto codePages = [&fixture](const std::string& alias) {
        fixture.Choices.Alias = alias;
        TSession session = fixture.MakeSession();
        TSilentProgress progress;
        TRunReport report;
        TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices, report);
        std::map<std::string, std::string> byTable;
        for (const TTableReport& table : report.Tables)
            byTable[table.Name] = table.CodePage;
        return byTable;
    };
    const std::map<std::string, std::string> expected = {
        {"DOS",
         "CP850 (detected: the table names none; 1 byte of its texts is out of place in CP1252 (no character, "
         "or a symbol or a letter of the wrong case or script within a word), none in CP850)"},
        {"HEAD", "CP850"},
        {"ODD",
         "CP1252 (assumed: the table names none; set CODEPAGE= on the alias if its texts look wrong; "
         "ODD.CPG names no code page known: \"SYSTEM\")"},
        {"SHAPE", "CP1250 (from SHAPE.cpg)"},
    };
    EXPECT_EQ(codePages("FOLDER"), expected);
    const std::map<std::string, std::string> forced = {
        {"DOS", "CP437 (forced by the alias)"},
        {"HEAD", "CP437 (forced by the alias)"},
        {"ODD", "CP437 (forced by the alias)"},
        {"SHAPE", "CP437 (forced by the alias)"},
    };
    EXPECT_EQ(codePages("FORCED"), forced);
}

TEST(MessageForUser, AppendsAFullStopAfterCharactersThatSortAfterIt)
{
    // The last character decides: a full stop is added if its code is above that of \".\", 0x2E.
    // \"?\" (0x3F), \"/\" (0x2F) and letters are above it and get one, while \"!\" (0x21), \")\"
    // (0x29) and \".\" itself do not. An empty message has no last character and stays empty.
    EXPECT_EQ(MessageForUser("Disk full"), "Disk full.");
    EXPECT_EQ(MessageForUser("Done."), "Done.");
    EXPECT_EQ(MessageForUser("Why?"), "Why?.");
    EXPECT_EQ(MessageForUser("Stop!"), "Stop!");
    EXPECT_EQ(MessageForUser("(x)"), "(x)");
    EXPECT_EQ(MessageForUser("file /a/"), "file /a/.");
    EXPECT_EQ(MessageForUser(""), "");
}

// Hand-typed list lines that change nothing are never errors, but the user
// hears of them: a mistyped ignore entry would export what was meant to be
// left out.
TEST(ListEntries, SubstitutionLinesThatChangeNothingAreNamed)
{
    struct Case {
        const char* Line;
        const char* Fault; // nullptr: a working line
    } cases[] = {
        {"memotest", "has no \"=\""},
        {"=nothing", "names nothing before \"=\""},
        {"old=", "gives no name after \"=\""},
        {"old=new", nullptr},
        {"a=b=c", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Pointers to members let each line run through all three substitution lists, which have
        // to judge it alike. The choices are created anew inside the loop, so exactly one line can
        // cause a warning.
        for (TLines TExportChoices::*list : {&TExportChoices::TableSub, &TExportChoices::FieldSub,
                                              &TExportChoices::IndexSub}) {
            TExportChoices choices;
            (choices.*list) = {c.Line};
            const std::vector<std::string> warnings = MalformedListLines(choices);
            if (!c.Fault) {
                EXPECT_TRUE(warnings.empty()) << c.Line;
                // The working cases stop here. Going on would demand a warning and append a null
                // pointer to a string, which is undefined behaviour.
                continue;
            }
            ASSERT_EQ(warnings.size(), 1u) << c.Line;
            EXPECT_NE(warnings[0].find(std::string("'") + c.Line + "' " + c.Fault), std::string::npos) << warnings[0];
        }
    }
}

TEST(ListEntries, IgnoreEntriesThatNameNoFieldAreWarnedOfBeforeAndAfterTheRun)
{
    ExportFixture fixture(kTwoTables, kCommentDialect);
    fixture.Choices.Tables = true;
    fixture.Choices.Data = true;
    // Two entries match: \"-b.name\", and \"ID\", which needs no table and ignores case. The other
    // four fail, \"a.name\" because only b has a column of that name. With the line \"memotest\"
    // that makes five warnings, the substitution line first and then the ignore entries in the
    // order of the list.
    fixture.Choices.Ignore = {"-b.name", "B.NAMEE", "nofield", "ID", "a.name", "-a.nope"};
    fixture.Choices.FieldSub = {"memotest"};

    TSession before = fixture.MakeSession();
    // The same check runs ahead of the export, on a session of its own. It has to give the same
    // warnings in the same order as the run's report, so that a user asked beforehand sees what
    // the report will say.
    const std::vector<std::string> asked = CheckListEntries(before, fixture.Regional, fixture.Choices);

    TSession session = fixture.MakeSession();
    RecordingProgress progress;
    TRunReport report;
    TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices, report);
    // Warnings do not turn the run into a failure; it still has to end as completed.
    ASSERT_EQ(report.Outcome, TRunOutcome::Completed);
    ASSERT_EQ(report.Warnings.size(), 5u);
    EXPECT_NE(report.Warnings[0].find("'memotest' has no"), std::string::npos) << report.Warnings[0];
    EXPECT_NE(report.Warnings[1].find("Ignore entry 'B.NAMEE' names no field"), std::string::npos);
    EXPECT_NE(report.Warnings[2].find("Ignore entry 'nofield'"), std::string::npos);
    EXPECT_NE(report.Warnings[3].find("Ignore entry 'a.name'"), std::string::npos);
    EXPECT_NE(report.Warnings[4].find("Ignore entry '-a.nope'"), std::string::npos);
    EXPECT_EQ(asked, report.Warnings);

    const std::string summary = ReportSummary(report);
    EXPECT_NE(summary.find("Warning: Ignore entry 'B.NAMEE' names no field"), std::string::npos) << summary;
    EXPECT_NE(ReportJson(report).find("\"warnings\": [\"Field substitution line 'memotest'"), std::string::npos);
    // The entries that matched did their work.
    EXPECT_EQ(ReadFile(fixture.Choices.ScriptFile).find("'x'"), std::string::npos);
}

} // namespace
} // namespace tabscribe::test
