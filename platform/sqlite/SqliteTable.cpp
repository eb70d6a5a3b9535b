#include "platform/sqlite/SqliteTable.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/sqlite/SqliteTypeMap.h"
#include "platform/sqlite/SqliteValue.h"

#include <algorithm>
#include <map>
#include <new>

namespace tabscribe {

TSqliteTable::TSqliteTable(sqlite3* db, std::string tableName) : FDb(db), FTableName(std::move(tableName))
{
    ReadFieldDefs();
}

void TSqliteTable::Fail(const std::string& what) const
{
    throw EDatabaseError("Table '" + FTableName + "': " + what);
}

bool TSqliteTable::HasAutoIncrement() const
{
    auto statement = PrepareSqlite(FDb, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    sqlite3_bind_text(statement.get(), 1, FTableName.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return false;
    return UpperCaseAtoZ(ColumnText(statement.get(), 0)).find("AUTOINCREMENT") != std::string::npos;
}

bool TSqliteTable::HasRowid() const
{
    sqlite3_stmt* probe = nullptr;
    const std::string sql = "SELECT rowid FROM " + QuoteSqliteName(FTableName) + " LIMIT 0";
    const int rc = sqlite3_prepare_v2(FDb, sql.c_str(), -1, &probe, nullptr);
    sqlite3_finalize(probe);
    return rc == SQLITE_OK;
}

void TSqliteTable::ReadFieldDefs()
{
    auto statement = PrepareSqlite(FDb, "SELECT name, type, pk FROM pragma_table_info(?1)");
    sqlite3_bind_text(statement.get(), 1, FTableName.c_str(), -1, SQLITE_TRANSIENT);
    std::map<int, std::string> key;
    std::vector<std::pair<std::string, std::string>> columns;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        columns.emplace_back(ColumnText(statement.get(), 0), ColumnText(statement.get(), 1));
        if (const int position = sqlite3_column_int(statement.get(), 2); position > 0)
            key[position] = columns.back().first;
    }
    if (columns.empty())
        Fail("cannot read its columns");
    for (const auto& [position, name] : key)
        FPrimaryKey.push_back(name);
    // Only a single INTEGER PRIMARY KEY column can be AUTOINCREMENT.
    const bool autoIncrement = FPrimaryKey.size() == 1 && HasAutoIncrement();
    for (const auto& [name, type] : columns) {
        const bool isAutoKey = autoIncrement && name == FPrimaryKey.front() && UpperCaseAtoZ(type) == "INTEGER";
        FFieldDefs.push_back(MapSqliteColumn(name, type, isAutoKey));
    }
}

std::vector<TIndexDef> TSqliteTable::IndexDefs()
{
    std::vector<TIndexDef> indexes;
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
        auto keys = PrepareSqlite(
            FDb, "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key ORDER BY seqno");
        sqlite3_bind_text(keys.get(), 1, index.Name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(keys.get()) == SQLITE_ROW) {
            if (sqlite3_column_int(keys.get(), 0) < 0)
                index.Options |= ixExpression;
            if (sqlite3_column_int(keys.get(), 2))
                index.Options |= ixDescending;
            if (UpperCaseAtoZ(ColumnText(keys.get(), 3)) == "NOCASE")
                index.Options |= ixCaseInsensitive;
            index.Fields += (index.Fields.empty() ? "" : ";") + ColumnText(keys.get(), 1);
        }
        if (index.Options & ixExpression)
            index.Fields.clear();
        indexes.push_back(index);
    }
    return indexes;
}

int64_t TSqliteTable::RecordCount()
{
    auto statement = PrepareSqlite(FDb, "SELECT count(*) FROM " + QuoteSqliteName(FTableName));
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        Fail(std::string("cannot count its records: ") + sqlite3_errmsg(FDb));
    return sqlite3_column_int64(statement.get(), 0);
}

void TSqliteTable::First()
{
    std::string columns;
    for (const auto& def : FFieldDefs)
        columns += (columns.empty() ? "" : ", ") + QuoteSqliteName(def.Name);
    const std::string order = HasRowid() ? " ORDER BY rowid" : "";
    FRecords = PrepareSqlite(FDb, "SELECT " + columns + " FROM " + QuoteSqliteName(FTableName) + order);
    FRecordNumber = 0;
    Step();
}

void TSqliteTable::Next()
{
    if (!FEof)
        Step();
}

void TSqliteTable::Step()
{
    const int rc = sqlite3_step(FRecords.get());
    if (rc == SQLITE_DONE) {
        FEof = true;
        FValues.clear();
        return;
    }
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
            const void* stored = sqlite3_column_blob(FRecords.get(), column);
            const int size = sqlite3_column_bytes(FRecords.get(), column);
            FFailures.resize(FFieldDefs.size());
            FFailures[i].emplace("Table '" + FTableName + "': field '" + FFieldDefs[i].Name + "' of record "
                                     + std::to_string(FRecordNumber) + " " + e.what(),
                                 stored ? std::string(static_cast<const char*>(stored), static_cast<size_t>(size))
                                        : std::string());
            FAnyFailure = true;
            FValues[i] = TFieldValue();
        } catch (const std::bad_alloc&) {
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
    out.swap(FValues[fieldIndex]);
}

} // namespace tabscribe
