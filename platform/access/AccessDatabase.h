#pragma once
// The Access driver (DRIVER=MSACCESS, PATH=<.mdb or .accdb file>): the
// file's user tables in catalog order (no MSys* or other system tables,
// no linked tables), read through libmdb.

#include "platform/Driver.h"
#include "platform/access/AccessHandle.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tabscribe {

class TAccessDatabase final : public TDatabaseDriver {
public:
    TAccessDatabase(const std::string& aliasName, const std::string& path);
    std::vector<std::string> TableNames() override;
    std::unique_ptr<TTableCursor> OpenTable(const std::string& tableName) override;
    // The file and the lock file Access keeps beside it while it is open.
    std::vector<std::filesystem::path> SourceFiles() override;
    // The enforced relationships whose many side is the table, from
    // MSysRelationships: cascading updates and deletes as the rules, the
    // relationship's name as the key's.
    std::vector<TForeignKeyDef> ForeignKeys(const std::string& tableName) override;

private:
    void ReadRelationships();

    // The relationships by their many side's table, read at the first ask.
    std::optional<std::map<std::string, std::vector<TForeignKeyDef>>> FRelationships;
    std::string FPath;
    std::string FWhere; // "Alias <name> (<file>)"
    TMdbFile FMdb;
};

} // namespace tabscribe
