#pragma once
// The SQLite driver (DRIVER=SQLITE, PATH=<database file>): user tables in
// the order they were created, columns typed from their declared types,
// the primary key and the other indexes, records in rowid order; views as
// tables of their rows, without indexes, in the order the view gives them.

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
    // The views, in the order they were created.
    std::vector<std::string> ViewNames() override;
    bool TakesRowFilter() const override { return true; }
    std::unique_ptr<TTableCursor> OpenFilteredTable(const std::string& tableName,
                                                    const std::string& condition) override;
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
    std::vector<std::string> Names(const char* type);

    std::string FPath;
    TSqliteConnection FDb;
};

} // namespace tabscribe
