#pragma once
// The SQLite driver (DRIVER=SQLITE, PATH=<database file>): user tables in
// the order they were created, columns typed from their declared types,
// the primary key and the other indexes, records in rowid order.

#include "platform/Driver.h"
#include "platform/sqlite/SqliteHandle.h"

#include <memory>
#include <string>

namespace tabscribe {

class TSqliteDatabase final : public TDatabaseDriver {
public:
    explicit TSqliteDatabase(const std::string& path);
    std::vector<std::string> TableNames() override;
    std::unique_ptr<TTableCursor> OpenTable(const std::string& tableName) override;
    // From PRAGMA foreign_key_list; a key that names no parent fields names
    // the parent's primary key. SQLite keeps no constraint names there.
    std::vector<TForeignKeyDef> ForeignKeys(const std::string& tableName) override;
    // The database file and the files SQLite keeps beside it (its rollback
    // journal, write-ahead log and shared memory), which hold committed rows.
    std::vector<std::filesystem::path> SourceFiles() override
    {
        return {FPath, FPath + "-journal", FPath + "-wal", FPath + "-shm"};
    }

private:
    std::string FPath;
    TSqliteConnection FDb;
};

} // namespace tabscribe
