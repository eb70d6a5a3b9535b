// Which tables a run exports (patterns of the choices and of the alias,
// views), the row filters of SQL sources, and ignore entries that leave a
// column out of the table itself.

#include "support/ExportFixture.h"

#include "export/RunReport.h"
#include "export/TableChoice.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

// These tests build a small SQLite shop database in a fixture folder, let one run or one table
// choice work on it, and compare the names, the script text, the report or the failure message
// with what is expected. The database and the dialect below are shared by the fixture tests, so
// their expected text depends on both. Tests of the selection alone stop at the chosen names,
// while the others run the whole export and read the script back. A test that needs the run's
// report calls the export itself, because the fixture's own run hands back just the script text.
const char* kDialect = "[SQLDEF]\nDESCRIPTION=Test\nCOMMENT_BEGIN=/*\nCOMMENT_END=*/\nFIELD_INTEGER=INT\n"
                       "FIELD_STRING=VARCHAR(%FS%)\nSCRIPT_TERM=;\n";

// The names and rows are picked for the tests. order_2 and orderx2 differ only where an underscore
// could act as a wildcard, Ärger needs case folding beyond ASCII, and the column named "-city"
// looks like an ignore entry for city. Cid is the one customer whose city is NULL, and the view
// oslo yields the single row of Ann.
const char* kShop = R"sql(
CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, city VARCHAR(20), "-city" VARCHAR(5));
CREATE INDEX by_city ON customer (city, name);
INSERT INTO customer VALUES (1, 'Ann', 'Oslo', 'a'), (2, 'Bob', 'Rome', 'b'), (3, 'Cid', NULL, 'c');
CREATE TABLE order_2 (n INTEGER PRIMARY KEY, customer INTEGER);
INSERT INTO order_2 VALUES (10, 1), (11, 3);
CREATE TABLE orderx2 (n INTEGER);
CREATE TABLE "Ärger" (n INTEGER);
CREATE VIEW oslo AS SELECT id, name FROM customer WHERE city = 'Oslo';
)sql";

// The names the run exports, in the script's order.
std::vector<std::string> ExportedTables(ExportFixture& fixture)
{
    // A session is made on each call, so a test can rewrite aliases.ini or the choices and call
    // again with the same fixture.
    TSession session = fixture.MakeSession();
    std::vector<std::string> names;
    for (const TChosenTable& table : ChooseTables(session, fixture.Choices))
        names.push_back(table.Name);
    return names;
}

// Runs the export and returns the text of the exception that ends it. A run that succeeds yields a
// marker which holds none of the expected messages, so the caller's search fails and prints the
// marker.
std::string FailureOf(ExportFixture& fixture)
{
    try {
        fixture.Run();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "(no failure)";
}

} // namespace

