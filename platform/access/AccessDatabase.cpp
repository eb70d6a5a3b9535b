#include "platform/access/AccessDatabase.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/access/AccessTable.h"

#include <algorithm>

namespace tabscribe {

TAccessDatabase::TAccessDatabase(const std::string& aliasName, const std::string& path)
    : FPath(path)
    , FWhere("Alias " + aliasName + " (" + path + ")")
    , FMdb(OpenAccessFile(path))
{
}

std::vector<std::string> TAccessDatabase::TableNames()
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < FMdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(FMdb->catalog, i));
        const std::string name = entry->object_name;
        if (mdb_is_user_table(entry) && !SameText(name.substr(0, 4), "MSys"))
            names.push_back(name);
    }
    return names;
}

std::unique_ptr<TTableCursor> TAccessDatabase::OpenTable(const std::string& tableName)
{
    const auto names = TableNames();
    if (std::find(names.begin(), names.end(), tableName) == names.end())
        throw EDatabaseError(FWhere + ": table '" + tableName + "' not found");
    return std::make_unique<TAccessTable>(FPath, FWhere, tableName);
}

std::vector<std::filesystem::path> TAccessDatabase::SourceFiles()
{
    std::filesystem::path lock = FPath;
    lock.replace_extension(SameText(lock.extension().string(), ".accdb") ? ".laccdb" : ".ldb");
    return {FPath, lock};
}

} // namespace tabscribe
