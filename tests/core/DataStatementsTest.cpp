// How the data section cuts records into statements: INSERTs of several
// records within the bounds of the dialect and the choices, PostgreSQL's
// COPY form, and what a failing value or a cancelled run leaves of them.

#include "support/ExportFixture.h"

#include "export/ExportRun.h"
#include "export/ScriptWriter.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

const char* kFiveRecords = "CREATE TABLE a (id INTEGER); INSERT INTO a VALUES (1), (2), (3), (4), (5);";

std::string Dialect(const std::string& extra)
{
    return "[SQLDEF]\nDESCRIPTION=Test\nSTR_DELIM='\nFIELD_INTEGER=INT\nFIELD_STRING=VARCHAR(%FS%)\n"
           "FIELD_MEMO=TEXT\nFIELD_BLOB=BYTEA\nFIELD_FLOAT=FLOAT\nDATA_BEGIN=BEGIN;\nDATA_COMMIT=COMMIT;\n"
        + extra;
}

const char* kCopyKeys = "BLOB_LITERAL='\\x%HEX%'\nDATA_COPY=COPY %TABLE% (%FIELDS%) FROM stdin;\nDATA_COPY_END=\\.\n";

std::string Data(ExportFixture& fixture)
{
    fixture.Choices.Tables = false;
    fixture.Choices.Data = true;
    return fixture.Run();
}

// The statements of a one-column table of ids, in short: "B" and "C" for
// the transaction's lines, the ids of one statement joined by ",", ";" at
// its end.
std::string Statements(const std::string& script)
{
    std::string shape;
    for (const std::string& line : ScriptLines(script)) {
        if (line == "BEGIN;" || line == "COMMIT;") {
            shape += (shape.empty() ? "" : " ") + line.substr(0, 1);
            continue;
        }
        const bool values = line.starts_with("  VALUES (") || (line.starts_with("  (") && line != "  (id)");
        if (!values)
            continue;
        const size_t open = line.find('(');
        shape += (shape.back() == ',' ? "" : " ") + line.substr(open + 1, line.find(')') - open - 1);
        shape += line.ends_with(";") ? ";" : ",";
    }
    return shape;
}

TEST(DataStatements, RecordsPerInsertFollowTheDialectTheChoicesAndTheTransactions)
{
    const struct {
        const char* Keys;
        int RowsPerInsert;
        int CommitRows;
        const char* Expected;
    } cases[] = {
        {"", 0, 0, "B 1; 2; 3; 4; 5; C"}, // no INSERT_ROWS: one INSERT per record
        {"INSERT_ROWS=2\n", 0, 0, "B 1,2; 3,4; 5; C"},
        {"INSERT_ROWS=2\n", 3, 0, "B 1,2,3; 4,5; C"},
        {"INSERT_ROWS=4\n", 1, 0, "B 1; 2; 3; 4; 5; C"},
        {"INSERT_ROWS=2\nINSERT_MAX_ROWS=2\n", 10, 0, "B 1,2; 3,4; 5; C"},
        // "(1)" is three bytes: three records fill ten bytes.
        {"INSERT_ROWS=10\nINSERT_MAX_BYTES=10\n", 0, 0, "B 1,2,3; 4,5; C"},
        // A statement ends where its transaction is full.
        {"INSERT_ROWS=4\nDATA_COMMIT_ROWS=3\n", 0, 0, "B 1,2,3; C B 4,5; C"},
        {"INSERT_ROWS=4\nDATA_COMMIT_ROWS=3\n", 0, 2, "B 1,2; C B 3,4; C B 5; C"},
        {"DATA_COMMIT_ROWS=3\n", 0, 4, "B 1; 2; 3; 4; C B 5; C"},
    };
    for (const auto& c : cases) {
        ExportFixture fixture(kFiveRecords, Dialect(c.Keys));
        fixture.Choices.RowsPerInsert = c.RowsPerInsert;
        fixture.Choices.CommitRows = c.CommitRows;
        EXPECT_EQ(Statements(Data(fixture)), c.Expected)
            << c.Keys << "rows per insert " << c.RowsPerInsert << ", commit rows " << c.CommitRows;
    }
}