TEST(TablePattern, MatchesTheWholeNameWithShellWildcardsIgnoringCase)
{
    // A pattern must cover the whole name: "emp" does not match employees, and "e?p" rejects emmp
    // because "?" stands for exactly one character. The underscore is literal here, so "*_2" takes
    // order_2 and not orderx2. In "gamma\\*" C++ leaves one backslash, which makes the star an
    // ordinary character.
    const struct {
        const char* Pattern;
        const char* Name;
        bool Matches;
    } cases[] = {
        {"emp", "EMP", true},      {"emp", "employees", false},  {"emp*", "Employees", true},
        {"e?p", "emp", true},      {"e?p", "emmp", false},       {"[ab]*", "Beta", true},
        {"[ab]*", "gamma", false}, {"gamma\\*", "gamma*", true}, {"gamma\\*", "gammas", false},
        {"ä*", "ÄRGER", true},     {"*_2", "order_2", true},     {"*_2", "orderx2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesTablePattern(c.Pattern, c.Name), c.Matches) << c.Pattern << " / " << c.Name;
    // A plain name turned into a pattern must match itself. Without escaping, "[odd]" would match
    // a single letter o or d and the backslash in the last name would be swallowed, so neither
    // would match its own name. The second check makes sure that the result does not match just
    // anything.
    for (const char* name : {"a*b", "x?", "[odd]", "back\\slash"})
        EXPECT_TRUE(MatchesTablePattern(PlainTablePattern(name), name)
                    && !MatchesTablePattern(PlainTablePattern(name), "a"))
            << name;
}

// The choices' patterns replace the alias's TABLES=; exclusions of both
// apply; an alias's pattern with "%" is a LIKE pattern, as ODBC aliases
// wrote it; the source's order is kept and views come only when chosen.
TEST(ChooseTables, PatternsOfChoicesAndAliasInTheSourcesOrder)
{
    // Whether "_" is a wildcard depends on "%" in the alias's pattern: "order_2" has none and
    // names one table, while "order\_2%" is a LIKE pattern whose underscore must be escaped to
    // stay literal. With "c*" in the choices the alias's "order*" no longer counts, which leaves
    // customer. Giving "ORDER*" before "cust*" still lists customer first.
    const struct {
        const char* AliasKeys;
        TLines Tables;
        TLines Excluded;
        bool Views;
        std::vector<std::string> Expected;
    } cases[] = {
        {"", {}, {}, false, {"customer", "order_2", "orderx2", "Ärger"}},
        {"", {}, {}, true, {"customer", "order_2", "orderx2", "Ärger", "oslo"}},
        {"", {"ORDER*", "cust*"}, {}, false, {"customer", "order_2", "orderx2"}},
        {"", {"*"}, {"*x*", "ärger"}, true, {"customer", "order_2", "oslo"}},
        {"TABLES=order%\n", {}, {}, false, {"order_2", "orderx2"}},
        {"TABLES=order_2\n", {}, {}, false, {"order_2"}},
        {"TABLES=order\\_2%\n", {}, {}, false, {"order_2"}},
        {"TABLES=order*, customer\nEXCLUDE_TABLES=*x*\n", {}, {}, false, {"customer", "order_2"}},
        {"TABLES=order*\nEXCLUDE_TABLES=orderx2\n", {"c*"}, {}, false, {"customer"}},
        {"EXCLUDE_TABLES=oslo\n", {}, {}, true, {"customer", "order_2", "orderx2", "Ärger"}},
    };
    ExportFixture fixture(kShop, kDialect);
    for (const auto& c : cases) {
        // The alias file and all three choices are set anew for each case, since the fixture is
        // shared and a leftover value would change the next result.
        WriteFile(fixture.dir / "aliases.ini", std::string("[SRC]\nDRIVER=SQLITE\nPATH=source.db\n") + c.AliasKeys);
        fixture.Choices.TablePatterns = c.Tables;
        fixture.Choices.ExcludeTables = c.Excluded;
        fixture.Choices.Views = c.Views;
        EXPECT_EQ(ExportedTables(fixture), c.Expected) << c.AliasKeys << (c.Tables.empty() ? "" : c.Tables[0]);
    }
}

TEST(ChooseTables, APatternThatMatchesNothingFailsListingTheTables)
{
    // Each pattern has to match something by itself, including exclusions: "orders" and "cust"
    // fail because neither is a whole table name. The last case is different, as both patterns
    // match, but "*2" removes order_2 and orderx2, which is everything "order*" chose.
    const struct {
        const char* AliasKeys;
        TLines Tables;
        TLines Excluded;
        const char* Message;
    } cases[] = {
        {"",
         {"orders"},
         {},
         "Alias SRC: the table pattern 'orders' matches no table; its tables are customer, "
         "order_2, orderx2, Ärger"},
        {"", {}, {"oslo"}, "the excluded table pattern 'oslo' matches no table"}, // a view, not chosen
        {"TABLES=nothing%\n", {}, {}, "Alias SRC: the pattern TABLES=nothing% matches no table; its tables are"},
        {"EXCLUDE_TABLES=cust\n", {}, {}, "the pattern EXCLUDE_TABLES=cust matches no table"},
        {"", {"order*"}, {"*2"}, "Alias SRC: the table patterns leave no table to export; its tables are"},
    };
    ExportFixture fixture(kShop, kDialect);
    for (const auto& c : cases) {
        WriteFile(fixture.dir / "aliases.ini", std::string("[SRC]\nDRIVER=SQLITE\nPATH=source.db\n") + c.AliasKeys);
        fixture.Choices.TablePatterns = c.Tables;
        fixture.Choices.ExcludeTables = c.Excluded;
        const std::string failure = FailureOf(fixture);
        EXPECT_NE(failure.find(c.Message), std::string::npos) << failure;
        // The failure has to come before the script file is created. The fixture serves all cases,
        // so a file left by an earlier one would show up here too.
        EXPECT_FALSE(std::filesystem::exists(fixture.Choices.ScriptFile));
    }
}

// The condition goes to SQLite as it stands; the data section names it,
// counts and writes only its records, and the NOT NULL scan sees the same
// records (city holds NULL only in a record the filter leaves out).
TEST(RowFilter, TheSourceReadsOnlyTheRecordsTheConditionHoldsFor)
{
    ExportFixture fixture(kShop, kDialect);
    fixture.Choices.Data = true;
    fixture.Choices.NotNull = true;
    fixture.Choices.TablePatterns = {"customer", "order_2"};
    // The table name is written in capitals to show that it is matched without regard to case. The
    // trailing SQL comment would swallow whatever followed it on the same line, such as a closing
    // parenthesis, so the query must end that line before it goes on.
    fixture.Choices.RowFilters = {"CUSTOMER: city IS NOT NULL -- a comment ends at the line's end"};
    TSession session = fixture.MakeSession();
    TSilentProgress progress;
    TRunReport report;
    TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices, report);
    const std::string script = ReadFile(fixture.Choices.ScriptFile);
    EXPECT_NE(script.find("/*  TABLE: customer [customer] */\r\n\r\n"
                          "/*  ROWS: WHERE city IS NOT NULL -- a comment ends at the line's end */\r\n\r\n"
                          "INSERT INTO customer"),
              std::string::npos)
        << script;
    // The shop declares city without NOT NULL, so the constraint can come only from the scan of
    // the data. Ann and Bob both have a city; had the scan also read Cid, the column would have
    // stayed nullable.
    EXPECT_NE(script.find("  city VARCHAR(20) NOT NULL,"), std::string::npos) << script;
    EXPECT_NE(script.find("\"Rome\""), std::string::npos);
    EXPECT_EQ(script.find("\"Cid\""), std::string::npos);
    // The lines below index the report's tables, so a wrong count must end the test here.
    ASSERT_EQ(report.Tables.size(), 2u);
    // Three customers less Cid, whose city is NULL.
    EXPECT_EQ(report.Tables[0].Records, 2);
    EXPECT_EQ(report.Tables[1].Records, 2); // order_2 has no filter
    // The search is nested because order_2 has a heading in the creation part as well: it first
    // finds the data section, then the table's heading there, and only then looks for a filter
    // note.
    EXPECT_EQ(script.find("ROWS:", script.find("TABLE: order_2", script.find("TABLE DATA"))), std::string::npos);
}

TEST(RowFilter, MistakesAreRefusedBeforeAnythingIsWritten)
{
    // The cases follow the parts of a filter: an unknown table, no colon at all, a table the
    // patterns exclude, a blank condition, and a second filter for the same table, where customer
    // and Customer count as one. The condition that closes a parenthesis early and starts further
    // statements is refused as more than one condition. An unknown column is reported with the
    // database's own words after the filter.
    const struct {
        TLines Tables;
        TLines Filters;
        const char* Message;
    } cases[] = {
        {{}, {"orders:n > 1"}, "the row filter 'orders:n > 1' names no table (TABLE:condition); its tables are"},
        {{}, {"n > 1"}, "names no table (TABLE:condition)"},
        {{"customer"}, {"order_2:n > 1"}, "names table order_2, which the table patterns leave out"},
        {{}, {"customer:  "}, "the row filter 'customer:  ' has no condition"},
        {{}, {"customer:id = 1", "Customer:id = 2"}, "two row filters for table customer"},
        {{}, {"customer:id = 1); DELETE FROM customer; SELECT (1"}, "is more than one condition"},
        {{}, {"customer:no_such_column = 1"}, "the row filter no_such_column = 1 is refused: no such column"},
    };
    for (const auto& c : cases) {
        ExportFixture fixture(kShop, kDialect);
        fixture.Choices.Data = true;
        fixture.Choices.TablePatterns = c.Tables;
        fixture.Choices.RowFilters = c.Filters;
        const std::string failure = FailureOf(fixture);
        EXPECT_NE(failure.find(c.Message), std::string::npos) << failure;
    }
    // The database is as it was.
    ExportFixture check(kShop, kDialect);
    check.Choices.Data = true;
    check.Choices.TablePatterns = {"customer"};
    EXPECT_NE(check.Run().find("\"Cid\""), std::string::npos);
}

// Paradox and dBase tables and Access files speak no SQL.
TEST(RowFilter, ASourceThatSpeaksNoSqlRefusesIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows build has no Access driver";
#endif
    ExportFixture fixture(kShop, kDialect);
    std::filesystem::create_directory(fixture.dir / "tables");
    const std::string nwind = (SamplesDir() / "access" / "nwind.mdb").string();
    // The first element is spelled out as std::string because the list's type is deduced, and a
    // bare literal beside a std::string would not compile.
    for (const std::string& alias :
         {std::string("DRIVER=STANDARD\nPATH=tables\n"), "DRIVER=MSACCESS\nPATH=" + nwind + "\n"}) {
        WriteFile(fixture.dir / "aliases.ini", "[SRC]\n" + alias);
        // No table t exists in the empty folder, yet the expected message is about the source and
        // not about the name, so the kind of source is checked first.
        fixture.Choices.RowFilters = {"t:1 = 1"};
        const std::string failure = FailureOf(fixture);
        EXPECT_NE(failure.find(") takes no row filter: its source speaks no SQL; --where works for SQLITE and ODBC "
                               "aliases"),
                  std::string::npos)
            << failure;
    }
}

// A view is read as a table of its rows, with no indexes; the script says
// that its definition is not translated.
TEST(Views, AViewIsExportedAsATableOfItsRows)
{
    ExportFixture fixture(kShop, kDialect);
    fixture.Choices.Data = true;
    fixture.Choices.Views = true;
    fixture.Choices.TablePatterns = {"oslo"};
    // The whole script is compared, down to blank lines and CRLF ends. The view's note appears
    // twice, once with the table's creation and once with its data. Column types come from the
    // test dialect, so the 20 of VARCHAR(20) is the size of customer's name column carried through
    // the view, and strings stand in double quotes because the dialect sets no delimiter.
    EXPECT_EQ(fixture.Run(),
              "/* TABLE CREATION */\r\n/* DEFINITIONS: Test*/\r\n\r\n/*  TABLE: oslo [oslo] */\r\n\r\n"
              "/*  VIEW: exported as a table of its rows; the view's definition is not translated (each product "
              "writes views in its own SQL) */\r\n\r\n"
              "CREATE TABLE oslo (\r\n  id INT,\r\n  name VARCHAR(20)\r\n);\r\n\r\n\r\n"
              "/*  TABLE DATA */\r\n\r\n/*  TABLE: oslo [oslo] */\r\n\r\n"
              "/*  VIEW: exported as a table of its rows; the view's definition is not translated (each product "
              "writes views in its own SQL) */\r\n\r\n"
              "INSERT INTO oslo\r\n  (id, name)\r\n  VALUES (1, \"Ann\");\r\n\r\n");
}

// "-FIELD" and "-TABLE.FIELD" leave the column out of CREATE TABLE too; an
// index or primary key that holds it is left out with a comment. An entry
// that names a field as it stands ("-city" for the field "-city") keeps its
// meaning: that field's data is left out, and the column is created.
TEST(FieldsLeftOut, AMinusEntryLeavesTheColumnOutOfTheTable)
{
    ExportFixture fixture(kShop, kDialect);
    fixture.Choices.Data = true;
    fixture.Choices.TablePatterns = {"customer", "order_2"};
    // The first entry could mean "drop city" or "the field called -city"; the exact name wins, so
    // city stays complete. The second shows that the table part ignores case, and the third limits
    // name to one table.
    fixture.Choices.Ignore = {"-city", "-ORDER_2.n", "-customer.name"};
    TSession session = fixture.MakeSession();
    TSilentProgress progress;
    TRunReport report;
    TExportRun(session, progress, fixture.Regional).Execute(fixture.Choices, report);
    const std::string script = ReadFile(fixture.Choices.ScriptFile);
    // An index is dropped whole when one of its fields goes: by_city covers city and name, and it
    // is not rebuilt on city alone. The primary key on id is untouched.
    EXPECT_NE(
        script.find("/*  FIELD: name left out of the table: the ignore list names it with \"-\" */\r\n\r\n"
                    "CREATE TABLE customer (\r\n  id INT,\r\n  city VARCHAR(20),\r\n  \"-city\" VARCHAR(5),\r\n"
                    "  PRIMARY KEY (id)\r\n);\r\n\r\n/*  index by_city left out: it holds the field name, which the "
                    "ignore list leaves out of the table */"),
        std::string::npos)
        << script;
    // Without n the table keeps a single column and no primary key.
    EXPECT_NE(script.find("CREATE TABLE order_2 (\r\n  customer INT\r\n);\r\n\r\n/*  index PRIMARY KEY left out: the "
                          "primary key holds the field n, which the ignore list leaves out of the table */"),
              std::string::npos)
        << script;
    // The values follow the same choice: "-city" is created above but gets no data, and name is
    // missing from both places.
    EXPECT_NE(script.find("INSERT INTO customer\r\n  (id, city)\r\n  VALUES (1, \"Oslo\");"), std::string::npos)
        << script;
    EXPECT_NE(script.find("INSERT INTO order_2\r\n  (customer)\r\n  VALUES (1);"), std::string::npos) << script;
    ASSERT_EQ(report.Tables.size(), 2u);
    std::vector<std::string> leftOut;
    for (const TColumnLeftOut& column : report.Tables[0].ColumnsLeftOut)
        leftOut.push_back(column.Field + ": " + column.Reason);
    // The report keeps the two outcomes apart, one column that merely lost its data and one that
    // was never created.
    EXPECT_EQ(leftOut,
              (std::vector<std::string>{
                  "-city: named in \"Ignore data of fields\"",
                  "name: named in \"Ignore data of fields\" with \"-\": the column is not created either"}));
}
