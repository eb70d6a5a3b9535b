#include "platform/folder/FolderDatabase.h"

#include "platform/Errors.h"
#include "platform/TableFileOptions.h"
#include "platform/Text.h"
#include "platform/dbase/DbaseTable.h"
#include "platform/paradox/ParadoxTable.h"

#include <algorithm>
#include <map>
#include <set>

namespace tabscribe {

TFolderDatabase::TFolderDatabase(const TAliasDefinition& alias) : FFolder(alias.Path)
{
    TTableFileOptions codePage;
    SetAliasCodePage(codePage, alias.Key("CODEPAGE"));
    FCodePage = codePage.DefaultCodePage;
    FForceCodePage = codePage.ForceCodePage;
    if (alias.Path.empty())
        throw EDatabaseError("no PATH given for the table folder");
    std::error_code error;
    const bool folder = std::filesystem::is_directory(FFolder, error);
    if (error && error != std::errc::no_such_file_or_directory)
        throw EDatabaseError("Table folder " + alias.Path + ": " + error.message());
    if (!folder)
        throw EDatabaseError("Table folder not found: " + alias.Path);
}

namespace {

std::string KindOf(const std::filesystem::directory_entry& entry)
{
    std::error_code error;
    switch (entry.status(error).type()) {
    case std::filesystem::file_type::directory:
        return "a folder";
    case std::filesystem::file_type::fifo:
        return "a FIFO";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return "a device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return "not a file";
    }
}

} // namespace

TFolderDatabase::TListing TFolderDatabase::ScanFolder() const
{
    std::map<std::string, TTableFile> paradox, dbase;                 // by upper-cased stem
    std::vector<std::pair<std::string, std::filesystem::path>> files; // upper-cased stem, path
    TListing listing;
    std::error_code error;
    std::filesystem::directory_iterator entries(FFolder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        std::error_code statusError;
        const bool regular = entry.is_regular_file(statusError);
        if (statusError) {
            listing.Skipped.push_back(entry.path().filename().string() + ": " + statusError.message());
            continue;
        }
        const std::string extension = UpperCaseAtoZ(entry.path().extension().string());
        const std::string stem = entry.path().stem().string();
        if (!regular) {
            if (extension == ".DB" || extension == ".DBF")
                listing.Skipped.push_back(entry.path().filename().string() + ": not a regular file ("
                                          + KindOf(entry) + "), so no table");
            continue;
        }
        files.emplace_back(UpperCaseAtoZ(stem), entry.path());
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
    for (auto& [key, table] : all) {
        listing.ByUpperName.emplace(UpperCaseAtoZ(table.Name), listing.Tables.size());
        listing.Tables.push_back(std::move(table));
    }
    std::set<std::string> dbaseStems;
    for (const auto& [stem, table] : dbase)
        dbaseStems.insert(stem);
    for (auto& [stem, path] : files) {
        if (paradox.count(stem) || dbase.count(stem)) {
            listing.FamilyByStem[stem].push_back(std::move(path));
        } else if (UpperCaseAtoZ(path.extension().string()) == ".NTX") {
            const std::string owner = ClipperIndexOwner(stem, dbaseStems);
            if (!owner.empty())
                listing.FamilyByStem[owner].push_back(std::move(path));
        }
    }
    return listing;
}

const TFolderDatabase::TListing& TFolderDatabase::Listing()
{
    if (!FListing)
        FListing = ScanFolder();
    return *FListing;
}

std::vector<std::string> TFolderDatabase::TableNames()
{
    std::vector<std::string> names;
    for (const auto& table : Listing().Tables)
        names.push_back(table.Name);
    return names;
}

std::unique_ptr<TTableCursor> TFolderDatabase::OpenTable(const std::string& tableName)
{
    const TListing& listing = Listing();
    const auto found = listing.ByUpperName.find(UpperCaseAtoZ(tableName));
    if (found == listing.ByUpperName.end())
        throw EDatabaseError("Table '" + tableName + "' not found in " + FFolder.string());
    const TTableFile& table = listing.Tables[found->second];
    const TTableFileOptions options{table.Name, FCodePage, FForceCodePage,
                                    &listing.FamilyByStem.at(UpperCaseAtoZ(table.Path.stem().string()))};
    return table.Paradox ? OpenParadoxTable(table.Path, options) : OpenDbaseTable(table.Path, options);
}

std::vector<std::filesystem::path> TFolderDatabase::SourceFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& [stem, family] : Listing().FamilyByStem)
        files.insert(files.end(), family.begin(), family.end());
    return files;
}

bool TFolderDatabase::ReadsAsTable(const std::filesystem::path& file)
{
    const std::string extension = UpperCaseAtoZ(file.extension().string());
    if (extension != ".DB" && extension != ".DBF")
        return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(file, error).parent_path(), error);
    if (error)
        return false;
    return std::filesystem::equivalent(folder, FFolder, error) && !error;
}

std::vector<std::string> TFolderDatabase::SkippedEntries()
{
    return Listing().Skipped;
}

} // namespace tabscribe
