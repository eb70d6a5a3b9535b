#include "platform/folder/FolderDatabase.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/dbase/DbaseTable.h"
#include "platform/paradox/ParadoxTable.h"

#include <algorithm>
#include <map>

namespace tabscribe {

TFolderDatabase::TFolderDatabase(const TAliasDefinition& alias)
    : FFolder(alias.Path), FCodePage(alias.Key("CODEPAGE"))
{
    if (alias.Path.empty())
        throw EDatabaseError("no PATH given for the table folder");
    if (!std::filesystem::is_directory(FFolder))
        throw EDatabaseError("Table folder not found: " + alias.Path);
}

std::vector<TFolderDatabase::TTableFile> TFolderDatabase::ScanFolder() const
{
    std::map<std::string, TTableFile> paradox, dbase; // by upper-cased stem
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FFolder, error)) {
        if (!entry.is_regular_file(error))
            continue;
        const std::string extension = UpperCaseAtoZ(entry.path().extension().string());
        const std::string stem = entry.path().stem().string();
        if (extension == ".DB")
            paradox.emplace(UpperCaseAtoZ(stem), TTableFile{stem, entry.path(), true});
        else if (extension == ".DBF")
            dbase.emplace(UpperCaseAtoZ(stem), TTableFile{stem, entry.path(), false});
    }
    if (error)
        throw EDatabaseError("Cannot list the table folder " + FFolder.string() + ": " + error.message());
    std::vector<std::pair<std::string, TTableFile>> all;
    for (auto& [key, table] : paradox)
        all.emplace_back(key, table);
    for (auto& [key, table] : dbase) {
        if (paradox.count(key)) {
            table.Name += table.Path.extension().string();
            all.emplace_back(key + "\x01", table); // right after its Paradox namesake
        } else {
            all.emplace_back(key, table);
        }
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TTableFile> tables;
    for (auto& [key, table] : all)
        tables.push_back(std::move(table));
    return tables;
}

std::vector<std::string> TFolderDatabase::TableNames()
{
    std::vector<std::string> names;
    for (const auto& table : ScanFolder())
        names.push_back(table.Name);
    return names;
}

std::unique_ptr<TTableCursor> TFolderDatabase::OpenTable(const std::string& tableName)
{
    for (const auto& table : ScanFolder()) {
        if (!SameText(table.Name, tableName))
            continue;
        const TTableFileOptions options{table.Name, FCodePage};
        return table.Paradox ? OpenParadoxTable(table.Path, options) : OpenDbaseTable(table.Path, options);
    }
    throw EDatabaseError("Table '" + tableName + "' not found in " + FFolder.string());
}

} // namespace tabscribe