// Every column is named once for the statement; a null is NULL. With one
// record per INSERT the record names only the fields it holds, as before.
TEST(DataStatements, ARecordListNamesEveryColumnAndWritesNulls)
{
    const char* sql = "CREATE TABLE t (a INTEGER, b VARCHAR(5)); INSERT INTO t VALUES (1, 'x'), (NULL, NULL), "
                      "(3, 'it''s');";
    ExportFixture fixture(sql, Dialect("INSERT_ROWS=10\n"));
    EXPECT_EQ(Data(fixture),
              "BEGIN;\r\nINSERT INTO t\r\n  (a, b)\r\n  VALUES (1, 'x'),\r\n  (NULL, NULL),\r\n"
              "  (3, 'it''s');\r\nCOMMIT;\r\n\r\n");
    fixture.Choices.RowsPerInsert = 1;
    EXPECT_EQ(Data(fixture),
              "BEGIN;\r\nINSERT INTO t\r\n  (a, b)\r\n  VALUES (1, 'x');\r\nINSERT INTO t\r\n  ()\r\n"
              "  VALUES ();\r\nINSERT INTO t\r\n  (a, b)\r\n  VALUES (3, 'it''s');\r\nCOMMIT;\r\n\r\n");
}

// A value that cannot be read: under skip-record its record leaves no
// trace in the statement, under null it is NULL, under stop the statement
// so far is ended whole in the partial script.
TEST(DataStatements, AFailingValueLeavesNoHalfRecordInTheStatement)
{
    const char* sql = "CREATE TABLE a (id INTEGER); INSERT INTO a VALUES (1); INSERT INTO a VALUES ('two'); "
                      "INSERT INTO a VALUES (3);";
    for (const bool copy : {false, true}) {
        const std::string keys = std::string("INSERT_ROWS=10\n") + (copy ? kCopyKeys : "");
        ExportFixture skip(sql, Dialect(keys));
        skip.Choices.OnError = TErrorPolicy::SkipRecord;
        EXPECT_EQ(Statements(Data(skip)), copy ? "B C" : "B 1,3; C");
        if (copy) {
            EXPECT_NE(Data(skip).find("FROM stdin;\r\n1\r\n3\r\n\\.\r\n"), std::string::npos) << Data(skip);
        }

        ExportFixture null(sql, Dialect(keys));
        null.Choices.OnError = TErrorPolicy::Null;
        EXPECT_NE(Data(null).find(copy ? "FROM stdin;\r\n1\r\n\\N\r\n3\r\n\\.\r\n" : "(1),\r\n  (NULL),\r\n  (3);"),
                  std::string::npos)
            << Data(null);

        ExportFixture stop(sql, Dialect(keys));
        EXPECT_THROW(Data(stop), EDatabaseError);
        const std::string partial = ReadFile(PartialScriptName(stop.Choices.ScriptFile));
        EXPECT_TRUE(partial.ends_with(copy ? "FROM stdin;\r\n1\r\n\\.\r\n" : "  VALUES (1);\r\n")) << partial;
    }
}

