#pragma once
// The Access driver (DRIVER=MSACCESS, PATH=<.mdb or .accdb file>): the
// file's user tables in catalog order (no MSys* or other system tables,
// no linked tables), read through libmdb.

#include "platform/Driver.h"
#include "platform/access/AccessHandle.h"

#include <memory>
#include <string>

namespace tabscribe {

class TAccessDatabase final : public TDatabaseDriver {
public:
    TAccessDatabase(const std::string& aliasName, const std::string& path);
    std::vector<std::string> TableNames() override;
    std::unique_ptr<TTableCursor> OpenTable(const std::string& tableName) override;
    // The file and the lock file Access keeps beside it while it is open.
    std::vector<std::filesystem::path> SourceFiles() override;

private:
    std::string FPath;
    std::string FWhere; // "Alias <name> (<file>)"
    TMdbFile FMdb;
};

} // namespace tabscribe
