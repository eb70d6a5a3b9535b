// Reading ahead on a second thread gives what reading in place gives:
// the same values in the same order, and every failure at the same record
// with the same message, over real SQLite and dBase tables of several
// batches.

#include "support/ExportFixture.h"

#include "demo/legacy/DbfBuilder.h"
#include "format/ValueText.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

// The value of the field's slot in the current record, as text.
std::string ValueImage(const TTable& table, size_t field)
{
    const TReadSlot slot = table.Slot(field);
    if (!slot.Value)
        throw std::logic_error("a value was handed on as a prepared text without a preparer");
    if (IsNullValue(*slot.Value))
        return "NULL";
    std::string text;
    try {
        text = ValueText(table.FieldDefs()[field].DataType, *slot.Value, table.Regional());
    } catch (const EConvertError& e) {
        throw EDatabaseError(e.what());
    }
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
                    line += "|" + ValueImage(table, field);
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
    // A SQLite file with a damaged page late in the table: the scan fails
    // when it moves onto it, after the records of the pages before.
    ExportFixture fixture(SqliteRows("late", 3000));
    const std::filesystem::path file = fixture.dir / "source.db";
    std::string bytes = ReadFile(file);
    const size_t pageSize = static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
    const size_t pages = bytes.size() / pageSize;
    ASSERT_GT(pages, 20u);
    bytes.replace((pages - 5) * pageSize, pageSize, std::string(pageSize, '\xFF'));
    WriteFile(file, bytes);
    TSession session = fixture.MakeSession();
    const auto [expected, ahead] = ReadBothWays(session, "late", {0, 2});
    ASSERT_GT(expected.size(), 1000u);
    ASSERT_LT(expected.size(), 3000u);
    EXPECT_EQ(expected.back().rfind("stop: ", 0), 0u) << expected.back();
    EXPECT_EQ(ahead, expected);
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
    EXPECT_EQ(ValueImage(table, 0), "6");
    EXPECT_THROW(table.Slot(2), std::logic_error); // not read ahead
    // The reading thread owns the cursor: what would reach it is refused,
    // whether or not that thread happens to be using it.
    EXPECT_THROW(table.Field(0).Value(), std::logic_error);
    EXPECT_THROW(table.RecordCount(), std::logic_error);
    EXPECT_THROW(table.UpdateFieldDefs(), std::logic_error);
    EXPECT_THROW(table.UpdateIndexDefs(), std::logic_error);
    EXPECT_THROW(table.TextSource(), std::logic_error); // known once the records are read
    EXPECT_EQ(ValueImage(table, 1), "it's 6");          // the reader went on
    table.Close();

    OpenSourceTable(table, "SRC", "t");
    table.ReadAhead({0});
    int64_t records = 0;
    for (table.First(); !table.Eof(); table.Next())
        ++records;
    EXPECT_EQ(records, 20000);
    EXPECT_NO_THROW(table.TextSource());
}

// Under each mode the slots hold what the preparer made where it made
// something (and then not the value), else the value itself; the same
// table read in place, step by step, says what each is.
class PreparedSlots : public ::testing::TestWithParam<TPrepareMode> {};

