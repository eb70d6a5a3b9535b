/*
 * Lists an Access file's user tables, opens them and derives foreign keys from its relationships
 * table. The constructor opens the file and its catalog, which the table list and the
 * relationships are read from. OpenTable checks the name against that list, then gives the cursor
 * the path rather than this handle. Relationships are read once, at the first ForeignKeys call,
 * and answered from the map afterwards.
 */
#include "platform/access/AccessDatabase.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/access/AccessTable.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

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
        // System tables are caught by name as well as by libmdb's own test, with "MSys" in any
        // letter case.
        if (mdb_is_user_table(entry) && !SameText(name.substr(0, 4), "MSys"))
            names.push_back(name);
    }
    return names;
}

std::unique_ptr<TTableCursor> TAccessDatabase::OpenTable(const std::string& tableName)
{
    const auto names = TableNames();
    // The match is exact, letter case included, so callers should pass a name as TableNames gives
    // it.
    if (std::find(names.begin(), names.end(), tableName) == names.end())
        throw EDatabaseError(FWhere + ": table '" + tableName + "' not found");
    return std::make_unique<TAccessTable>(FPath, FWhere, tableName);
}

std::vector<std::filesystem::path> TAccessDatabase::SourceFiles()
{
    // The lock file is named whether or not it exists: "a.accdb" gives "a.laccdb", any other
    // extension gives ".ldb".
    std::filesystem::path lock = FPath;
    lock.replace_extension(SameText(lock.extension().string(), ".accdb") ? ".laccdb" : ".ldb");
    return {FPath, lock};
}

namespace {

// MSysRelationships' grbit flags (DAO's RelationAttributeEnum).
constexpr long kRelationDontEnforce = 0x2;
constexpr long kRelationInherited = 0x4; // kept in a linked file: its tables are not this file's
constexpr long kRelationUpdateCascade = 0x100;
constexpr long kRelationDeleteCascade = 0x1000;

} // namespace

void TAccessDatabase::ReadRelationships()
{
    // Set before reading, so that a file without the table leaves an empty map and is not searched
    // again.
    FRelationships.emplace();
    char name[] = "MSysRelationships";
    TMdbTable table(mdb_read_table_by_name(FMdb.get(), name, MDB_TABLE));
    if (!table || !mdb_read_columns(table.get()))
        return; // a file without relationships
    // The order fixes the indexes into bound that the fetch loop uses; change both together.
    const char* columns[]
        = {"szRelationship", "grbit", "icolumn", "szObject", "szColumn", "szReferencedObject", "szReferencedColumn"};
    constexpr size_t count = std::size(columns);
    // libmdb writes each fetched value as text into these buffers, so they must stay in place
    // until the last fetch.
    std::vector<std::vector<char>> bound(count, std::vector<char>(FMdb->bind_size + 1, '\0'));
    for (size_t i = 0; i < count; ++i)
        if (mdb_bind_column_by_name(table.get(), const_cast<char*>(columns[i]), bound[i].data(), nullptr) < 0)
            throw EDatabaseError(FWhere + ": MSysRelationships has no column " + columns[i]);
    struct TRow {
        std::string Relationship, Child, Parent;
        long Flags = 0;
        long Position = 0;
        std::string Field, ParentField;
    };
    std::vector<TRow> rows;
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        TRow row;
        row.Relationship = bound[0].data();
        row.Flags = std::strtol(bound[1].data(), nullptr, 10);
        row.Position = std::strtol(bound[2].data(), nullptr, 10);
        row.Child = bound[3].data();
        row.Field = bound[4].data();
        row.Parent = bound[5].data();
        row.ParentField = bound[6].data();
        // Either flag drops the row: 0x1002 cascades deletes but is not enforced, so it is left
        // out, while 0x1100 is kept and cascades both ways.
        if (!(row.Flags & (kRelationDontEnforce | kRelationInherited)))
            rows.push_back(std::move(row));
    }
    // A relationship of several fields has a row per field, icolumn its place.
    std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Position < b.Position; });
    // Rows of one relationship gather under one key, found by child table and name. The first row
    // sets the parent and the rules; later ones add only their field pair. Rows at positions 0 and
    // 1 thus give one key with two Fields, matched by index with ParentFields.
    for (const TRow& row : rows) {
        std::vector<TForeignKeyDef>& keys = (*FRelationships)[row.Child];
        auto key = std::find_if(keys.begin(), keys.end(),
                                [&row](const TForeignKeyDef& k) { return k.Name == row.Relationship; });
        if (key == keys.end()) {
            TForeignKeyDef added;
            added.Name = row.Relationship;
            added.ParentTable = row.Parent;
            added.OnUpdate = (row.Flags & kRelationUpdateCascade) ? TKeyRule::Cascade : TKeyRule::NoAction;
            added.OnDelete = (row.Flags & kRelationDeleteCascade) ? TKeyRule::Cascade : TKeyRule::NoAction;
            keys.push_back(std::move(added));
            // push_back may have moved the elements, so the iterator is taken anew.
            key = keys.end() - 1;
        }
        key->Fields.push_back(row.Field);
        key->ParentFields.push_back(row.ParentField);
    }
}

std::vector<TForeignKeyDef> TAccessDatabase::ForeignKeys(const std::string& tableName)
{
    if (!FRelationships)
        ReadRelationships();
    const auto found = FRelationships->find(tableName);
    return found == FRelationships->end() ? std::vector<TForeignKeyDef>() : found->second;
}

} // namespace tabscribe
