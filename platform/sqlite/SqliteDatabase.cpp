#include "platform/sqlite/SqliteDatabase.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/sqlite/SqliteTable.h"

#include <algorithm>

namespace tabscribe {

TSqliteDatabase::TSqliteDatabase(const std::string& path) : FPath(path), FDb(OpenSqliteReadOnly(path)) {}

std::vector<std::string> TSqliteDatabase::TableNames()
{
    // sqlite_schema keeps the tables in the order they were created.
    auto statement = PrepareSqlite(FDb.get(),
                                   "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                   "ESCAPE '\\' ORDER BY rowid");
    std::vector<std::string> names;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        names.push_back(ColumnText(statement.get(), 0));
    return names;
}

std::unique_ptr<TTableCursor> TSqliteDatabase::OpenTable(const std::string& tableName)
{
    const auto names = TableNames();
    const auto found = std::find(names.begin(), names.end(), tableName);
    if (found == names.end())
        throw EDatabaseError("Table '" + tableName + "' not found in " + FPath);
    return std::make_unique<TSqliteTable>(FDb.get(), tableName);
}

} // namespace tabscribe
