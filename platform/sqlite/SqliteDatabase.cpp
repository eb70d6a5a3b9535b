/*
 * Lists the tables and views of an SQLite file, opens either as a cursor and reads the foreign
 * keys of a table. One read-only connection, opened in the constructor, serves every query, and
 * the cursors handed out borrow it, so the database object must outlive them. Table names from the
 * schema also serve to check a name before opening it and to correct the letter case of a key's
 * parent.
 */
#include "platform/sqlite/SqliteDatabase.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/sqlite/SqliteTable.h"

#include <algorithm>

namespace tabscribe {

TSqliteDatabase::TSqliteDatabase(const std::string& path) : FPath(path), FDb(OpenSqliteReadOnly(path)) {}

// The underscore in the pattern is escaped because LIKE takes a bare one for any character:
// unescaped, a user table named "sqlitedata" would be left out along with SQLite's own
// "sqlite_sequence".
std::vector<std::string> TSqliteDatabase::Names(const char* type)
{
    // sqlite_schema keeps the tables and views in the order they were created.
    auto statement = PrepareSqlite(FDb.get(),
                                   "SELECT name FROM sqlite_schema WHERE type = ?1 AND name NOT LIKE 'sqlite\\_%' "
                                   "ESCAPE '\\' ORDER BY rowid");
    // SQLITE_STATIC makes no copy, so type must stay valid while the statement runs; the callers
    // pass literals.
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
    // The name must match in letter case too, although SQLite itself would accept another
    // spelling.
    const auto tables = TableNames();
    const auto views = ViewNames();
    if (std::find(tables.begin(), tables.end(), tableName) == tables.end()
        && std::find(views.begin(), views.end(), tableName) == views.end())
        throw EDatabaseError("Table '" + tableName + "' not found in " + FPath);
    return std::make_unique<TSqliteTable>(FDb.get(), tableName, condition);
}

namespace {

TKeyRule SqliteKeyRule(const std::string& text)
{
    if (text == "CASCADE")
        return TKeyRule::Cascade;
    if (text == "SET NULL")
        return TKeyRule::SetNull;
    if (text == "SET DEFAULT")
        return TKeyRule::SetDefault;
    if (text == "RESTRICT")
        return TKeyRule::Restrict;
    // "NO ACTION" ends here, as does any text not listed above.
    return TKeyRule::NoAction;
}

} // namespace

// A key over several columns comes as several rows with the same id, in column order. The rows of
// one id are gathered into one TForeignKeyDef; a new id starts the next.
std::vector<TForeignKeyDef> TSqliteDatabase::ForeignKeys(const std::string& tableName)
{
    auto statement = PrepareSqlite(FDb.get(),
                                   "SELECT id, \"table\", \"from\", \"to\", on_update, on_delete "
                                   "FROM pragma_foreign_key_list(?1) ORDER BY id DESC, seq");
    sqlite3_bind_text(statement.get(), 1, tableName.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<TForeignKeyDef> keys;
    int current = -1;
    bool parentKeyNamed = true;
    // Fills in the parent's primary key in key order. A key declared as (a, b) REFERENCES P has no
    // "to" names; if P's primary key is (x, y), ParentFields becomes x, y.
    auto parentPrimaryKey = [this](TForeignKeyDef& key) {
        auto columns = PrepareSqlite(FDb.get(), "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk");
        sqlite3_bind_text(columns.get(), 1, key.ParentTable.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(columns.get()) == SQLITE_ROW)
            key.ParentFields.push_back(ColumnText(columns.get(), 0));
    };
    // The list gives the keys last declared first.
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        const int id = sqlite3_column_int(statement.get(), 0);
        if (keys.empty() || id != current) {
            // The finished key is completed before the next one replaces parentKeyNamed, which
            // describes the last key alone.
            if (!keys.empty() && !parentKeyNamed)
                parentPrimaryKey(keys.back());
            current = id;
            TForeignKeyDef key;
            key.ParentTable = ColumnText(statement.get(), 1);
            key.OnUpdate = SqliteKeyRule(ColumnText(statement.get(), 4));
            key.OnDelete = SqliteKeyRule(ColumnText(statement.get(), 5));
            keys.push_back(std::move(key));
            // Decided once, on the key's first row, and applied to all its columns.
            parentKeyNamed = sqlite3_column_type(statement.get(), 3) != SQLITE_NULL;
        }
        keys.back().Fields.push_back(ColumnText(statement.get(), 2));
        if (parentKeyNamed)
            keys.back().ParentFields.push_back(ColumnText(statement.get(), 3));
    }
    // No further id follows the last key, so it is completed after the loop.
    if (!keys.empty() && !parentKeyNamed)
        parentPrimaryKey(keys.back());
    // REFERENCES names its table in any letter case.
    const std::vector<std::string> names = TableNames();
    for (TForeignKeyDef& key : keys)
        for (const std::string& name : names)
            if (SameText(name, key.ParentTable))
                key.ParentTable = name;
    return keys;
}

} // namespace tabscribe
