#pragma once
// What a folder alias (DRIVER=STANDARD) tells the reader of each table file,
// and how a reader finds the files that belong to a table (memo, index).

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tabscribe {

struct TTableFileOptions {
    std::string TableName; // the name the alias lists, for messages
    // Alias key CODEPAGE (iconv name, "CP1252") for tables whose files name
    // no code page; empty: the reader looks at the texts (UTF-8, else a DOS
    // or Windows code page), else takes its fallback.
    std::string DefaultCodePage;
    // CODEPAGE ended in "!" ("CP850!"): DefaultCodePage for every table,
    // whatever its files name.
    bool ForceCodePage = false;
    // The regular files of the table's folder that share its stem in any
    // letter case (the table file among them), and the Clipper indexes the
    // table owns (ClipperIndexOwner), as the folder driver listed them once
    // for the whole run. Null: the reader lists the folder.
    const std::vector<std::filesystem::path>* Family = nullptr;
};

// Sets DefaultCodePage and ForceCodePage from the alias's CODEPAGE value:
// "CP850" or "CP850!" (blanks around the name and before the "!" do not count).
void SetAliasCodePage(TTableFileOptions& options, std::string_view value);

// The files beside tableFile with the same stem in any letter case, and
// the .NTX files it owns: the options' list when it has one, else a
// listing of the folder.
std::vector<std::filesystem::path> TableFamily(const std::filesystem::path& tableFile,
                                               const TTableFileOptions& options);

// A Clipper index (.NTX) has a name of its own; it belongs to the dBase
// table whose stem is the longest that the index's stem starts with
// ("test2age" to "test2", not to "test"). Returns that stem, empty when
// none fits. Stems are upper-cased (UpperCaseAtoZ).
std::string ClipperIndexOwner(const std::string& indexStem, const std::set<std::string>& dbaseStems);

// The file of the family with the extension (".DBT"): the one named
// exactly as tableFile with that extension, else one in another letter
// case; empty when there is none.
std::filesystem::path FamilyMember(const std::vector<std::filesystem::path>& family,
                                   const std::filesystem::path& tableFile, const std::string& extension);

} // namespace tabscribe
