/*
 * Opens SQLite files for reading and wraps the C calls for preparing statements, quoting names and
 * fetching text, turning failures into EDatabaseError. Each raw handle goes to its owner before
 * the result code is looked at, so an error path releases it too.
 */
#include "platform/sqlite/SqliteHandle.h"

#include "platform/Errors.h"
#include "platform/system/Utf8Path.h"

#include <filesystem>

namespace tabscribe {

TSqliteConnection OpenSqliteReadOnly(const std::string& path)
{
    if (path.empty())
        throw EDatabaseError("no PATH given for the database file");
    std::error_code error;
    // The form with an error code does not throw; a path that cannot be examined comes back as
    // type none, with the reason in error.
    const auto type = std::filesystem::status(PathFromUtf8(path), error).type();
    if (type == std::filesystem::file_type::directory)
        throw EDatabaseError("The database PATH " + path + " is a folder, not an SQLite database file");
    if (type == std::filesystem::file_type::not_found)
        throw EDatabaseError("Database file not found: " + path);
    if (type == std::filesystem::file_type::none)
        throw EDatabaseError("Cannot reach the database file " + path + ": " + error.message());
    if (type != std::filesystem::file_type::regular)
        throw EDatabaseError("The database PATH " + path + " is not a regular file");
    sqlite3* raw = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands out a connection even when opening fails; it carries the message and
    // still has to be closed.
    TSqliteConnection db(raw);
    if (rc != SQLITE_OK)
        throw EDatabaseError("Cannot open database " + path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    // Fails here, not later, when the file is no SQLite database.
    PrepareSqlite(db.get(), "SELECT count(*) FROM sqlite_schema");
    return db;
}

TSqliteStatement PrepareSqlite(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* raw = nullptr;
    // Just the first statement of the text is compiled; what follows it is ignored here.
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    TSqliteStatement statement(raw);
    if (rc != SQLITE_OK)
        throw EDatabaseError(std::string("SQLite error: ") + sqlite3_errmsg(db) + " (database "
                             + sqlite3_db_filename(db, "main") + ")");
    return statement;
}

// A quote within the name is doubled: a"b becomes "a""b".
std::string QuoteSqliteName(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its size: this call may convert the value to UTF-8, and the byte
    // count must be that of the converted text. Using the count keeps zero bytes within the text.
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

} // namespace tabscribe
