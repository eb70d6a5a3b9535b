// Reading ahead on a second thread gives what reading in place gives:
// the same values in the same order, and every failure at the same record
// with the same message, over real SQLite and dBase tables of several
// batches.

#include "support/ExportFixture.h"

#include "demo/legacy/DbfBuilder.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

std::string ValueImage(const TField& field)
{
    if (field.IsNull())
        return "NULL";
    const std::string text = field.AsString();
    if (text.size() <= 100)
        return text;
    return "<" + std::to_string(text.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(text)) + ">";
}

// Every record as "number|value|value...", a value that cannot be read as
// "!message"; a record that cannot be reached ends the list with "stop: message".
std::vector<std::string> ReadAll(TTable& table, const std::vector<size_t>& fields)
{
    std::vector<std::string> records;
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            std::string line = std::to_string(table.RecordNumber());
            for (size_t field : fields) {
                try {
                    line += "|" + ValueImage(table.Field(field));
                } catch (const EDatabaseError& e) {
                    line += "|!" + std::string(e.what());
                }
            }
            records.push_back(line);
        }
    } catch (const EDatabaseError& e) {
        records.push_back("stop: " + std::string(e.what()));
    }
    return records;
}

// The table read in place, then again, freshly opened, read ahead.
std::pair<std::vector<std::string>, std::vector<std::string>> ReadBothWays(TSession& session, const std::string& table,
                                                                           const std::vector<size_t>& fields)
{
    const TRegionalSettings regional = TRegionalSettings::Default();
    TTable inPlace(session, regional);
    OpenSourceTable(inPlace, "SRC", table);
    auto expected = ReadAll(inPlace, fields);
    inPlace.Close();
    TTable ahead(session, regional);
    OpenSourceTable(ahead, "SRC", table);
    ahead.ReadAhead(fields);
    return {expected, ReadAll(ahead, fields)};
}

// Rows 1..count of (id, a text with quotes, a real, a blob), built by SQL.
std::string SqliteRows(const std::string& table, int count)
{
    return "CREATE TABLE " + table
        + " (id INTEGER, name TEXT, amount REAL, data BLOB);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + std::to_string(count) + ") INSERT INTO " + table
        + " SELECT i, 'it''s ' || i, i / 8.0, CASE WHEN i % 7 = 0 THEN NULL ELSE randomblob(1 + i % 50) END "
          "FROM n;";
}

} // namespace

TEST(ReadAhead, SqliteRecordsArriveAsInPlaceWithABigValueReadWhereItLies)
{
    // Record 1500 holds a blob too big to copy: the caller reads it from the cursor.
    ExportFixture fixture(SqliteRows("t", 3000) + "UPDATE t SET data = randomblob(1572864) WHERE id = 1500;");
    TSession session = fixture.MakeSession();
    const auto [expected, ahead] = ReadBothWays(session, "t", {0, 1, 2, 3});
    ASSERT_EQ(expected.size(), 3000u);
    EXPECT_NE(expected[1499].find("<1572864 bytes"), std::string::npos);
    EXPECT_EQ(ahead, expected);
}

TEST(ReadAhead, ARecordThatCannotBeReachedFailsWhereInPlaceReadingFails)
{
    // The SQLite driver loads a record as it moves to it: the misfit fails the move.
    ExportFixture fixture(SqliteRows("late", 3000) + "UPDATE late SET id = 'x' WHERE id = 2500;"
                          + SqliteRows("first", 10) + "UPDATE first SET amount = 'y' WHERE id = 1;");
    TSession session = fixture.MakeSession();
    for (const std::string table : {"late", "first"}) {
        const auto [expected, ahead] = ReadBothWays(session, table, {0, 2});
        ASSERT_EQ(expected.size(), table == "late" ? 2500u : 1u) << table;
        EXPECT_EQ(expected.back().rfind("stop: ", 0), 0u) << expected.back();
        EXPECT_EQ(ahead, expected) << table;
    }
}

TEST(ReadAhead, AValueThatCannotBeReadFailsAtItsRecordAndTheRestGoesOn)
{
    // dBase reads a memo when it is asked for: with the memo file gone,
    // record 2500's memo fails alone (the others are blank).
    dbf::TDbfBuilder builder(0x83);
    builder.Field("ID", 'N', 6).Field("NAME", 'C', 20).Field("NOTE", 'M', 10);
    for (int i = 1; i <= 3000; ++i)
        builder.Record(
            {dbf::Right(std::to_string(i), 6), "O'Neil " + std::to_string(i), i == 2500 ? dbf::Right("1", 10) : ""});
    TempDir dir;
    std::filesystem::create_directory(dir / "tables");
    WriteFile(dir / "tables" / "PEOPLE.DBF", builder.Bytes());
    WriteFile(dir / "aliases.ini", "[SRC]\nDRIVER=STANDARD\nPATH=tables\n");
    TSession session({dir / "aliases.ini"});
    const auto [expected, ahead] = ReadBothWays(session, "PEOPLE", {0, 1, 2});
    ASSERT_EQ(expected.size(), 3000u);
    EXPECT_NE(expected[2499].find("|!"), std::string::npos) << expected[2499];
    EXPECT_EQ(ahead, expected);
}

TEST(ReadAhead, ClosingInTheMiddleStopsTheReaderAndTheTableOpensAgain)
{
    ExportFixture fixture(SqliteRows("t", 20000));
    TTable& table = fixture.OpenTable("t");
    table.ReadAhead({0, 1});
    table.First();
    for (int i = 0; i < 5; ++i)
        table.Next();
    EXPECT_EQ(table.Field(0).AsString(), "6");
    EXPECT_THROW(table.Field(2).Value(), std::logic_error); // not read ahead
    table.Close();

    OpenSourceTable(table, "SRC", "t");
    table.ReadAhead({0});
    int64_t records = 0;
    for (table.First(); !table.Eof(); table.Next())
        ++records;
    EXPECT_EQ(records, 20000);
}