TEST_P(PreparedSlots, HoldTheCallersOwnTextOrTheValue)
{
    // The preparer declines the names of even records, which the caller
    // makes itself. WhenBehind: the caller is slow, so the reader has time
    // to prepare texts.
    ExportFixture fixture(SqliteRows("t", 5000));
    TSession session = fixture.MakeSession();
    const TRegionalSettings regional = TRegionalSettings::Default();
    TTable inPlace(session, regional);
    OpenSourceTable(inPlace, "SRC", "t");
    TTable& table = fixture.OpenTable("t");
    const std::vector<TFieldDef> defs = table.FieldDefs();
    const auto image = [&defs, &regional](size_t field, const TFieldValue& value) {
        return std::to_string(field) + ":" + ValueText(defs[field].DataType, value, regional);
    };
    const auto declines = [](size_t field, const TFieldValue& value) {
        return field == 1 && std::get<std::string>(value).back() % 2 == 0;
    };
    const TPrepareMode mode = GetParam();
    table.ReadAhead(
        {0, 1, 3},
        [&](size_t field, const TFieldValue& value, std::string& text) {
            if (declines(field, value))
                return false;
            text = image(field, value);
            return true;
        },
        mode);
    int64_t prepared = 0, declined = 0, ordinary = 0;
    for (table.First(), inPlace.First(); !table.Eof(); table.Next(), inPlace.Next()) {
        ASSERT_FALSE(inPlace.Eof());
        if (mode == TPrepareMode::WhenBehind) {
            // Busy, not asleep: a sleep this short is no sleep at all on
            // some systems (Windows rounds it to nothing or to a millisecond).
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        for (size_t field : {0, 1, 3}) {
            const TFieldValue& value = inPlace.Field(field).Value();
            const TReadSlot slot = table.Slot(field);
            ASSERT_NE(slot.Value == nullptr, slot.Text == nullptr) << "record " << table.RecordNumber();
            ordinary += !IsNullValue(value) && !declines(field, value);
            if (slot.Text) {
                ++prepared;
                EXPECT_FALSE(IsNullValue(value)) << "record " << table.RecordNumber(); // a null has no text
                EXPECT_EQ(*slot.Text, image(field, value)) << "record " << table.RecordNumber();
                continue;
            }
            // Made by the caller: the value itself is there.
            EXPECT_EQ(*slot.Value, value) << "record " << table.RecordNumber();
            declined += !IsNullValue(value) && declines(field, value);
        }
    }
    EXPECT_TRUE(inPlace.Eof());
    switch (mode) {
    case TPrepareMode::WhenBehind:
        EXPECT_GT(prepared, 1000);
        break;
    case TPrepareMode::Always:
        EXPECT_EQ(prepared, ordinary); // every value the preparer takes, from the first batch on
        break;
    case TPrepareMode::Never:
        EXPECT_EQ(prepared, 0);
        break;
    }
    EXPECT_GT(declined, 100);
}

INSTANTIATE_TEST_SUITE_P(Modes, PreparedSlots,
                         ::testing::Values(TPrepareMode::WhenBehind, TPrepareMode::Always, TPrepareMode::Never),
                         [](const auto& info) {
                             return info.param == TPrepareMode::WhenBehind ? std::string("WhenBehind")
                                 : info.param == TPrepareMode::Always      ? std::string("Always")
                                                                           : std::string("Never");
                         });

TEST(ReadAhead, AnExportReadAheadWritesWhatSmallTablesReadInPlaceWrite)
{
    // "big" is read ahead, with the reader preparing literals; its four
    // parts are too small for that and are read in place, value by value.
    const std::string columns = " (id INTEGER, name TEXT, amount REAL, price NUMERIC(10,2), paid BOOLEAN,"
                                " due DATE, seen TIMESTAMP, data BLOB);";
    std::string sql = "CREATE TABLE big" + columns
        + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3600)"
          " INSERT INTO big SELECT i, CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN 'it''s ' || i"
          " WHEN 2 THEN 'line' || char(13, 10) || 'two' WHEN 3 THEN 'Zürich ' || i ELSE '' END,"
          " CASE i % 4 WHEN 0 THEN i / 7.0 WHEN 1 THEN -1.5e-7 WHEN 2 THEN 1e300 ELSE NULL END,"
          " (i * 37 % 100000) / 100.0, i % 3 = 0,"
          " CASE WHEN i % 11 = 0 THEN 'not a date' ELSE date('2001-01-01', '+' || i || ' days') END,"
          " datetime('2001-01-01 08:00:00', '+' || (i * 3607) || ' seconds'),"
          " CASE WHEN i % 6 = 0 THEN NULL ELSE randomblob(i % 40) END FROM n;";
    for (int part = 0; part < 4; ++part)
        sql += "CREATE TABLE part" + std::to_string(part) + columns + "INSERT INTO part" + std::to_string(part)
            + " SELECT * FROM big WHERE id > " + std::to_string(part * 900)
            + " AND id <= " + std::to_string(part * 900 + 900) + ";";
    ExportFixture fixture(sql, ReadFile(SourceDir() / "dialects" / "PostgreSQL.SDF"));
    fixture.Choices.Tables = false;
    fixture.Choices.Data = true;
    fixture.Choices.Blob = true;
    // One INSERT per record, so that each record's literals stand on a line of their own.
    fixture.Choices.Copy = false;
    fixture.Choices.RowsPerInsert = 1;
    const std::vector<std::string> lines = ScriptLines(fixture.Run());
    std::vector<std::string> big, parts;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].rfind("  VALUES ", 0) != 0)
            continue;
        (lines[i - 2].find("INTO big") != std::string::npos ? big : parts).push_back(lines[i]);
    }
    ASSERT_EQ(big.size(), 3600u);
    EXPECT_EQ(big, parts);
}
