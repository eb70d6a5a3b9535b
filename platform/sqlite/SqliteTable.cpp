/*
 * Reads one SQLite table or view as a cursor, optionally narrowed by a row filter. The constructor
 * loads the columns, whose order then fixes the order of the SELECT list, the values and the
 * failures. First prepares a fresh query and Step moves it on, loading each record in full through
 * LoadRecord. A value that cannot be converted does not stop the reading; its error is kept and
 * thrown when that field is asked for. Counting uses the same filter as reading.
 */
#include "platform/sqlite/SqliteTable.h"

#include "platform/ColumnDefault.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/sqlite/SqliteTypeMap.h"
#include "platform/sqlite/SqliteValue.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <future>
#include <map>
#include <optional>
#include <new>
#include <thread>

namespace tabscribe {

TSqliteTable::TSqliteTable(sqlite3* db, std::string tableName, std::string condition)
    : FDb(db)
    , FTableName(std::move(tableName))
    , FCondition(std::move(condition))
{
    // Throws when the table has no readable columns, so a constructed cursor has at least one
    // field. The connection is borrowed and must outlive the cursor.
    ReadFieldDefs();
}

void TSqliteTable::Fail(const std::string& what) const
{
    throw EDatabaseError("Table '" + FTableName + "': " + what);
}

bool TSqliteTable::HasAutoIncrement() const
{
    // A view has no row of type 'table' here and gives false.
    auto statement = PrepareSqlite(FDb, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    sqlite3_bind_text(statement.get(), 1, FTableName.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return false;
    return UpperCaseAtoZ(ColumnText(statement.get(), 0)).find("AUTOINCREMENT") != std::string::npos;
}

// Tests by compiling alone: a table declared WITHOUT ROWID has no such column, so the statement is
// refused. It is never stepped, and finalizing the null statement of a failed attempt does
// nothing.
bool TSqliteTable::HasRowid() const
{
    sqlite3_stmt* probe = nullptr;
    const std::string sql = "SELECT rowid FROM " + QuoteSqliteName(FTableName) + " LIMIT 0";
    const int rc = sqlite3_prepare_v2(FDb, sql.c_str(), -1, &probe, nullptr);
    sqlite3_finalize(probe);
    return rc == SQLITE_OK;
}

// The stored counter of an AUTOINCREMENT table: the largest key it ever
// gave (sqlite_sequence), which can lie above the largest key left.
int64_t TSqliteTable::StoredCounter() const
{
    sqlite3_stmt* raw = nullptr;
    // Prepared directly, not through PrepareSqlite, because sqlite_sequence may be absent and that
    // is no error here.
    if (sqlite3_prepare_v2(FDb, "SELECT seq FROM sqlite_sequence WHERE name = ?1", -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return 0; // no table of the file has ever had a key from it
    }
    TSqliteStatement statement(raw);
    sqlite3_bind_text(statement.get(), 1, FTableName.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int64(statement.get(), 0);
}

void TSqliteTable::ReadFieldDefs()
{
    auto statement = PrepareSqlite(FDb, "SELECT name, type, pk, \"notnull\", dflt_value FROM pragma_table_info(?1)");
    sqlite3_bind_text(statement.get(), 1, FTableName.c_str(), -1, SQLITE_TRANSIENT);
    // Sorted by position within the key, not by column order: with columns a, b and PRIMARY KEY
    // (b, a), position 1 is b and 2 is a, so FPrimaryKey becomes b, a.
    std::map<int, std::string> key;
    struct TColumn {
        std::string Name, Type;
        bool NotNull;
        std::optional<std::string> Default; // the DEFAULT clause's text; nothing: none
    };
    std::vector<TColumn> columns;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        columns.push_back({ColumnText(statement.get(), 0), ColumnText(statement.get(), 1),
                           sqlite3_column_int(statement.get(), 3) != 0, std::nullopt});
        // SQL NULL means there is no DEFAULT clause; a clause DEFAULT NULL arrives as the text
        // "NULL" and is kept.
        if (sqlite3_column_type(statement.get(), 4) != SQLITE_NULL)
            columns.back().Default = ColumnText(statement.get(), 4);
        if (const int position = sqlite3_column_int(statement.get(), 2); position > 0)
            key[position] = columns.back().Name;
    }
    if (columns.empty())
        Fail("cannot read its columns");
    for (const auto& [position, name] : key)
        FPrimaryKey.push_back(name);
    // Only a single INTEGER PRIMARY KEY column can be AUTOINCREMENT; without
    // the word it still stands for the rowid, and a record that leaves it
    // out gets the largest key plus one.
    const bool autoIncrement = FPrimaryKey.size() == 1 && HasAutoIncrement();
    const bool rowidKey = FPrimaryKey.size() == 1 && HasRowid();
    for (const auto& column : columns) {
        // The declared type must be exactly INTEGER: SQLite makes no rowid alias of an INT PRIMARY
        // KEY, so such a column does not number itself.
        const bool isKey = !FPrimaryKey.empty() && column.Name == FPrimaryKey.front()
            && UpperCaseAtoZ(column.Type) == "INTEGER";
        TFieldDef def = MapSqliteColumn(column.Name, column.Type, autoIncrement && isKey);
        def.Required = column.NotNull;
        if (column.Default)
            def.Default = ParseDefaultText(*column.Default, def.DataType);
        if (isKey && (autoIncrement || rowidKey)) {
            def.AutoIncrement = true;
            if (autoIncrement)
                if (const int64_t counter = StoredCounter(); counter > 0 && counter < INT64_MAX)
                    def.NextValue = counter + 1;
        }
        FFieldDefs.push_back(std::move(def));
    }
}

std::vector<TIndexDef> TSqliteTable::IndexDefs()
{
    std::vector<TIndexDef> indexes;
    // Built from the columns because an INTEGER PRIMARY KEY is the rowid itself and has no entry
    // in the index list.
    if (!FPrimaryKey.empty()) {
        TIndexDef primary{"", {}, ixPrimary | ixUnique};
        for (const auto& name : FPrimaryKey)
            primary.Fields += (primary.Fields.empty() ? "" : ";") + name;
        indexes.push_back(primary);
    }
    auto list = PrepareSqlite(FDb, "SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY seq DESC");
    sqlite3_bind_text(list.get(), 1, FTableName.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(list.get()) == SQLITE_ROW) {
        if (ColumnText(list.get(), 2) == "pk")
            continue; // given above, from the columns' key positions
        TIndexDef index{ColumnText(list.get(), 0), {}, sqlite3_column_int(list.get(), 1) ? ixUnique : 0u};
        // The condition on key leaves out the columns SQLite appends to an index to find the row.
        auto keys = PrepareSqlite(
            FDb, "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key ORDER BY seqno");
        sqlite3_bind_text(keys.get(), 1, index.Name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(keys.get()) == SQLITE_ROW) {
            // A cid below zero stands for no table column, as with an indexed expression.
            if (sqlite3_column_int(keys.get(), 0) < 0)
                index.Options |= ixExpression;
            // Options describe the index as a whole, so one descending column marks all of it; the
            // same holds for NOCASE below.
            if (sqlite3_column_int(keys.get(), 2))
                index.Options |= ixDescending;
            if (UpperCaseAtoZ(ColumnText(keys.get(), 3)) == "NOCASE")
                index.Options |= ixCaseInsensitive;
            index.Fields += (index.Fields.empty() ? "" : ";") + ColumnText(keys.get(), 1);
        }
        // An expression has no column name and would leave a gap in the list, so no partial list
        // is given.
        if (index.Options & ixExpression)
            index.Fields.clear();
        indexes.push_back(index);
    }
    return indexes;
}

int64_t TSqliteTable::RecordCount()
{
    // The empty function makes the count run on this thread, without a second one.
    return CountRecords({});
}

// With a check, the connection is busy on the second thread while check runs, so check must not
// use this connection itself. What it throws reaches the caller once the count has stopped.
int64_t TSqliteTable::CountRecords(const std::function<void()>& check)
{
    auto statement = PrepareFiltered("SELECT count(*) FROM " + QuoteSqliteName(FTableName), "");
    int rc = SQLITE_OK;
    if (!check) {
        rc = sqlite3_step(statement.get());
    } else {
        // SQLite counts a big table in one step that calls no progress
        // handler; it counts beside while this thread calls the check, and
        // a check that throws interrupts the count.
        std::packaged_task<int()> step([&statement] { return sqlite3_step(statement.get()); });
        // The future is taken before the task moves into the thread. The thread is declared after
        // the statement it uses and joins when its block ends, so the statement is still there
        // until the count is over.
        std::future<int> stepped = step.get_future();
        std::jthread counting(std::move(step));
        try {
            // The check is called about every 20 ms until the count is ready; a count that
            // finishes sooner may never call it.
            while (stepped.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
                check();
        } catch (...) {
            sqlite3_interrupt(FDb);
            // The interrupt just asks the count to stop. Waiting here makes sure the other thread
            // has left the statement before it is finalized.
            stepped.wait();
            throw;
        }
        rc = stepped.get();
    }
    if (rc != SQLITE_ROW)
        Fail(std::string("cannot count its records: ") + sqlite3_errmsg(FDb));
    return sqlite3_column_int64(statement.get(), 0);
}

void TSqliteTable::First()
{
    // The columns are named one by one so that result column i is FFieldDefs[i], which LoadRecord
    // relies on.
    std::string columns;
    for (const auto& def : FFieldDefs)
        columns += (columns.empty() ? "" : ", ") + QuoteSqliteName(def.Name);
    const std::string order = HasRowid() ? " ORDER BY rowid" : "";
    // Replacing the statement starts the reading over, so First can be called again at any record.
    FRecords = PrepareFiltered("SELECT " + columns + " FROM " + QuoteSqliteName(FTableName), order);
    FRecordNumber = 0;
    Step();
}

TSqliteStatement TSqliteTable::PrepareFiltered(const std::string& select, const std::string& order) const
{
    if (FCondition.empty())
        return PrepareSqlite(FDb, select + order);
    // On lines of its own, so that a comment at its end ends there.
    const std::string sql = select + " WHERE (\n" + FCondition + "\n)" + order;
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(FDb, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
    TSqliteStatement statement(raw);
    if (rc != SQLITE_OK)
        Fail("the row filter " + FCondition + " is refused: " + sqlite3_errmsg(FDb));
    // SQLite sets tail behind the first statement it compiled. A filter that closes the
    // parenthesis and goes on after a ";" leaves text there and is refused; blanks alone are
    // passed over.
    while (tail && (*tail == ' ' || *tail == '\t' || *tail == '\r' || *tail == '\n'))
        ++tail;
    if (tail && *tail)
        Fail("the row filter " + FCondition + " is refused: it is more than one condition");
    return statement;
}

void TSqliteTable::Next()
{
    // Stepping a finished statement would run it again from the first record, so at the end
    // nothing is done.
    if (!FEof)
        Step();
}

void TSqliteTable::Step()
{
    const int rc = sqlite3_step(FRecords.get());
    if (rc == SQLITE_DONE) {
        FEof = true;
        // No values are left behind, and Value and TakeValue report that there is no current
        // record.
        FValues.clear();
        return;
    }
    // The number still counts the records read, so the one that failed is the next: after 7
    // records the message says 8.
    if (rc != SQLITE_ROW)
        Fail(std::string("cannot read record ") + std::to_string(FRecordNumber + 1) + ": " + sqlite3_errmsg(FDb));
    FEof = false;
    ++FRecordNumber;
    LoadRecord();
}

void TSqliteTable::LoadRecord()
{
    FValues.resize(FFieldDefs.size());
    FSpareTexts.resize(FFieldDefs.size());
    // The list is reset just after a record that had failures, so records that read well do not
    // pay for it.
    if (FAnyFailure) {
        FFailures.assign(FFieldDefs.size(), std::nullopt);
        FAnyFailure = false;
    }
    for (size_t i = 0; i < FFieldDefs.size(); ++i) {
        try {
            ReadSqliteValueInto(FRecords.get(), static_cast<int>(i), FFieldDefs[i].DataType, FValues[i],
                                FSpareTexts[i]);
        } catch (const EConvertError& e) {
            // The value's stored bytes go along for the report.
            const auto column = static_cast<int>(i);
            // The bytes are fetched before their size, as SQLite requires for a matching count.
            // The pointer is null for a value of no bytes, which is reported as an empty string.
            const void* stored = sqlite3_column_blob(FRecords.get(), column);
            const int size = sqlite3_column_bytes(FRecords.get(), column);
            // The list stays empty until the first failure. Within a record that already has one,
            // this changes nothing and the earlier failures are kept.
            FFailures.resize(FFieldDefs.size());
            FFailures[i].emplace("Table '" + FTableName + "': field '" + FFieldDefs[i].Name + "' of record "
                                     + std::to_string(FRecordNumber) + " " + e.what(),
                                 stored ? std::string(static_cast<const char*>(stored), static_cast<size_t>(size))
                                        : std::string());
            FAnyFailure = true;
            // The slot is emptied so that it holds nothing half read or left from the record
            // before; Value throws before reaching it.
            FValues[i] = TFieldValue();
        } catch (const std::bad_alloc&) {
            // Lack of memory ends the reading at once, unlike a failed conversion, which waits
            // until the field is asked for.
            FValues.clear(); // room for the message
            FSpareTexts.clear();
            Fail("field '" + FFieldDefs[i].Name + "' of record " + std::to_string(FRecordNumber)
                 + ": not enough memory for the value");
        }
    }
}

const TFieldValue& TSqliteTable::Value(size_t fieldIndex) const
{
    if (FEof || fieldIndex >= FValues.size())
        Fail("no current record");
    // FAnyFailure is tested first because FFailures may still be empty, and indexing it would then
    // be invalid. The stored error is thrown as a copy, so asking again fails in the same way.
    if (FAnyFailure && FFailures[fieldIndex])
        throw *FFailures[fieldIndex];
    return FValues[fieldIndex];
}

// The record's value leaves without a copy; what out held is read over at
// the next record, its text's room used again.
void TSqliteTable::TakeValue(size_t fieldIndex, TFieldValue& out)
{
    if (FEof || fieldIndex >= FValues.size())
        Fail("no current record");
    if (FAnyFailure && FFailures[fieldIndex])
        throw *FFailures[fieldIndex];
    // After the swap the slot holds what out held before, so a field can be taken once per record;
    // a later Value or TakeValue of it would give that older content.
    out.swap(FValues[fieldIndex]);
}

} // namespace tabscribe
