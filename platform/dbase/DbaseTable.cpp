// OpenDbaseTable: finds the memo and index files beside a .DBF (their
// extensions in any letter case) and opens the table over them.

#include "platform/dbase/DbaseTable.h"

#include "platform/Text.h"
#include "platform/dbase/DbaseHeader.h"
#include "platform/dbase/DbaseSources.h"

#include <system_error>

namespace tabscribe {

namespace {

namespace fs = std::filesystem;

// The file beside `dbfFile` with the same stem and extension `extension`
// (".DBT"), matched without regard to letter case; empty when there is none.
fs::path Companion(const fs::path& dbfFile, const std::string& extension)
{
    fs::path exact = dbfFile;
    exact.replace_extension(extension);
    std::error_code error;
    if (fs::is_regular_file(exact, error))
        return exact;
    const std::string wanted = UpperCaseAtoZ(dbfFile.stem().string() + extension);
    const fs::path folder = dbfFile.has_parent_path() ? dbfFile.parent_path() : fs::path(".");
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (UpperCaseAtoZ(entry->path().filename().string()) == wanted && entry->is_regular_file(error))
            return entry->path();
    return {};
}

void AddMemo(dbase::TDbaseSources& sources, const fs::path& dbfFile, const dbase::TDbaseHeader& header)
{
    const std::string extension = header.IsFoxPro() ? ".FPT" : ".DBT";
    const fs::path memo = Companion(dbfFile, extension);
    if (!memo.empty()) {
        sources.Memo = std::make_unique<bytes::TByteFile>(memo);
        return;
    }
    fs::path expected = dbfFile;
    expected.replace_extension(extension);
    sources.MissingMemoFile = "\"" + expected.string() + "\"";
}

void AddIndex(dbase::TDbaseSources& sources, const fs::path& dbfFile, const dbase::TDbaseHeader& header)
{
    if (!header.HasIndexFile())
        return;
    const fs::path index = Companion(dbfFile, header.IsFoxPro() ? ".CDX" : ".MDX");
    if (!index.empty())
        sources.Index = std::make_unique<bytes::TByteFile>(index);
}

} // namespace

std::unique_ptr<TTableCursor> OpenDbaseTable(const std::filesystem::path& dbfFile, const TTableFileOptions& options)
{
    dbase::TDbaseSources sources;
    sources.Data = std::make_unique<bytes::TByteFile>(dbfFile);
    const dbase::TDbaseHeader header = dbase::ReadDbaseHeader(*sources.Data);
    AddMemo(sources, dbfFile, header);
    AddIndex(sources, dbfFile, header);
    return dbase::OpenDbaseSources(std::move(sources), options);
}

} // namespace tabscribe
