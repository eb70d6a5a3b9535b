#include "platform/sqlite/SqliteDatabase.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/sqlite/SqliteTable.h"

#include <algorithm>

namespace tabscribe {

TSqliteDatabase::TSqliteDatabase(const std::string& path) : FPath(path), FDb(OpenSqliteReadOnly(path)) {}

std::vector<std::string> TSqliteDatabase::Names(const char* type)
{
    // sqlite_schema keeps the tables and views in the order they were created.
    auto statement = PrepareSqlite(FDb.get(),
                                   "SELECT name FROM sqlite_schema WHERE type = ?1 AND name NOT LIKE 'sqlite\\_%' "
                                   "ESCAPE '\\' ORDER BY rowid");
    sqlite3_bind_text(statement.get(), 1, type, -1, SQLITE_STATIC);
    std::vector<std::string> names;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        names.push_back(ColumnText(statement.get(), 0));
    return names;
}

std::vector<std::string> TSqliteDatabase::TableNames()
{
    return Names("table");
}

std::vector<std::string> TSqliteDatabase::ViewNames()
{
    return Names("view");
}

std::unique_ptr<TTableCursor> TSqliteDatabase::OpenTable(const std::string& tableName)
{
    return OpenFilteredTable(tableName, {});
}

std::unique_ptr<TTableCursor> TSqliteDatabase::OpenFilteredTable(const std::string& tableName,
                                                                 const std::string& condition)
{
    const auto tables = TableNames();
    const auto views = ViewNames();
    if (std::find(tables.begin(), tables.end(), tableName) == tables.end()
        && std::find(views.begin(), views.end(), tableName) == views.end())
        throw EDatabaseError("Table '" + tableName + "' not found in " + FPath);
    return std::make_unique<TSqliteTable>(FDb.get(), tableName, condition);
}

} // namespace tabscribe
