#pragma once
// RAII owners of a SQLite connection and a prepared statement.

#include <sqlite3.h>

#include <memory>
#include <string>

namespace tabscribe {

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using TSqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;
using TSqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// Opens the file read-only; throws EDatabaseError naming the file.
TSqliteConnection OpenSqliteReadOnly(const std::string& path);
// Prepares one statement; throws EDatabaseError with SQLite's message.
TSqliteStatement PrepareSqlite(sqlite3* db, const std::string& sql);
// A name as a quoted SQLite identifier: "na""me".
std::string QuoteSqliteName(const std::string& name);
// The text of column i of the current row ("" for NULL).
std::string ColumnText(sqlite3_stmt* statement, int column);

} // namespace tabscribe