// The auto-increment key is noted from the records of a list too, and the
// statements before and after a table's INSERTs (SQL Server's
// IDENTITY_INSERT) stand around the whole list.
TEST(DataStatements, KeyCountersAndIdentityInsertHoldForRecordLists)
{
    ExportFixture fixture("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER);"
                          "INSERT INTO t VALUES (1, NULL), (7, 2);",
                          Dialect("INSERT_ROWS=10\nFIELD_AUTOINC=INT\nAUTOINC_COLUMN=%TYPE% IDENTITY\n"
                                  "AUTOINC_RESTART=RESTART %TABLE% WITH %NEXT%\n"
                                  "AUTOINC_INSERT_BEGIN=SET IDENTITY_INSERT %TABLE% ON\n"
                                  "AUTOINC_INSERT_END=SET IDENTITY_INSERT %TABLE% OFF\n"));
    fixture.Choices.AutoIncrement = true;
    fixture.Choices.Data = true;
    const std::string script = fixture.Run();
    EXPECT_NE(script.find("SET IDENTITY_INSERT t ON;\r\nBEGIN;\r\nINSERT INTO t\r\n  (id, v)\r\n  VALUES (1, NULL),\r\n"
                          "  (7, 2);\r\nCOMMIT;\r\nSET IDENTITY_INSERT t OFF;\r\n"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("RESTART t WITH 8;"), std::string::npos) << script;
}

// COPY's text form: tab-separated, \N for NULL, backslash, tab, line feed
// and carriage return escaped, binary values in bytea's hex form with its
// backslash escaped; the same bytes whoever makes the literals.
TEST(DataStatements, CopyWritesTheTextFormThatPsqlReads)
{
    const char* sql = "CREATE TABLE t (a INTEGER, s VARCHAR(20), m TEXT, b BLOB, f FLOAT);"
                      "INSERT INTO t VALUES (1, 'tab' || char(9) || 'here', 'one' || char(10) || 'two' || char(13) "
                      "|| char(10) || 'x\\y', x'00ff', NULL), (2, '\\N', '', NULL, 1.5);";
    const std::string expected = "BEGIN;\r\nCOPY t (a, s, m, b, f) FROM stdin;\r\n"
                                 "1\ttab\\there\tone\\ntwo\\r\\nx\\\\y\t\\\\x00FF\t\\N\r\n"
                                 "2\t\\\\N\t\t\\N\t1.5\r\n\\.\r\nCOMMIT;\r\n\r\n";
    for (const TReadAheadMode mode : {TReadAheadMode::Off, TReadAheadMode::Plain, TReadAheadMode::Prepare}) {
        ExportFixture fixture(sql, Dialect(kCopyKeys));
        fixture.Choices.Blob = true;
        fixture.Choices.ReadAhead = mode;
        EXPECT_EQ(Data(fixture), expected) << static_cast<int>(mode);
    }
    ExportFixture inserts(sql, Dialect(kCopyKeys));
    inserts.Choices.Blob = true;
    inserts.Choices.Copy = false;
    EXPECT_TRUE(Data(inserts).starts_with("BEGIN;\r\nINSERT INTO t\r\n  (a, s, m, b)\r\n  VALUES (1, 'tab"));
}

// Cancels the run at the given record's step, or, once armed by that step,
// at the script writer's next check (after 4 MiB written).
class CancellingProgress final : public TProgress {
public:
    CancellingProgress(int record, bool inWrite) : FRecord(record), FInWrite(inWrite) {}
    void SetCaption(const std::string&) override {}
    void SetMessage(const std::string&) override {}
    void SetProgress(int) override {}
    void SetMax(int) override {}
    void Show() override {}
    void Hide() override {}
    void StepIt() override
    {
        if (++FSteps == FRecord && !FInWrite)
            throw EAbort();
    }
    void CheckCancel() override
    {
        if (FInWrite && FSteps >= FRecord)
            throw EAbort();
    }

private:
    int FRecord;
    bool FInWrite;
    int FSteps = 0;
};

std::string PartialAfterCancel(ExportFixture& fixture, CancellingProgress progress)
{
    fixture.Choices.Tables = false;
    fixture.Choices.Data = true;
    TSession session = fixture.MakeSession();
    EXPECT_THROW(TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices), EAbort);
    return ReadFile(PartialScriptName(fixture.Choices.ScriptFile));
}

// A cancel between records ends the open statement whole; a cancel within
// a record's text (a big value) cuts the partial script back to before the
// statement. Either way a COPY block is never left without its end.
TEST(DataStatements, ACancelledRunEndsOnAWholeStatement)
{
    const std::string big(5 << 20, 'x');
    const std::string sql = "CREATE TABLE a (id INTEGER, m TEXT); INSERT INTO a VALUES (1, NULL), (2, NULL), "
                            "(3, NULL), (4, '"
        + big + "');";
    for (const bool copy : {false, true}) {
        const std::string keys = std::string("INSERT_ROWS=10\nDATA_COMMIT_ROWS=2\n") + (copy ? kCopyKeys : "");
        ExportFixture between(sql, Dialect(keys));
        between.Choices.Blob = true;
        const std::string partial = PartialAfterCancel(between, CancellingProgress(4, false));
        EXPECT_TRUE(partial.ends_with(copy ? "FROM stdin;\r\n3\t\\N\r\n\\.\r\n" : "  VALUES (3, NULL);\r\n"))
            << partial.substr(partial.size() > 200 ? partial.size() - 200 : 0);

        ExportFixture within(sql, Dialect(keys));
        within.Choices.Blob = true;
        const std::string cut = PartialAfterCancel(within, CancellingProgress(4, true));
        EXPECT_EQ(cut.find(big.substr(0, 100)), std::string::npos);
        EXPECT_TRUE(cut.ends_with(copy ? "\\.\r\nCOMMIT;\r\nBEGIN;\r\n" : "  (2, NULL);\r\nCOMMIT;\r\nBEGIN;\r\n"))
            << cut;
    }
}

} // namespace
} // namespace tabscribe::test
